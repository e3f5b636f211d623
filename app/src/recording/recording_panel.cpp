// The main window's panel while the screen records: the time, what is recorded, and Stop.
#include <cmath>
#include <cstdio>

#include "brevel/brevel.h"
#include "qa/qa_registry.h"
#include "recording/commands.h"
#include "recording/state.h"
#include "shell/buttons.h"
#include "shell/marks.h"
#include "shell/theme.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;

// Draws the small panel seen in the main window while a recording session exists, and writes its
// time text. The renderer keeps no state: it reads the shared recording state on each call, and
// its Stop button only passes an id to click_recording_control. The time is rounded before it is
// split, so 59.5 seconds becomes 60 and reads 01:00, not 00:60. Negative input reads 00:00, and
// the cap of 1e15 keeps the cast to an integer in range.
std::string recording_panel_time(double seconds) {
    const double s = std::round(std::max(seconds, 0.0));
    const auto whole = static_cast<unsigned long long>(std::min(s, 1e15));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02llu:%02llu", whole / 60, whole % 60);
    return buf;
}

std::optional<Box> render_recording_panel(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.recording->screen_recording) return std::nullopt;
    const ScreenRecordingSession& s = *view.recording->screen_recording;
    Box layer = div();
    // Top left: the recording bar floats over the top middle of the screen and the status
    // notice over the bottom.
    layer.absolute().top(px(44)).left(px(16)).row();
    Box panel = div();
    panel.id("screen-recording-bar")
        .row()
        .items(ui::Align::Center)
        .gap(px(10))
        .py(px(8))
        .px_(px(14))
        .radius(12)
        .bg(rgb(palette::surface))
        .border(1, rgb(palette::danger))
        .occlude();
    qa_tag(panel, "screen-recording-bar");
    panel.child(div().w(px(10)).h(px(10)).radius(9999).bg(rgb(palette::danger)));
    panel.child(div().text_size(13).child(ui::text("Recording your screen")));
    panel.child(inter_text(recording_panel_time(s.screen->elapsed_seconds())));
    // The icons follow the recorders that really started, not the chosen options: a microphone
    // that failed to start leaves a null pointer, so no icon is drawn.
    if (s.microphone) panel.child(ui::icon("mic", 14, 14).color(rgb(palette::text_muted)));
    if (s.computer_sound) panel.child(ui::icon("volume", 14, 14).color(rgb(palette::text_muted)));
    Box stop = primary_button("stop-screen", std::nullopt, "Stop");
    qa_tag(stop, "stop-screen");
    stop.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            click_recording_control(b, "stop-screen", lcx);
        }));
    panel.child(std::move(stop));
    layer.child(std::move(panel));
    return layer;
}

}  // namespace tavelin::app
