// The zoom tool: drawing a zoom box on the stage and the controls of the focus zoom picked on
// a clip face. Each control runs one edit.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "brevel/stage.h"
#include "brevel/timeline_state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tools/clip_commands.h"
#include "tools/state.h"  // whether automatic zooms follow the pointer
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

// Both ways of arming the box come through here, so the picture under the pointer is not playing
// on while the box is drawn. The speed goes back to 1 as it does on pause.
void stop_for_zoom_box(Brevel& b) {
    b.play_speed = 1.0;
    b.stop_playback();
}

// 2 shows as 2×, 2.25 as 2.25×, 1.5 as 1.50×.
std::string factor_label(double f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", f);
    std::string s = buf;
    if (s.ends_with(".00")) s.resize(s.size() - 3);
    return s + "\u00d7";
}

}  // namespace

// Lands on a multiple of 0.25 whatever the start: 1.3 plus 0.25 is 1.55, times 4 is 6.2, rounds to
// 6 and gives 1.5. Applies no limits of its own.
double stepped_zoom_factor(double factor, double delta) {
    return std::round((factor + delta) * 4.0) * 0.25;
}

void arm_zoom_box(Brevel& b) {
    // Without a time in the selected clip at the playhead nothing changes, and playback goes on.
    if (!selected_clip_time_at_playhead(b)) return;
    stop_for_zoom_box(b);
    StageState& st = *b.stage;
    st.zoom_box_mode = ZoomBoxMode::NewZoom;
    // An earlier Redraw may have left its target here, and a new zoom must not carry it.
    st.zoom_redraw_id.clear();
    // Drops a box that was half drawn when the tool was armed again.
    st.zoom_box_dragging = false;
}

// Does nothing unless the picked zoom can still be found. The zoom's id is copied into the stage's
// state, so the box keeps its target even if another zoom is picked before it is drawn.
void redraw_selected_zoom(Brevel& b) {
    auto found = find_selected_focus_zoom(b);
    if (!found) return;
    stop_for_zoom_box(b);
    StageState& st = *b.stage;
    st.zoom_box_mode = ZoomBoxMode::Redraw;
    st.zoom_redraw_id = found->second.id;
    st.zoom_box_dragging = false;
}

// The pick is only a pair of ids and can outlast what it names, so each step is checked again: the
// clip is still the selected one, still exists, is a media clip and still has that zoom. The
// result holds copies, which stay valid through an edit but do not show its changes.
std::optional<std::pair<core::MediaClip, core::FocusZoom>> find_selected_focus_zoom(
    const Brevel& b) {
    const auto& selected_focus_zoom = b.timeline->selected_focus_zoom;
    // A zoom picked on one clip does not count once another clip is selected.
    if (!selected_focus_zoom || !b.selected_clip || *b.selected_clip != selected_focus_zoom->first)
        return std::nullopt;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end()) return std::nullopt;
    const core::MediaClip* m = it->second.as<core::MediaClip>();
    if (!m || !m->focus_zooms) return std::nullopt;
    for (const core::FocusZoom& z : *m->focus_zooms)
        if (z.id == selected_focus_zoom->second) return std::pair{*m, z};
    return std::nullopt;
}

// Steps from the factor the zoom has now, so repeated clicks add up: 2 goes to 2.25, then 2.5.
void change_focus_zoom_amount(Brevel& b, double delta) {
    auto found = find_selected_focus_zoom(b);
    if (!found) return;
    const double target = stepped_zoom_factor(core::focus_zoom_factor(found->second), delta);
    // Copies of the two ids, not references into the pick, so the edit can use them whatever
    // happens to the selection meanwhile.
    const auto [clip_id, zoom_id] = *b.timeline->selected_focus_zoom;
    b.edit([&](core::Project& p) { p.set_focus_zoom_amount(clip_id, zoom_id, target); });
}

void set_selected_zoom_ease(Brevel& b, std::uint8_t ease) {
    // Only 0, 1 and 2 stand for an ease; a larger number would be cast to a value with no name.
    if (!b.timeline->selected_focus_zoom || ease > 2) return;
    const auto [clip_id, zoom_id] = *b.timeline->selected_focus_zoom;
    b.edit([&](core::Project& p) {
        p.set_focus_zoom_ease(clip_id, zoom_id, static_cast<core::ZoomEase>(ease));
    });
}

// Returns true only if a zoom was found and its removal was run, so a caller can tell whether the
// request was used up.
bool remove_selected_focus_zoom(Brevel& b) {
    if (!b.timeline->selected_focus_zoom || !find_selected_focus_zoom(b)) return false;
    const auto [clip_id, zoom_id] = *b.timeline->selected_focus_zoom;
    b.edit([&](core::Project& p) { p.remove_focus_zoom(clip_id, zoom_id); });
    // Cleared after the edit, since the pick would otherwise go on naming a zoom that has been
    // removed.
    b.timeline->selected_focus_zoom.reset();
    return true;
}

