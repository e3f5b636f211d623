#include <QGuiApplication>

#include "ui/frame_window.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    tavelin::ui::FrameWindow window(QStringLiteral("Tavelin"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
