#pragma once
// The view in an offscreen window that is drawn at once, with pointer input sent to it.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "brevel/home_commands.h"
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
    // Home's lists read again as the program reads them, on the pool, and drawn once they came.
    bool read_home_lists() {
        Brevel& b = f.b();
        reread_project_lists(b);
        redraw();
        const bool came = f.pump_until(
            [&] { return !b.home->home_lists_stale && !b.home->home_lists_task.active(); });
        redraw();
        return came;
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
    // Turns the wheel over the text tool, which scrolls in its place, until the element stands
    // wholly inside it; an element the wheel does not move is not in it.
    void reveal_in_text_tool(const char* id) {
        for (int i = 0; i < 8 && has("text-tool") && has(id); ++i) {
            const ui::Rect r = at(id), f = at("text-tool");
            if (r.x < f.x || r.x + r.w > f.x + f.w) return;
            float dy = 0;
            if (r.y < f.y)
                dy = f.y - r.y;
            else if (r.y + r.h > f.y + f.h)
                dy = std::max(f.y - r.y, f.y + f.h - r.y - r.h);
            if (dy == 0) return;
            const QPointF p(f.x + f.w / 2, f.y + f.h / 2);
            QWheelEvent e(p, p, QPoint(0, static_cast<int>(std::round(dy))), QPoint(0, 0),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w->qwindow(), &e);
            redraw();
            if (at(id).y == r.y) return;
        }
    }
    void click(const char* id) {
        reveal_in_text_tool(id);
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
