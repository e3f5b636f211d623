// The 3-2-1 before a screen recording, in a small window of its own that a click ends early.
#include <QGuiApplication>
#include <QScreen>
#include <chrono>

#include "brevel/brevel.h"
#include "brevel/view_clock.h"
#include "qa/qa_registry.h"
#include "recording/commands.h"
#include "recording/popup_window.h"
#include "recording/state.h"
#include "shell/theme.h"
#include "tavelin/media/record/keep_on_top.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// Both the window's size and its centred place come from this, so changing it moves the window
// too.
constexpr ui::Size kCountdownSize{230, 250};
constexpr auto kStep = std::chrono::milliseconds(1000);
// The countdown window is gone from the screen before the first picture is taken.
constexpr auto kStartDelay = std::chrono::milliseconds(350);
// The window's number can trail the real count by about this long.
constexpr auto kPoll = std::chrono::milliseconds(100);

// One second of the count. From 3 the steps leave 2, then 1, then 0, and the last calls
// finish_countdown instead of showing a zero.
void countdown_step(Brevel& b, ui::Ctx<Brevel>& cx) {
    // Nothing is left to count once the countdown is gone or a click has finished it. Counting on
    // would go below zero and finish it again.
    if (!b.recording->countdown || b.recording->countdown->finished) return;
    if (--b.recording->countdown->seconds_left <= 0) {
        finish_countdown(b, cx);
        return;
    }
    // Each step arms the next one. The handle is kept in the countdown, so resetting the countdown
    // drops the step still waiting.
    b.recording->countdown->task = b.clock->after(kStep, countdown_step);
    cx.notify();
}

// The countdown window's root: it shows the main view's count, which its poll copies in.
struct CountdownView {
    // Weak, so the popup doesn't keep the main view alive.
    ui::Weak<Brevel> main;
    int seconds_left = 3;
    ui::TaskHandle poll;

    ui::AnyElement render(ui::Window&, ui::Ctx<CountdownView>& cx) {
        Box root = div();
        root.id("countdown")
            .size(ui::full())
            .col()
            .center()
            .gap(rem(0.5f))
            .bg(rgb(palette::panel))
            .border(1, rgb(palette::border_strong));
        qa_tag(root, "countdown");
        Box n = div().text_size(96).weight(700).text_color(rgb(palette::text_bright));
        n.id("countdown-number");
        qa_tag(n, "countdown-number");
        n.child(ui::text(std::to_string(seconds_left)));
        root.child(std::move(n));
        Box starts = div().text_size(13).text_color(rgb(palette::text_muted));
        starts.id("countdown-starts").child(ui::text("Recording starts\u2026"));
        root.child(std::move(qa_tag(starts, "countdown-starts")));
        root.child(div()
                       .text_size(11.5f)
                       .text_color(rgb(palette::text_dim))
                       .child(ui::text("Click to start now")));
        ui::Weak<Brevel> m = main;
        ui::App* app = &cx.app();
        root.on_down(ui::MouseButton::Left, [m, app](const ui::MouseDownEvent&, ui::Window&) {
            // The click arrives in the popup but the count belongs to the main view, so it goes
            // there through the weak handle. A second click is harmless because finish_countdown
            // returns once finished is set.
            m.update(*app, [](Brevel& b, ui::Ctx<Brevel>& bcx) { finish_countdown(b, bcx); });
        });
        return root;
    }
};

// Copies the count into the popup and redraws only on a change. With ten polls to a step, about
// nine of them do nothing.
void follow_countdown(Brevel& b, ui::App& app, const ui::Weak<CountdownView>& view) {
    if (!b.recording->countdown || b.recording->countdown->finished) return;
    const int left = b.recording->countdown->seconds_left;
    view.update(app, [&](CountdownView& v, ui::Ctx<CountdownView>& cx) {
        if (v.seconds_left == left) return;
        v.seconds_left = left;
        cx.notify();
    });
}

}  // namespace

std::optional<DisplayBounds> primary_display() {
    QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!s) return std::nullopt;
    const QRect g = s->geometry();
    // The whole screen, including any part that desktop panels cover. With several screens x and y
    // need not be zero, so callers must add them to their offsets.
    return DisplayBounds{static_cast<float>(g.x()), static_cast<float>(g.y()),
                         static_cast<float>(g.width()), static_cast<float>(g.height())};
}

ui::WindowOptions popup_options(std::string title, ui::Point origin, ui::Size size) {
    ui::WindowOptions o;
    o.title = std::move(title);
    o.origin = origin;
    o.size = size;
    // The smallest size equals the size itself, which together with resizable off holds the window
    // at one size.
    o.min_size = size;
    o.kind = ui::WindowOptions::Kind::PopUp;
    o.decorations = ui::WindowOptions::Decorations::None;
    o.focus = false;
    o.movable = true;
    o.resizable = false;
    o.minimizable = false;
    return o;
}

// Centres the window: a 1920 by 1080 display at 0, 0 gives 845, 415. Without a display a fixed
// point is used.
ui::Point countdown_origin(std::optional<DisplayBounds> display) {
    if (!display) return {400, 300};
    return {display->x + (display->width - kCountdownSize.w) * 0.5f,
            display->y + (display->height - kCountdownSize.h) * 0.5f};
}

void open_countdown_window(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    if (!rec.countdown) return;
    // Armed before the popup is tried, so the count also runs when open_popup is not set.
    rec.countdown->task = view.clock->after(kStep, countdown_step);
    if (!rec.open_popup) return;
    ui::App* app = &cx.app();
    auto popup = app->make<CountdownView>(CountdownView{view.self(), 3, {}});
    // The poll is stored inside the view it updates. A strong handle in the poll would make the
    // two keep each other alive.
    ui::Weak<CountdownView> weak = popup.weak();
    ui::TaskHandle poll = view.clock->every(
        kPoll, [weak, app](Brevel& b, ui::Ctx<Brevel>&) { follow_countdown(b, *app, weak); });
    popup.update(*app,
                 [&](CountdownView& v, ui::Ctx<CountdownView>&) { v.poll = std::move(poll); });
    auto opened = rec.open_popup(
        popup_options(kCountdownTitle, countdown_origin(primary_display()), kCountdownSize),
        [popup](ui::Window&, ui::App& a) { return ui::view_of(a, popup); });
    // Without its window the count still runs and the recording still starts.
    if (opened) {
        rec.countdown->window = *opened;
        media::keep_window_on_top(kCountdownTitle);
    }
}

// Ends the count, from the last step or from a click. It closes the window at once but leaves the
// recording to a delayed task, so the countdown state lives on through that delay.
void finish_countdown(Brevel& view, ui::Ctx<Brevel>&) {
    RecordingState& rec = *view.recording;
    if (!rec.countdown || rec.countdown->finished) return;
    // Set first, so that later clicks, steps and polls during the delay all return early.
    rec.countdown->finished = true;
    if (rec.countdown->window)
        if (ui::Window* w = rec.countdown->window->get()) w->close();
    rec.countdown->window.reset();
    // Takes the place of the pending step's handle, so after an early click the old step is
    // dropped.
    rec.countdown->task = view.clock->after(kStartDelay, [](Brevel& b, ui::Ctx<Brevel>& scx) {
        // The countdown can be reset during the delay, and then no recording starts.
        if (!b.recording->countdown) return;
        // Copied out because the reset on the next line destroys the countdown that holds the
        // options.
        const core::RecordWith options = b.recording->countdown->options;
        b.recording->countdown.reset();
        start_screen_recording(b, options, scx);
    });
}

}  // namespace tavelin::app
