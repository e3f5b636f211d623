#pragma once
// The view in an offscreen window that is drawn at once, with pointer input sent to it.
#include <QMouseEvent>
#include <QWindow>

#include "brevel_fixture.h"

namespace tavelin::app::test {

struct Shown {
    ViewFixture f;
    ui::Window* w = nullptr;
    explicit Shown(std::map<std::string, std::string> vars, ui::Size size = {1280, 800})
        : f(std::move(vars)) {
        ui::WindowOptions o;
        o.size = size;
        o.show = false;
        auto view = f.view;
        w = f.app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); })
                ->get();
        w->draw_to_image();
    }
    bool has(const char* id) const { return w->element_bounds(id).has_value(); }
    ui::Rect at(const char* id) const { return w->element_bounds(id).value_or(ui::Rect{}); }
    void redraw() {
        w->refresh();
        w->draw_to_image();
    }
    void mouse(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, p, p, button, held, {});
        QCoreApplication::sendEvent(w->qwindow(), &e);
    }
    // Runs the action along the focus path as a key would, then draws the next frame.
    bool act(const ui::Action& a) {
        const bool handled = w->dispatch_now(a);
        redraw();
        return handled;
    }
    void click(const char* id) {
        const ui::Rect r = at(id);
        const QPointF p(r.x + r.w / 2, r.y + r.h / 2);
        QMouseEvent down(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w->qwindow(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(w->qwindow(), &up);
        redraw();
    }
};

}  // namespace tavelin::app::test
