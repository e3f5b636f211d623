// The bar above the timeline: tools, magnet and snapping, marker, voice-over, tracks, play,
// timecode, level and zoom.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "brevel/actions.h"
#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/meter.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_tool_buttons.h"
#include "brevel/timeline_view.h"
#include "qa/qa_registry.h"
#include "recording/state.h"
#include "recording/voiceover_take.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/media/capture/voice_recorder.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

constexpr float kRow = 40.0f;
constexpr std::array<TimelineTool, kToolCount> kTools = {
    kToolSplit, kToolDelete, kToolFreeze, kToolReverse, kToolMirror, kToolRotate, kToolCrop};

Box switch_button(const char* id, const char* icon, bool on) {
    Box b = icon_button(id, icon, true);
    with_auto_tooltip(b, id);
    if (on) b.bg(rgba(palette::accent_tint));
    return b;
}

Box voiceover_button(const Brevel& v, ui::Ctx<Brevel>& cx) {
    Box b = div();
    b.id(ui::ElementId("tl-mic"));
    qa_tag(b, "tl-mic");
    b.row()
        .items(ui::Align::Center)
        .justify(ui::Justify::Center)
        .gap(rem(0.375f))
        .h(px(34))
        .radius(6)
        .cursor(ui::Cursor::PointingHand);
    if (!v.recording->voiceover_recorder || !v.recording->voiceover_recorder->recorder) {
        b.w(px(34));
        hover_bg_surface(b);
        attach_tip(b, key_label("Record a voiceover from the playhead. Use headphones so the "
                                "microphone doesn't pick up the video's sound."));
        b.child(ui::icon("mic", 18, 18).color(rgb(palette::text_muted)));
    } else {
        const auto& r = *v.recording->voiceover_recorder->recorder;
        const float dot = voiceover_dot_size(media::recorder_input_level(r));
        b.px_(rem(0.625f)).bg(rgba(0xFF4D5E28)).border(1, rgb(palette::danger)).text_size(12);
        attach_tip(b, key_label("Recording a voiceover from where the playhead was. Click to "
                                "stop; it lands on the Voiceover track."));
        b.child(div().w(px(dot)).h(px(dot)).radius(dot / 2.0f).bg(rgb(palette::danger)));
        b.child(div()
                    .family(kInter)
                    .text_color(rgb(palette::text_bright))
                    .child(ui::text(clock_text(media::recorder_elapsed_seconds(r)))));
        b.child(div().text_color(rgb(palette::text_bright)).child(ui::text("Stop")));
    }
    b.on_click(on_click_notify(cx, [](Brevel& view, const ui::ClickEvent&, ui::Window&,
                                      ui::Ctx<Brevel>& lcx) { toggle_voiceover(view, lcx); }));
    return b;
}

Box spacer() {
    Box s = div();
    s.grow(1).shrink(1).basis(px(0));
    return s;
}

}  // namespace

std::string clock_text(double seconds) {
    const double t = std::isfinite(seconds) ? std::round(std::max(seconds, 0.0)) : 0.0;
    // Beyond this a count of minutes has no use; it only keeps the conversion defined.
    const auto whole = static_cast<long long>(std::min(t, 1e15));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", whole / 60, whole % 60);
    return buf;
}

float voiceover_dot_size(float level) {
    if (!std::isfinite(level)) return 8.0f;
    return std::clamp(level, 0.0f, 1.0f) * 6.0f + 8.0f;
}

bool toolbar_shows_play(float window_height) {
    return window_height > 0.0f && window_height < 1080.0f;
}

bool toolbar_shows_switch_text(bool advanced, float window_width) {
    return !advanced && (window_width == 0.0f || window_width >= 1360.0f);
}

