// The small always-on-top bar while the screen records: the time, the camera's round picture,
// how to stop, and Stop.
#include <chrono>
#include <limits>

#include "brevel/brevel.h"
#include "brevel/view_clock.h"
#include "qa/qa_registry.h"
#include "recording/commands.h"
#include "recording/popup_window.h"
#include "recording/state.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "tavelin/media/record/keep_on_top.h"
#include "tavelin/media/record/recording_bar.h"
#include "ui/x11_window_id.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// About fifteen polls a second, which also limits how often the camera picture changes.
constexpr auto kPoll = std::chrono::milliseconds(66);
// Counted in polls: 15 times 66 ms stores the bar's place about once a second. Changing kPoll
// changes this too.
constexpr std::uint64_t kStoreEvery = 15;

// The bar's own values; the poll, a timer of the editor's, fills them between frames, so the
// render only builds.
struct RecordingBar {
    ui::Weak<Brevel> main;
    bool stop_key_works = false;
    bool note = false;
    double elapsed = 0.0;
    std::shared_ptr<const ui::Picture> camera;
    // The number of the picture now shown. The poll asks the camera only for one after it.
    std::uint64_t camera_seq = 0;
    ui::TaskHandle poll;

    ui::AnyElement render(ui::Window&, ui::Ctx<RecordingBar>& cx) {
        ui::App* app = &cx.app();
        Box root = div();
        root.id("recording-bar")
            .size(ui::full())
            .col()
            .justify(ui::Justify::Center)
            .px_(rem(0.75f))
            .gap(rem(0.25f))
            .bg(rgb(palette::panel))
            .border(1, rgb(palette::border_strong));
        qa_tag(root, "recording-bar");
        Box row = div().row().items(ui::Align::Center).gap(rem(0.75f));
        // Without a camera, or until its first picture arrives, the circle is left out and the
        // text column takes the room.
        if (camera) {
            // A radius far above half of the 52 pixel side turns the square into a circle, and
            // clip cuts the picture to it.
            Box face = div().w(px(52)).h(px(52)).radius(9999).clip().bg(rgb(0x000000));
            face.id("bar-camera");
            qa_tag(face, "bar-camera");
            face.child(ui::image(camera, ui::Fit::Cover).size(ui::full()));
            row.child(std::move(face));
        }
        Box column = div().col().grow().min_w(px(0));
        Box line = div().row().items(ui::Align::Center).gap(rem(0.5f));
        Box dot = div().w(px(10)).h(px(10)).radius(9999).bg(rgb(palette::danger)).shrink(0);
        dot.id("bar-dot");
        qa_tag(dot, "bar-dot");
        line.child(std::move(dot));
        Box time = div().text_size(20).weight(600).child(
            ui::text(media::format_recording_time(recording_bar_whole_seconds(elapsed))));
        time.id("bar-time");
        qa_tag(time, "bar-time");
        line.child(std::move(time));
        column.child(std::move(line));
        Box hint =
            div()
                .text_size(11)
                .text_color(rgb(palette::text_dim))
                .self_align(ui::Align::Start)
                .child(ui::text(stop_key_works ? std::string("Stop anywhere: ") + kStopKeyLabel
                                               : std::string("Stop here")));
        hint.id("bar-shortcut");
        qa_tag(hint, "bar-shortcut");
        column.child(std::move(hint));
        row.child(std::move(column));
        Box stop = primary_button("bar-stop", std::nullopt, "Stop");
        qa_tag(stop, "bar-stop");
        ui::Weak<Brevel> m = main;
        stop.on_click([m, app](const ui::ClickEvent&, ui::Window&) {
            // Goes through the same handler as the panel's clicks, so the bar's Stop and the
            // panel's Stop end in the same call.
            m.update(*app, [](Brevel& b, ui::Ctx<Brevel>& bcx) {
                click_recording_control(b, "bar-stop", bcx);
            });
        });
        row.child(std::move(stop));
        root.child(std::move(row));
        if (note) {
            Box line = div().text_size(10.5f).text_color(rgb(palette::text_dim));
            line.id("bar-note").child(ui::text(kRecordingBarNote));
            root.child(std::move(qa_tag(line, "bar-note")));
        }
        // Moving the bar is a drag anywhere on it but the button.
        root.on_down(ui::MouseButton::Left,
                     [](const ui::MouseDownEvent&, ui::Window& win) { win.start_move(); });
        return root;
    }
};

