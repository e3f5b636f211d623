// The small always-on-top bar while the screen records: the time, the camera's round picture,
// how to stop, and Stop.
#include <chrono>

#include "brevel/brevel.h"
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

constexpr auto kPoll = std::chrono::milliseconds(66);
constexpr std::uint64_t kStoreEvery = 15;

struct RecordingBar {
    ui::Weak<Brevel> main;
    ui::TaskHandle poll;
    std::uint64_t camera_seq = 0;
    std::shared_ptr<const ui::Picture> camera;

    // What the bar shows, taken from the editor before each pass.
    std::uint64_t elapsed = 0;
    bool key_works = false, note = false, with_camera = false;

    // The render's prologue: the poll, the editor's recording state and the camera's newest
    // picture, with the one it replaces released. The render itself only builds.
    ui::AnyElement prepare_render(ui::Window& w, ui::Ctx<RecordingBar>& cx) {
        if (!poll.active())
            poll = cx.every(kPoll, [](RecordingBar&, ui::Ctx<RecordingBar>& pcx) { pcx.notify(); });
        with_camera = false;
        main.update(cx.app(), [&](Brevel& b, ui::Ctx<Brevel>&) {
            on_recording_bar_poll(b, w);
            if (b.recording->recording_bar) {
                elapsed = b.recording->recording_bar->elapsed;
                key_works = b.recording->recording_bar->stop_key_works;
                note = b.recording->recording_bar->note;
            }
            if (b.recording->screen_recording && b.recording->screen_recording->camera) {
                with_camera = true;
                if (auto frame = b.recording->screen_recording->camera->preview_after(camera_seq)) {
                    camera_seq = frame->seq;
                    if (camera) w.release_image(camera->id);
                    camera = camera_picture(std::move(*frame));
                }
            }
        });
        return render(w, cx);
    }

    ui::AnyElement render(ui::Window&, ui::Ctx<RecordingBar>& cx) {
        ui::App* app = &cx.app();
        Box root = div();
        root.id("recording-bar")
            .size(ui::full())
            .col()
            .gap(px(6))
            .p(px(10))
            .radius(14)
            .bg(rgb(palette::panel));
        qa_tag(root, "recording-bar");
        Box row = div().row().items(ui::Align::Center).gap(px(10));
        if (with_camera && camera) {
            Box face = div().w(px(40)).h(px(40)).radius(9999).clip();
            face.id("bar-camera");
            qa_tag(face, "bar-camera");
            face.child(ui::image(camera, ui::Fit::Cover).size(ui::full()));
            row.child(std::move(face));
        } else {
            row.child(div().w(px(10)).h(px(10)).radius(9999).bg(rgb(palette::danger)));
        }
        Box time =
            div().text_size(15).weight(600).child(ui::text(media::format_recording_time(elapsed)));
        time.id("bar-time");
        qa_tag(time, "bar-time");
        row.child(std::move(time));
        Box hint = div()
                       .text_size(11)
                       .text_color(rgb(palette::text_muted))
                       .grow()
                       .child(ui::text(key_works ? std::string("Stop anywhere: ") + kStopKeyLabel
                                                 : std::string("Stop here")));
        hint.id("bar-shortcut");
        qa_tag(hint, "bar-shortcut");
        row.child(std::move(hint));
        Box stop = danger_button("bar-stop", std::nullopt, "Stop");
        qa_tag(stop, "bar-stop");
        ui::Weak<Brevel> m = main;
        stop.on_click([m, app](const ui::ClickEvent&, ui::Window&) {
            m.update(*app, [](Brevel& b, ui::Ctx<Brevel>& bcx) {
                click_recording_control(b, "bar-stop", bcx);
            });
        });
        row.child(std::move(stop));
        root.child(std::move(row));
        if (note)
            root.child(div()
                           .text_size(10.5f)
                           .text_color(rgb(palette::text_dim))
                           .child(ui::text(kRecordingBarNote)));
        // Moving the bar is a drag anywhere on it but the button.
        root.on_down(ui::MouseButton::Left,
                     [](const ui::MouseDownEvent&, ui::Window& win) { win.start_move(); });
        return root;
    }
};

}  // namespace

void on_recording_bar_poll(Brevel& view, ui::Window& bar) {
    RecordingState& rec = *view.recording;
    if (!rec.recording_bar) return;
    if (rec.recording_bar->polls++ % kStoreEvery == 0) rec.recording_bar_bounds = bar.bounds();
}

void open_recording_bar_window(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    if (!rec.recording_bar || !rec.open_popup) return;
    const float height = rec.recording_bar->note ? 98.0f : 76.0f;
    const BarPosition at =
        load_bar_position(view.data_root()).value_or(default_bar_position(primary_display()));
    ui::App* app = &cx.app();
    auto popup = app->make<RecordingBar>(RecordingBar{view.self(), {}, 0, nullptr});
    auto opened = rec.open_popup(
        popup_options(kRecordingBarTitle, {at.first, at.second}, {kRecordingBarWidth, height}),
        [popup](ui::Window&, ui::App& a) { return ui::view_of(a, popup); });
    if (opened) {
        rec.recording_bar->window = *opened;
        media::keep_window_on_top(kRecordingBarTitle);
        // Once drawn, the toolkit has sent the window's kind and looks to the server, so the
        // bar can be brought to the front without being shown before them.
        if (ui::Window* w = opened->get())
            w->next_frame([](ui::Window& drawn) {
                const auto id = ui::x11_window_id(drawn);
                media::raise_x11_window(
                    id ? media::NativeWindow{media::NativeWindow::Kind::x11, *id}
                       : media::NativeWindow{});
            });
    }
}

}  // namespace tavelin::app
