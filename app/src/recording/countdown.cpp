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

constexpr ui::Size kCountdownSize{230, 250};
constexpr auto kStep = std::chrono::milliseconds(1000);
// The countdown window is gone from the screen before the first picture is taken.
constexpr auto kStartDelay = std::chrono::milliseconds(350);
constexpr auto kPoll = std::chrono::milliseconds(100);

void countdown_step(Brevel& b, ui::Ctx<Brevel>& cx) {
    if (!b.recording->countdown || b.recording->countdown->finished) return;
    if (--b.recording->countdown->seconds_left <= 0) {
        finish_countdown(b, cx);
        return;
    }
    b.recording->countdown->task = b.clock->after(kStep, countdown_step);
    cx.notify();
}

// The countdown window's root: it follows the main view's count.
struct CountdownView {
    ui::Weak<Brevel> main;
    ui::TaskHandle poll;

    ui::AnyElement render(ui::Window&, ui::Ctx<CountdownView>& cx) {
        if (!poll.active())
            poll =
                cx.every(kPoll, [](CountdownView&, ui::Ctx<CountdownView>& pcx) { pcx.notify(); });
        int number = 0;
        ui::App* app = &cx.app();
        main.update(*app, [&](Brevel& b, ui::Ctx<Brevel>&) {
            if (b.recording->countdown && !b.recording->countdown->finished)
                number = b.recording->countdown->seconds_left;
        });
        Box root = div();
        root.id("countdown")
            .size(ui::full())
            .col()
            .center()
            .gap(px(8))
            .radius(24)
            .bg(rgba(0x15171BEE));
        qa_tag(root, "countdown");
        Box n = div().text_size(120).weight(700).text_color(rgb(palette::white));
        n.id("countdown-number");
        qa_tag(n, "countdown-number");
        n.child(ui::text(number > 0 ? std::to_string(number) : std::string()));
        root.child(std::move(n));
        root.child(div()
                       .text_size(12)
                       .text_color(rgb(palette::text_muted))
                       .child(ui::text("Click to start now")));
        ui::Weak<Brevel> m = main;
        root.on_click([m, app](const ui::ClickEvent&, ui::Window&) {
            m.update(*app, [](Brevel& b, ui::Ctx<Brevel>& bcx) { finish_countdown(b, bcx); });
        });
        return root;
    }
};

}  // namespace

std::optional<DisplayBounds> primary_display() {
    QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!s) return std::nullopt;
    const QRect g = s->geometry();
    return DisplayBounds{static_cast<float>(g.x()), static_cast<float>(g.y()),
                         static_cast<float>(g.width()), static_cast<float>(g.height())};
}

ui::WindowOptions popup_options(std::string title, ui::Point origin, ui::Size size) {
    ui::WindowOptions o;
    o.title = std::move(title);
    o.origin = origin;
    o.size = size;
    o.min_size = size;
    o.kind = ui::WindowOptions::Kind::PopUp;
    o.decorations = ui::WindowOptions::Decorations::None;
    o.focus = false;
    o.movable = true;
    o.resizable = false;
    o.minimizable = false;
    return o;
}

ui::Point countdown_origin(std::optional<DisplayBounds> display) {
    if (!display) return {400, 300};
    return {display->x + (display->width - kCountdownSize.w) * 0.5f,
            display->y + (display->height - kCountdownSize.h) * 0.5f};
}

void open_countdown_window(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    if (!rec.countdown) return;
    rec.countdown->task = view.clock->after(kStep, countdown_step);
    if (!rec.open_popup) return;
    ui::App* app = &cx.app();
    auto popup = app->make<CountdownView>(CountdownView{view.self(), {}});
    auto opened = rec.open_popup(
        popup_options(kCountdownTitle, countdown_origin(primary_display()), kCountdownSize),
        [popup](ui::Window&, ui::App& a) { return ui::view_of(a, popup); });
    // Without its window the count still runs and the recording still starts.
    if (opened) {
        rec.countdown->window = *opened;
        media::keep_window_on_top(kCountdownTitle);
    }
}

void finish_countdown(Brevel& view, ui::Ctx<Brevel>&) {
    RecordingState& rec = *view.recording;
    if (!rec.countdown || rec.countdown->finished) return;
    rec.countdown->finished = true;
    if (rec.countdown->window)
        if (ui::Window* w = rec.countdown->window->get()) w->close();
    rec.countdown->window.reset();
    rec.countdown->task = view.clock->after(kStartDelay, [](Brevel& b, ui::Ctx<Brevel>& scx) {
        if (!b.recording->countdown) return;
        const core::RecordWith options = b.recording->countdown->options;
        b.recording->countdown.reset();
        start_screen_recording(b, options, scx);
    });
}

}  // namespace tavelin::app