// False both for a clip with no cursor track and for one whose track holds no clicks.
bool clip_has_cursor_clicks(Brevel& view, const core::Clip& clip) {
    const auto track = cursor_track_for_clip(view, clip);
    return track && track->has_clicks();
}

// Returns without a message when there is no selected media clip or no cursor track. A message
// follows only once the edit has been asked for, and its wording depends on how many zooms were
// made.
void auto_zoom_on_clicks(Brevel& view) {
    if (!view.selected_clip) return;
    const auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end() || !it->second.as<core::MediaClip>()) return;
    const auto track = cursor_track_for_clip(view, it->second);
    if (!track) return;
    // Copied before the edit, which works on the project that the iterator points into.
    const std::string id = it->first;
    std::size_t made = 0;
    view.edit([&](core::Project& p) {
        // The count leaves the edit through this captured variable; it stays 0 when no zoom is
        // made, which picks the first message.
        made = p.auto_zoom_clicks(id, *track, view.tools->auto_zoom_follow);
    });
    // A new run replaces the zooms made by the last one, so the picked zoom may be gone.
    view.timeline->selected_focus_zoom.reset();
    if (made == 0)
        view.show_status_str("No clicks to zoom on in this part of the clip.");
    else if (made == 1)
        view.show_status_str(
            "Made 1 zoom. Click it on the clip to change it, or press Delete to remove it.");
    else
        view.show_status_str(
            "Made " + std::to_string(made) +
            " zooms. Click one on the clip to change it, or press Delete to remove it.");
}

void set_selected_zoom_follow(Brevel& view, bool on) {
    const auto found = find_selected_focus_zoom(view);
    if (!found) return;
    const auto [clip_id, zoom_id] = *view.timeline->selected_focus_zoom;
    const auto it = view.project.clips.find(clip_id);
    // Held in a local for the whole edit, because the edit is given only a bare pointer. That
    // pointer is null when the clip is not found or has no track.
    const auto track =
        it == view.project.clips.end() ? nullptr : cursor_track_for_clip(view, it->second);
    view.edit(
        [&](core::Project& p) { p.set_focus_zoom_follow(clip_id, zoom_id, track.get(), on); });
}

namespace {

// The action is copied into the click handler and runs long after the render, so it must capture
// values only, never references to the render's locals. It gets the view as it is at the click,
// and the notify afterwards redraws the chips with their new state.
template <class Action>
Box tool_chip(ui::Ctx<Brevel>& cx, const char* id, std::string label, bool chosen,
              std::optional<std::string_view> tip, Action action) {
    Box c = option_chip(id, std::move(label), chosen);
    if (tip) attach_tip(c, key_label(*tip));
    c.on_click(cx.listener<ui::ClickEvent>(
        [action](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            action(v);
            lcx.notify();
        }));
    return c;
}

}  // namespace

std::vector<Box> render_zoom_tool_elements(Brevel& view, ui::Ctx<Brevel>& cx) {
    std::vector<Box> out;
    // Only a new zoom lights this chip; while an existing zoom is being redrawn, "Redraw box" is
    // lit instead.
    const bool armed = view.stage->zoom_box_mode == ZoomBoxMode::NewZoom;
    out.push_back(tool_chip(
        cx, "zoom-here", armed ? "Drag a box on the preview\u2026" : "Zoom here", armed,
        "Drag a box over what to zoom into: the picture eases in there at the playhead, holds "
        "for 2 seconds, and eases back out.",
        [](Brevel& v) {
            StageState& s = *v.stage;
            // The mode is read at the click. Any mode but Off is switched off, so a click during a
            // redraw cancels that redraw, and a second click is needed to arm a new zoom.
            if (s.zoom_box_mode == ZoomBoxMode::Off) {
                arm_zoom_box(v);
            } else {
                s.zoom_box_mode = ZoomBoxMode::Off;
                s.zoom_redraw_id.clear();
            }
        }));
    // Points into the project and is used only during this render; the click handlers look the
    // clip up again by its id.
    const core::Clip* clip = nullptr;
    if (view.selected_clip)
        if (auto it = view.project.clips.find(*view.selected_clip); it != view.project.clips.end())
            clip = &it->second;
    const auto* media = clip ? clip->as<core::MediaClip>() : nullptr;
    // The automatic zoom and its follow switch are offered only where there are clicks to work
    // from.
    if (media && clip_has_cursor_clicks(view, *clip)) {
        Box clicks = div().row().items(ui::Align::Center).gap(px(4));
        clicks.child(tool_chip(cx, "auto-zoom-clicks", "Auto zoom on clicks",
                               media->has_auto_zooms(),
                               "Zoom in on each click of your screen recording. Running it again "
                               "replaces the zooms it made before; ones you made by hand stay.",
                               [](Brevel& v) { auto_zoom_on_clicks(v); }));
        out.push_back(std::move(clicks));
        Box follow = div().row().items(ui::Align::Center).gap(px(4));
        // Flips the setting that auto_zoom_on_clicks hands to its next run. It runs no edit, so
        // zooms already on the clip keep their own follow value.
        follow.child(tool_chip(
            cx, "auto-zoom-follow", "Follow the mouse", view.tools->auto_zoom_follow,
            "For Auto zoom: keep the zoom centred on the mouse while zoomed in, smoothly.",
            [](Brevel& v) { v.tools->auto_zoom_follow = !v.tools->auto_zoom_follow; }));
        out.push_back(std::move(follow));
    }
    for (Box& b : render_selected_zoom_controls(view, cx)) out.push_back(std::move(b));
    return out;
}

