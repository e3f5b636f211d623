// The right-click menu of a track row or of the empty space below the rows.
#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "shell/number_text.h"

namespace tavelin::app {

namespace {

using Kind = TimelineCommand::Kind;

// A row is enabled and not marked as dangerous unless the caller says otherwise.
ContextMenuItem entry(std::string label, TimelineCommand command, std::string hint = {},
                      bool enabled = true, bool danger = false) {
    return ContextMenuItem{std::move(label), std::move(command), std::move(hint), enabled, danger};
}

// The missing label sets a separator apart from a real row; it is also disabled and its command is
// left at the default.
ContextMenuItem separator() {
    return ContextMenuItem{std::nullopt, {}, {}, false, false};
}

}  // namespace

// Builds the rows from the project as it is at the right click and leaves them in the timeline
// state. No command runs here: each row carries its own, complete with the time or track it needs.
void open_track_menu(Brevel& view, float x, float y) {
    // Turns the pointer's x into a time: the panel's left edge, 12 px and the header width come
    // off, the scroll goes on, and the zoom divides. With x 700, left 100, header 188 and scroll
    // 200 that is 600 px, or 12 s at 50 px a second. The zoom must not be 0.
    const float raw = (x - view.timeline->timeline_left - 12.0f - track_header_width(view) +
                       view.timeline->scroll_x) /
                      view.timeline->pixels_per_second;
    // A click over the track header gives a negative time, which becomes 0, so pasting from there
    // goes to the start.
    const double t = static_cast<double>(std::max(0.0f, raw));
    const auto track_id = track_at_y(view, y);
    // No track under the pointer and an id the project doesn't know both end as null, and the menu
    // then leaves out the track's own rows.
    const core::Track* track = track_id ? view.project.find_track(*track_id) : nullptr;
    const bool has_clips = !view.project.clips.empty();

    std::vector<ContextMenuItem> items;
    if (track)
        for (const auto& gap : view.project.track_gaps(track->id)) {
            // The start belongs to the gap and the end doesn't: in a gap from 4.0 to 6.5, a click
            // at 4.0 offers "Close gap (2.5 s)" and one at 6.5 does not. The first match ends the
            // search, so there is at most one such row.
            if (!(gap.start <= t && t < gap.end)) continue;
            TimelineCommand close = TimelineCommand::of(Kind::CloseGap, track->id);
            // Both ends go into the command, not the clicked time.
            close.time = gap.start;
            close.end = gap.end;
            items.push_back(
                entry("Close gap (" + fixed_text(gap.end - gap.start, 1) + " s)", close));
            items.push_back(separator());
            break;
        }
    // The time is fixed now, so the paste lands where the right click was and not where the
    // pointer is when the row is chosen.
    TimelineCommand paste = TimelineCommand::of(Kind::PasteAt);
    paste.time = t;
    items.push_back(entry("Paste here", paste, "\u2318V", !view.timeline->clip_clipboard.empty()));
    TimelineCommand bleep = TimelineCommand::of(Kind::BleepAt);
    bleep.time = t;
    // has_clips looks at the whole project, so the row is enabled on an empty track too if another
    // track holds a clip.
    items.push_back(entry("Bleep here", bleep, "B", has_clips));
    items.push_back(
        entry("Select all", TimelineCommand::of(Kind::SelectAll), "\u2318A", has_clips));
    items.push_back(separator());
    if (track) {
        // Mute and hide are left out for the same kinds of track as in track_header_buttons, but
        // the mode isn't asked, so hide, lock and delete can be reached from here in Simple mode
        // as well.
        const std::string& id = track->id;
        if (track->kind != core::TrackKind::Text)
            items.push_back(entry(track->muted ? "Unmute track" : "Mute track",
                                  TimelineCommand::of(Kind::ToggleTrackMuted, id)));
        if (track->kind != core::TrackKind::Audio)
            items.push_back(entry(track->hidden ? "Show track" : "Hide track",
                                  TimelineCommand::of(Kind::ToggleTrackHidden, id)));
        items.push_back(entry(track->locked ? "Unlock track" : "Lock track",
                              TimelineCommand::of(Kind::ToggleTrackLocked, id)));
        items.push_back(entry("Rename track\u2026", TimelineCommand::of(Kind::RenameTrack, id)));
        items.push_back(
            entry("Delete track", TimelineCommand::of(Kind::DeleteTrack, id), {}, true, true));
        items.push_back(separator());
    }
    items.push_back(entry("Add adjustment layer (colour for everything under it)",
                          TimelineCommand::of(Kind::AddAdjustmentLayer)));
    // The three rows send the same command and differ only in track_kind, so each turn starts from
    // a fresh one.
    for (auto [label, kind] : {std::pair{"Add video track", core::TrackKind::Video},
                               std::pair{"Add audio track", core::TrackKind::Audio},
                               std::pair{"Add text track", core::TrackKind::Text}}) {
        TimelineCommand add = TimelineCommand::of(Kind::AddTrack);
        add.track_kind = kind;
        items.push_back(entry(label, add));
    }
    // Takes the place of a menu that is already open.
    view.timeline->context_menu = ContextMenu{std::move(items), x, y};
}

}  // namespace tavelin::app