Box render_timeline_toolbar(Brevel& v, ui::Ctx<Brevel>& cx) {
    Box bar = div();
    bar.id(ui::ElementId("timeline-toolbar"));
    bar.row()
        .h(px(kRow))
        .shrink(0)
        .grow(0)
        .items(ui::Align::Center)
        .gap(rem(0.25f))
        .px_(rem(0.75f))
        .border(ui::Edges<float>{0, 0, 1, 0}, rgb(palette::border));

    for (Box& b : timeline_tool_buttons(v, cx.weak(), kTools, v.context_tool == ContextTool::Crop))
        bar.child(std::move(b));
    bar.child(div()
                  .w(px(1))
                  .h(px(20))
                  .m(ui::Edges<ui::Len>{px(0), rem(0.25f), px(0), rem(0.25f)})
                  .bg(rgb(palette::border)));

    const bool magnet = v.project.settings.magnet_on();
    Box magnet_button = switch_button("tl-magnet", "magnet", magnet);
    magnet_button.on_click(
        on_click_notify(cx, [](Brevel& view, const ui::ClickEvent&, ui::Window&, auto&) {
            toggle_magnet(view);
            view.pending_status =
                view.project.settings.magnet_on()
                    ? "Magnet on: the main track's clips stay together, no gaps."
                    : "Magnet off: clips stay where you put them, and deleting leaves a gap.";
        }));
    bar.child(std::move(magnet_button));
    Box snap = switch_button("tl-snap", "snap", v.timeline->snapping);
    snap.on_click(on_click_notify(cx, [](Brevel& view, const ui::ClickEvent&, ui::Window&, auto&) {
        view.timeline->snapping = !view.timeline->snapping;
    }));
    bar.child(std::move(snap));
    if (toolbar_shows_switch_text(v.advanced_mode, v.window_width))
        bar.child(div()
                      .text_size(11)
                      .text_color(rgb(palette::text_dim))
                      .nowrap()
                      .child(ui::text(std::string("Magnet ") + (magnet ? "on" : "off") +
                                      " \u00B7 Snap " + (v.timeline->snapping ? "on" : "off"))));

    Box marker = icon_button("tl-marker", "flag", true);
    with_auto_tooltip(marker, "tl-marker");
    marker.on_click(on_click_notify(
        cx, [](Brevel& view, const ui::ClickEvent&, ui::Window&, auto&) { add_marker(view); }));
    bar.child(std::move(marker));
    bar.child(voiceover_button(v, cx));

    Box add = div();
    add.id(ui::ElementId("tl-add-track"));
    qa_tag(add, "tl-add-track");
    add.row()
        .items(ui::Align::Center)
        .gap(rem(0.25f))
        .h(px(28))
        .px_(rem(0.5f))
        .m(ui::Edges<ui::Len>{px(0), px(0), px(0), rem(0.25f)})
        .radius(6)
        .border(1, rgb(palette::border))
        .text_size(12)
        .text_color(rgb(palette::text_muted))
        .cursor(ui::Cursor::PointingHand);
    hover_text_bright(add);
    attach_tip(add, key_label("Add a track: video, text or audio"));
    add.child(ui::icon("plus", 13, 13).color(rgb(palette::text_muted)));
    add.child(ui::text("Track"));
    add.on_click(on_click_notify(cx, [](Brevel& view, const ui::ClickEvent& e, ui::Window&, auto&) {
        open_add_track_menu(view, e.position.x, e.position.y);
    }));
    bar.child(std::move(add));

    bar.child(spacer());
    const bool small = toolbar_shows_play(v.window_height);
    if (small) {
        Box play = icon_button("tl-play", v.playing ? "pause" : "play", true);
        with_auto_tooltip(play, "tl-play");
        play.on_click(
            on_click_notify(cx, [](Brevel& view, const ui::ClickEvent&, ui::Window&, auto& lcx) {
                if (view.playing) {
                    view.play_speed = 1.0;
                    view.stop_playback();
                } else {
                    view.start_playback(lcx, 1.0);
                }
            }));
        bar.child(std::move(play));
    }
    Box timecode = div();
    timecode.id(ui::ElementId("tl-timecode"));
    qa_tag(timecode, "tl-timecode");
    timecode.py(px(2))
        .px_(rem(0.375f))
        .radius(5)
        .cursor(ui::Cursor::PointingHand)
        .family(kInter)
        .text_size(12.5f)
        .text_color(rgb(palette::text_muted))
        .nowrap();
    hover_bg_surface(timecode);
    attach_tip(timecode, key_label("Click to type a time and jump there"));
    timecode.child(ui::text(clock_text(v.playhead) + " / " + clock_text(v.project.duration())));
    timecode.on_click([](const ui::ClickEvent&, ui::Window& w) { w.dispatch(brevel::GoToTime{}); });
    bar.child(std::move(timecode));
    if (small) bar.child(level_meter(v));
    bar.child(spacer());

    struct Zoom {
        const char* id;
        const char* icon;
        int kind;
    };
    for (const Zoom z : {Zoom{"tl-zoom-out", "zoomout", 0}, Zoom{"tl-zoom-in", "zoomin", 1},
                         Zoom{"tl-fit", "fit", 2}}) {
        Box b = icon_button(z.id, z.icon, true);
        with_auto_tooltip(b, z.id);
        b.on_click(on_click_notify(
            cx, [kind = z.kind](Brevel& view, const ui::ClickEvent&, ui::Window&, auto&) {
                if (kind == 0)
                    zoom_by(view, 2.0f / 3.0f);
                else if (kind == 1)
                    zoom_by(view, 1.5f);
                else
                    zoom_to_fit(view);
            }));
        bar.child(std::move(b));
    }
    return bar;
}

}  // namespace tavelin::app