// Gives an empty list when no zoom is picked, so the caller adds nothing, not even the divider.
std::vector<Box> render_selected_zoom_controls(Brevel& view, ui::Ctx<Brevel>& cx) {
    std::vector<Box> out;
    auto found = find_selected_focus_zoom(view);
    if (!found) return out;
    const StageState& st = *view.stage;
    out.push_back(effects_panel_divider());
    out.push_back(effects_panel_caption("Selected zoom"));
    out.push_back(tool_chip(cx, "zoom-less", "\u2212", false, "Zoom in less",
                            [](Brevel& v) { change_focus_zoom_amount(v, -0.25); }));
    Box amount = div();
    amount.id("zoom-amount").text_size(12);
    qa_tag(amount, "zoom-amount");
    amount.child(ui::text(factor_label(core::focus_zoom_factor(found->second))));
    out.push_back(std::move(amount));
    out.push_back(tool_chip(cx, "zoom-more", "+", false, "Zoom in more",
                            [](Brevel& v) { change_focus_zoom_amount(v, 0.25); }));
    out.push_back(tool_chip(cx, "zoom-redraw", "Redraw box",
                            st.zoom_box_mode == ZoomBoxMode::Redraw,
                            "Drag a new box on the preview to aim this zoom somewhere else.",
                            [](Brevel& v) { redraw_selected_zoom(v); }));
    // The chips compare with the same numbers that set_selected_zoom_ease casts back, so the order
    // of core::ZoomEase has to stay gentle, normal, snappy.
    const auto ease = static_cast<std::uint8_t>(found->second.ease);
    out.push_back(tool_chip(cx, "zoom-gentle", "Gentle", ease == 0, "A slow, soft move",
                            [](Brevel& v) { set_selected_zoom_ease(v, 0); }));
    out.push_back(tool_chip(cx, "zoom-normal", "Normal", ease == 1, "The usual in and out",
                            [](Brevel& v) { set_selected_zoom_ease(v, 1); }));
    out.push_back(tool_chip(cx, "zoom-snappy", "Snappy", ease == 2, "Quick and decisive",
                            [](Brevel& v) { set_selected_zoom_ease(v, 2); }));
    // The clip found above is a copy, so the one in the project is looked up by its id for the
    // check of its clicks.
    const auto clip = view.project.clips.find(found->first.id);
    if (clip != view.project.clips.end() && clip_has_cursor_clicks(view, clip->second)) {
        // Captured as drawn: a click sets the opposite of what the chip showed, so two clicks
        // before the next render ask for the same value and do not undo each other.
        const bool follow = found->second.follow;
        out.push_back(
            tool_chip(cx, "zoom-follow", "Follow the mouse", follow,
                      "While zoomed in, the view follows the mouse from your recording, smoothly.",
                      [follow](Brevel& v) { set_selected_zoom_follow(v, !follow); }));
    }
    out.push_back(tool_chip(cx, "zoom-delete", "Delete zoom", false, std::nullopt,
                            [](Brevel& v) { remove_selected_focus_zoom(v); }));
    return out;
}

// The zoom tool's controls in one row, as the bottom bar and the Animate section show them.
Box render_zoom_tool(Brevel& b, ui::Ctx<Brevel>& cx) {
    // The elements are moved out of a list made for this call, so each place that shows the row
    // needs its own call.
    Box row = div().row().items(ui::Align::Center).gap(px(4));
    for (Box& element : render_zoom_tool_elements(b, cx)) row.child(std::move(element));
    return row;
}

}  // namespace tavelin::app
