#include <QGuiApplication>

#include "ui/ui.h"

namespace {

// The first window until the editor's own view takes its place.
struct Welcome {
    tavelin::ui::AnyElement render(tavelin::ui::Window&, tavelin::ui::Ctx<Welcome>&) {
        using namespace tavelin::ui;
        return div()
            .size(full())
            .center()
            .bg(Color::rgb(0x111114))
            .text_color(Color::rgb(0xf2f2f5))
            .child(div().w(px(240)).h(px(48)).center().child(text("Tavelin")));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication qapp(argc, argv);
    tavelin::ui::App app;
    return app.run([](tavelin::ui::App& a) {
        tavelin::ui::WindowOptions o;
        o.title = "Tavelin";
        o.size = {1280, 800};
        auto view = a.make<Welcome>();
        auto w = a.open_window(o, [view](tavelin::ui::Window&, tavelin::ui::App& app) {
            return tavelin::ui::view_of(app, view);
        });
        if (!w) {
            qCritical("%s", w.error().message.c_str());
            a.quit();
        }
    });
}
