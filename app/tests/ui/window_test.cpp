/*
 * Opens windows through App::open_window and checks their life: the first painted frame, the
 * redraw after a view is notified, and the end of the views when the window or the app goes. The
 * first two tests show real windows and wait, with a time limit, for results that arrive through
 * the event loop. The last keeps its window hidden and draws it directly, so it needs no waiting.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "harness.h"

namespace tavelin::ui {
namespace {

struct TitleView {
    AnyElement render(Window&, Ctx<TitleView>&) {
        return div().size(full()).center().child(
            div().id("title").w(px(240)).h(px(48)).child(text("Tavelin")));
    }
};

TEST(Window, OpensTitledTavelinAndPaintsALaidOutFrame) {
    App app;
    WindowOptions o;
    o.title = "Tavelin";
    o.size = {800, 600};
    auto view = app.make<TitleView>();
    auto h = app.open_window(o, [view](Window&, App& a) { return view_of(a, view); });
    ASSERT_TRUE(h.has_value());
    Window* w = h->get();
    ASSERT_NE(w, nullptr);
    // This harness has nothing to show; it is here for wait_until, which lets the other window's
    // frames arrive.
    test::Harness waiter([](Window&, Ctx<test::TestView>&) { return AnyElement(div()); });
    ASSERT_TRUE(waiter.wait_until([&] { return w->frames() >= 1; }, 5000));
    EXPECT_EQ(w->qwindow()->title(), "Tavelin");
    EXPECT_TRUE(w->qwindow()->isVisible());
    // Yoga centred the 240x48 box in the 800x600 window.
    EXPECT_EQ(w->element_bounds("title"), (Rect{280, 276, 240, 48}));
    w->close();
    // The handle turns null once the window is gone, but w does not, so w must not be used after
    // the close.
    ASSERT_TRUE(waiter.wait_until([&] { return h->get() == nullptr; }));
}

}  // namespace
}  // namespace tavelin::ui

namespace tavelin::ui {
namespace {

// The button's width is worked out from the click count, so its bounds tell whether render ran
// again after a click.
struct Growing {
    int clicks = 0;
    AnyElement render(Window&, Ctx<Growing>& cx) {
        return div().size(full()).child(
            div()
                .id("button")
                .w(px(static_cast<float>(100 + 10 * clicks)))
                .h(px(20))
                .on_click(cx.listener<ClickEvent>(
                    [](Growing& g, const ClickEvent&, Window&, Ctx<Growing>& c) {
                        ++g.clicks;
                        // Raising the count only changes the data; this call is what gets the view
                        // drawn again.
                        c.notify();
                    })));
    }
};

TEST(Window, ANotifiedViewIsDrawnAgainByTheEventLoop) {
    test::Harness waiter([](Window&, Ctx<test::TestView>&) { return AnyElement(div()); });
    App& app = waiter.app;
    WindowOptions o;
    o.title = "Tavelin";
    o.size = {300, 200};
    auto view = app.make<Growing>();
    Window* w = app.open_window(o, [view](Window&, App& a) { return view_of(a, view); })->get();
    ASSERT_TRUE(waiter.wait_until([&] { return w->frames() >= 1; }, 5000));
    // Press and release are both at (5, 5), inside the button in the top left corner, so that they
    // make one click.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                     Qt::LeftButton, {});
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                   Qt::NoButton, {});
    QCoreApplication::sendEvent(w->qwindow(), &down);
    QCoreApplication::sendEvent(w->qwindow(), &up);
    // sendEvent delivers before it returns, so the count can be read at once. The new width, 100 +
    // 10 x 1 = 110, needs another frame and is waited for.
    EXPECT_EQ(view.read().clicks, 1);
    ASSERT_TRUE(waiter.wait_until([&] { return w->element_bounds("button")->w == 110; }, 5000));
}

}  // namespace
}  // namespace tavelin::ui

namespace tavelin::ui {
namespace {

// A view that watches its window's activation, as the editor's view does, and notes on its
// way out whether the window could still be reached.
struct Watcher {
    App* app = nullptr;
    // An id, not a pointer, so that the destructor can ask the app whether the window is still
    // there without touching the window.
    uint64_t window = 0;
    Subscription watch;
    std::shared_ptr<std::vector<bool>> ended_with_window;
    ~Watcher() {
        // This runs before the members are destroyed, so the subscription is still held at this
        // point. A Watcher that was never set up has no list and skips the app pointer, which is
        // null then.
        if (ended_with_window) ended_with_window->push_back(app->window(window) != nullptr);
    }
    AnyElement render(Window&, Ctx<Watcher>&) { return div().size(full()); }
};

TEST(Window, ViewsWatchingTheirWindowEndSafelyWithItOrWithTheApp) {
    for (const bool by_close : {true, false}) {
        auto ended = std::make_shared<std::vector<bool>>();
        int seen = 0;
        {
            // The inner scope ends the app before the final checks. The list and the counter live
            // outside it because the view's destructor and its callback use them.
            App app;
            WindowOptions o;
            o.show = false;
            uint64_t id = 0;
            auto h = app.open_window(o, [&](Window& w, App& a) {
                auto view = a.make<Watcher>();
                id = w.id();
                view.update(a, [&](Watcher& v, Ctx<Watcher>&) {
                    v.app = &a;
                    v.window = w.id();
                    v.ended_with_window = ended;
                    v.watch = w.observe_active([&seen](bool, Window&) { ++seen; });
                });
                return view_of(a, view);
            });
            ASSERT_TRUE(h.has_value());
            h->get()->draw_to_image();
            // The window is gone from the app's table while its views end, so a
            // subscription's end never reaches the window's freed observer list.
            if (by_close) {
                app.window_closed(id);
                // The builder's own handle is gone by now, so dropping the window ends the view at
                // once, not when the app ends.
                EXPECT_EQ(ended->size(), 1u);
            }
        }
        // One entry on either path: the app's end must not end a view a second time after a close.
        ASSERT_EQ(ended->size(), 1u) << by_close;
        EXPECT_FALSE(ended->front()) << by_close;
    }
}

}  // namespace
}  // namespace tavelin::ui
