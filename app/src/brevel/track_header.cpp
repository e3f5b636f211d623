/*
 * Decides which switches a track's header gets and draws them, in two separate steps. The first
 * step only reads the track and the mode and returns plain values, so it can be checked without a
 * window. The second turns one such value into a box whose click passes the stored command to the
 * view. Nothing here changes a track itself, and the icons and tooltips show the track as it was
 * when the list was built, so the list has to be built again after a command.
 */
#include "brevel/track_header.h"

#include "brevel/brevel.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

namespace {

using Kind = TimelineCommand::Kind;

// The record button in voiceover_controls.cpp has the same value written out, so a change here
// doesn't reach it.
constexpr std::uint32_t kOnFill = 0xFF4D5E28;

TrackHeaderButton make(std::string name, std::string icon, bool on, std::string tooltip,
                       Kind kind, const std::string& track_id) {
    return TrackHeaderButton{std::move(name), std::move(icon), on, std::move(tooltip),
                             TimelineCommand::of(kind, track_id)};
}

}  // namespace

// The icon shows the present state, the tooltip what a click will do. In Advanced mode a video
// track gets mute, hide, lock and delete, an audio track no hide and a text track no mute. In
// Simple mode a text track gets an empty list.
std::vector<TrackHeaderButton> track_header_buttons(const core::Track& track, bool advanced) {
    std::vector<TrackHeaderButton> out;
    if (track.kind != core::TrackKind::Text)
        out.push_back(make("mute", track.muted ? "volume-x" : "volume", track.muted,
                           track.muted ? "Unmute this track" : "Mute this track",
                           Kind::ToggleTrackMuted, track.id));
    if (!advanced) return out;
    if (track.kind != core::TrackKind::Audio)
        out.push_back(make("hide", track.hidden ? "eye-off" : "eye", track.hidden,
                           track.hidden ? "Show this track" : "Hide this track",
                           Kind::ToggleTrackHidden, track.id));
    out.push_back(make("lock", track.locked ? "lock" : "unlock", track.locked,
                       track.locked ? "Unlock this track" : "Lock this track (no accidental edits)",
                       Kind::ToggleTrackLocked, track.id));
    out.push_back(make("delete", "trash", false,
                       "Delete this track and everything on it (Undo brings it back)",
                       Kind::DeleteTrack, track.id));
    return out;
}

ui::Box render_track_header_button(const TrackHeaderButton& button, std::size_t track_index,
                                   ui::Ctx<Brevel>& cx) {
    using ui::px;
    // The id is made from the row, for example "track-mute-2", and so passes to another track when
    // the rows change; the command carries the track's own id and still hits the right one.
    const std::string id = "track-" + button.name + "-" + std::to_string(track_index);
    ui::Box b = ui::div();
    b.id(ui::ElementId(id));
    qa_tag(b, id);
    b.size(px(22)).radius(5).center().cursor(ui::Cursor::PointingHand);
    if (button.on) b.bg(rgba(kOnFill));
    hover_bg_surface(b);
    attach_tip(b, key_label(button.tooltip));
    b.child(ui::icon(button.icon, 14, 14)
                .color(rgb(button.on ? palette::danger : palette::text_dim)));
    // The press must not reach the timeline under it (no scrub, no box, selection kept).
    b.on_down(ui::MouseButton::Left,
              [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });
    // The command is copied into the listener because `button` is only a reference and may be gone
    // when the click comes.
    b.on_click(cx.listener<ui::ClickEvent>(
        [command = button.command](Brevel& v, const ui::ClickEvent&, ui::Window&,
                                   ui::Ctx<Brevel>& lcx) {
            v.apply_timeline_command(command.clone());
            lcx.notify();
        }));
    return b;
}

}  // namespace tavelin::app
