#pragma once
#include <QPainter>
#include <QRasterWindow>

#include "ui/window.h"

namespace tavelin::ui {

// The Qt window under a ui::Window (inside a QWindow, plain "Window" names QSurface::Window):
// paints its frames and hands it every event.
class NativeWindow : public QRasterWindow {
public:
    explicit NativeWindow(ui::Window& w) : w_(w) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        w_.paint_frame(p);
    }
    bool event(QEvent* e) override {
        if (w_.handle_event(e)) return true;
        return QRasterWindow::event(e);
    }

private:
    ui::Window& w_;
};

}  // namespace tavelin::ui
