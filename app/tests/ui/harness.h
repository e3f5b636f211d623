/*
 * Runs a real window without showing it, so that tests can send it input and read back pixels,
 * bounds and focus. The constructor opens the window on an App the harness owns; the view then
 * calls the caller's body at each render. Input goes straight to the window's handlers before the
 * call returns, while posted work waits for pump or wait_until.
 */
#pragma once
// A window with a test view whose render is a lambda, and synthetic input sent through Qt.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

#include "ui/ui.h"

namespace tavelin::ui::test {

struct TestView {
    std::function<AnyElement(Window&, Ctx<TestView>&)> body;
    int renders = 0;
    // Counts before calling the body, so a body that reads the count sees its own render included.
    AnyElement render(Window& w, Ctx<TestView>& cx) {
        ++renders;
        return body(w, cx);
    }
};

class Harness {
public:
    explicit Harness(std::function<AnyElement(Window&, Ctx<TestView>&)> body,
                     Size size = {400, 300}) {
        view = app.make<TestView>(TestView{std::move(body)});
        WindowOptions o;
        o.title = "test";
        o.size = size;
        o.show = false;
        o.publishes_tags = true;
        // The root builder captures its own copy of the entity, not the harness.
        auto v = view;
        auto h = app.open_window(o, [v](Window&, App& a) { return view_of(a, v); });
        window = h->get();
    }

    int renders() const { return view.read().renders; }
    QImage frame() { return window->draw_to_image(); }
    Rect bounds(std::string_view id) {
        // An id with no bounds gives a rectangle of -1s instead of a failure.
        return window->element_bounds(id).value_or(Rect{-1, -1, -1, -1});
    }

    void send(QEvent& e) { QCoreApplication::sendEvent(window->qwindow(), &e); }
    void press(Point p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        // Qt reports the held buttons with the pressed one included on a press and left out on a
        // release, so the set changes before the event is built.
        buttons_ |= b;
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p.x, p.y), QPointF(p.x, p.y), b, buttons_,
                      m);
        send(e);
    }
    void release(Point p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        buttons_ &= ~b;
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(p.x, p.y), QPointF(p.x, p.y), b, buttons_,
                      m);
        send(e);
    }
    void move(Point p) {
        // No button causes a move, but the held ones go along, so a move between press and release
        // is a drag.
        QMouseEvent e(QEvent::MouseMove, QPointF(p.x, p.y), QPointF(p.x, p.y), Qt::NoButton,
                      buttons_, {});
        send(e);
    }
    void click(Point p) {
        press(p);
        release(p);
    }
    void wheel(Point p, int angle_y, QPoint pixels = {}) {
        QWheelEvent e(QPointF(p.x, p.y), QPointF(p.x, p.y), pixels, QPoint(0, angle_y),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
        send(e);
    }
    void key(int key, Qt::KeyboardModifiers m = {}, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, m, text);
        send(down);
        QKeyEvent up(QEvent::KeyRelease, key, m, text);
        send(up);
    }
    // Runs posted work (effects, hover callbacks, timers due) for a while.
    void pump(int ms = 0) {
        QElapsedTimer t;
        t.start();
        // The body runs before the time is checked, so pump(0) still makes one pass.
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } while (t.elapsed() < ms);
    }
    template <class F>
    bool wait_until(F cond, int ms = 3000) {
        QElapsedTimer t;
        t.start();
        while (!cond()) {
            // The condition is tested again after each pass, before the time limit can fail it.
            if (t.elapsed() > ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    // Updates the view as a handler would.
    template <class F>
    void update(F f) {
        view.update(app, f, window);
    }

    // Declared before the view, so it is destroyed after it.
    App app;
    Entity<TestView> view;
    Window* window = nullptr;

private:
    Qt::MouseButtons buttons_;
};

// Colour at a logical point of a frame, as 0..255 channels (straight alpha).
inline QColor pixel(const QImage& img, float x, float y) {
    // Scales logical to device pixels: at a ratio of 2, point (10, 10) reads pixel (20, 20).
    qreal d = img.devicePixelRatio();
    return img.pixelColor(static_cast<int>(x * d), static_cast<int>(y * d));
}

inline bool near_color(QColor a, QColor b, int tol = 6) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol && std::abs(a.alpha() - b.alpha()) <= tol;
}

}  // namespace tavelin::ui::test