// One tick: the bar's place now and then, the recorder's own clock and the camera's newest
// picture, copied only when it is newer than the one shown.
void poll_recording_bar(Brevel& b, ui::App& app, const ui::Weak<RecordingBar>& bar) {
    RecordingState& rec = *b.recording;
    if (!rec.recording_bar) return;
    // Null before the window is stored and after it is gone. The time is still updated then, but
    // no bounds are read and no picture is released.
    ui::Window* w = rec.recording_bar->window ? rec.recording_bar->window->get() : nullptr;
    // The count goes up on every poll, window or not, because the increment stands before the test
    // of w. Counts such as 0, 15 and 30 store. The bounds go into the recording state, not the
    // bar's, so they don't depend on the bar's window staying open.
    if (rec.recording_bar->polls++ % kStoreEvery == 0 && w) rec.recording_bar_bounds = w->bounds();
    const ScreenRecordingSession* session = rec.screen_recording.get();
    // Zero while there is no session, so the bar shows a time of zero instead of reading a
    // recorder that isn't there.
    const double elapsed = session ? session->screen->elapsed_seconds() : 0.0;
    const media::RecordingHandle* camera = session ? session->camera.get() : nullptr;
    bar.update(app, [&](RecordingBar& v, ui::Ctx<RecordingBar>& cx) {
        v.elapsed = elapsed;
        if (camera)
            if (auto frame = camera->preview_after(v.camera_seq)) {
                // Read before the frame is moved from below.
                v.camera_seq = frame->seq;
                // The old picture's id is needed here, so this must come before v.camera is
                // replaced. Left out, the window would never be told that a replaced picture is
                // done with, up to fifteen times a second.
                if (v.camera && w) w->release_image(v.camera->id);
                v.camera = camera_picture(std::move(*frame));
            }
        cx.notify();
    });
}

}  // namespace

std::uint64_t recording_bar_whole_seconds(double seconds) {
    // Written as a negated test so that NaN, which fails every comparison, gives 0 as well.
    if (!(seconds > 0)) return 0;
    // The largest 64-bit number rounds up to 2 to the power 64 as a double, so this catches every
    // value that doesn't fit. Converting one of those would be undefined.
    if (seconds >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
        return std::numeric_limits<std::uint64_t>::max();
    // Cuts the fraction off: 59.9 shows as 59 and 0.5 as 0.
    return static_cast<std::uint64_t>(seconds);
}

// Opens the bar if there is bar state and a way to open popups. Otherwise it returns quietly and
// nothing else about the recording changes.
void open_recording_bar_window(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    if (!rec.recording_bar || !rec.open_popup) return;
    // The note adds a line below the row. The window can't be resized, so its height must be right
    // from the start.
    const float height = rec.recording_bar->note ? 98.0f : 76.0f;
    // A stored position wins. The centred default is used only when none can be read.
    const BarPosition at =
        load_bar_position(view.data_root()).value_or(default_bar_position(primary_display()));
    ui::App* app = &cx.app();
    // The key's state and the note are copied once, here. The poll later changes only the time and
    // the camera's picture, so a change to the other two would not reach an open bar.
    RecordingBar fresh;
    fresh.main = view.self();
    fresh.stop_key_works = rec.recording_bar->stop_key_works;
    fresh.note = rec.recording_bar->note;
    auto popup = app->make<RecordingBar>(std::move(fresh));
    ui::Weak<RecordingBar> weak = popup.weak();
    // The bar holds its poll: closing the window drops the bar and with it the poll.
    ui::TaskHandle poll = view.clock->every(
        kPoll, [weak, app](Brevel& b, ui::Ctx<Brevel>&) { poll_recording_bar(b, *app, weak); });
    popup.update(*app, [&](RecordingBar& v, ui::Ctx<RecordingBar>&) { v.poll = std::move(poll); });
    auto opened = rec.open_popup(
        popup_options(kRecordingBarTitle, {at.first, at.second}, {kRecordingBarWidth, height}),
        [popup](ui::Window&, ui::App& a) { return ui::view_of(a, popup); });
    if (opened) {
        // The poll reads the bar's place through this handle, so without it no position would be
        // stored.
        rec.recording_bar->window = *opened;
        media::keep_window_on_top(kRecordingBarTitle);
        // Once drawn, the toolkit has sent the window's kind and looks to the server, so the
        // bar can be brought to the front without being shown before them.
        if (ui::Window* w = opened->get())
            w->next_frame([](ui::Window& drawn) {
                // There may be no X11 id. An empty NativeWindow is then passed on instead of a
                // made-up number.
                const auto id = ui::x11_window_id(drawn);
                media::raise_x11_window(
                    id ? media::NativeWindow{media::NativeWindow::Kind::x11, *id}
                       : media::NativeWindow{});
            });
    }
}

}  // namespace tavelin::app
