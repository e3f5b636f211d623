// Presses, clicks and releases on the timeline: one undo step per gesture.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::app {

namespace {

// Runs each timeline gesture from press to release through four pieces of state in view.timeline:
// clip_press, pending_click, scrubbing_playhead and box_selection. The press functions choose
// which one to start, timeline_pointer_move advances it, and timeline_release finishes it. A clip
// press carries both a snapshot, which end_timeline_drag hands to commit_change, and a base
// project, which cancel_clip_press puts back.
constexpr float kRuler = 24.0f;
constexpr float kNearPlayhead = 5.0f;

bool is_zoom_kind(const ClipDragKind& k) {
    return k.kind == ClipDragKind::Kind::ZoomMove || k.kind == ClipDragKind::Kind::ZoomEnd;
}

// The project without its transcripts, copied without them.
core::Project copy_without_transcripts(core::Project& live) {
    // Moving the transcripts aside makes the copy cheaper. The base therefore holds none, and
    // whoever restores it has to carry over the live ones.
    auto transcripts = std::move(live.transcripts);
    core::Project copy = live;
    live.transcripts = std::move(transcripts);
    return copy;
}

}  // namespace

void show_magnet_notice(Brevel& view) {
    view.show_status_str(
        "Space made. The magnet is off now, so spaces stay where you leave them (the magnet "
        "button turns it back on and closes them up).");
}

void Brevel::begin_clip_drag(std::string clip_id, ClipDragKind kind, float x, float y) {
    if (!is_zoom_kind(kind)) timeline->selected_focus_zoom.reset();
    play_speed = 1.0;
    stop_playback();
    timeline->context_menu.reset();
    if ((selected_clip && *selected_clip == clip_id) || selected_clips.contains(clip_id)) {
        // Pressing a clip that is already selected keeps the group and makes that clip the primary
        // one. With A primary and B, C in the set, pressing B gives B primary and A, C in the set.
        // The old primary has to be inserted before it is overwritten.
        selected_clips.erase(clip_id);
        if (selected_clip && *selected_clip != clip_id) selected_clips.insert(*selected_clip);
        selected_clip = clip_id;
    } else {
        select_clip(clip_id);
    }
    if (auto it = project.clips.find(clip_id); it != project.clips.end()) {
        const core::Track* track = project.find_track(it->second.track_id());
        // A clip on a locked track is selected but gets no press, so it cannot be dragged;
        // begin_move_drag checks for this.
        if (track && track->locked) return;
    }
    ClipPress press;
    press.clip_id = std::move(clip_id);
    // Taken before any pointer move can change the project, so that the whole drag becomes one
    // undo step.
    press.snapshot = take_snapshot();
    press.base = copy_without_transcripts(project);
    press.kind = std::move(kind);
    press.press_x = x;
    press.press_y = y;
    timeline->clip_press = std::move(press);
}

void begin_move_drag(Brevel& view, std::string clip_id, double grab, float x, float y) {
    view.begin_clip_drag(std::move(clip_id), ClipDragKind::move(grab), x, y);
    if (!view.timeline->clip_press) return;
    // The linked partners of the selection are copied too, each listed once.
    std::vector<std::string> ids = view.selected_clip_ids();
    for (const auto& id : view.project.with_linked_clips(ids))
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    for (const auto& id : ids) {
        // The ids of the copies are fixed at the press, which lets end_timeline_drag recognise
        // them in the project afterwards.
        view.timeline->clip_press->duplicates.emplace_back(id, core::new_id());
        // Each source group gets its own new group, so separate groups stay separate.
        const auto& link = view.project.clips.at(id).link_id();
        if (link && !view.timeline->clip_press->duplicate_groups.contains(*link))
            view.timeline->clip_press->duplicate_groups.emplace(*link, core::new_id());
    }
}

// The result says whether to show the magnet notice, not whether a drag ended. The press is moved
// out and cleared first, so what follows runs with no press active.
bool end_timeline_drag(Brevel& view) {
    view.timeline->snap_line.reset();
    if (!view.timeline->clip_press) return false;
    ClipPress press = std::move(*view.timeline->clip_press);
    view.timeline->clip_press.reset();
    // A press that did not move is a click. For a move press it selects that clip and brings the
    // playhead into it, unless the playhead is already there.
    if (!press.moved) {
        if (press.kind.kind != ClipDragKind::Kind::Move) return false;
        view.select_clip(press.clip_id);
        auto it = view.project.clips.find(press.clip_id);
        if (it == view.project.clips.end()) return false;
        const double start = it->second.start(), end = it->second.end();
        if (view.playhead < start || view.playhead >= end) {
            // The end is exclusive, so the last allowed time is one frame earlier: a clip from 2
            // to 5 s at 25 fps stops at 4.96. The max keeps the clamp bounds in order for a clip
            // shorter than a frame.
            const double last = std::max(start, end - 1.0 / view.project.fps());
            view.seek_to(std::clamp(pointer_time(view, press.press_x), start, last));
        }
        return false;
    }
    // True when the magnet was on at the press and the drag turned it off.
    const bool notice = press.base.settings.magnet_on() && !view.project.settings.magnet_on();
    if (!view.commit_change(std::move(press.snapshot), false, false)) return notice;
    if (!press.duplicates.empty()) {
        std::string pressed_copy;
        for (const auto& [source, copy] : press.duplicates)
            if (source == press.clip_id) pressed_copy = copy;
        // After a duplicating drag the selection passes from the sources to the copies, with the
        // pressed clip's copy as primary. Copies that are not in the project are skipped.
        if (!pressed_copy.empty() && view.project.clips.contains(pressed_copy)) {
            view.selected_clip = pressed_copy;
            view.selected_clips.clear();
            for (const auto& [source, copy] : press.duplicates)
                if (copy != pressed_copy && view.project.clips.contains(copy))
                    view.selected_clips.insert(copy);
        }
    }
    // The drag may have removed the selected clip, and the selection must not keep its id.
    if (view.selected_clip && !view.project.clips.contains(*view.selected_clip))
        view.selected_clip.reset();
    return notice;
}

bool cancel_clip_press(Brevel& view) {
    view.timeline->snap_line.reset();
    if (!view.timeline->clip_press) return false;
    core::Project back = std::move(view.timeline->clip_press->base);
    // The base was made without transcripts, so the live ones are taken over before the live
    // project is overwritten.
    back.transcripts = std::move(view.project.transcripts);
    view.project = std::move(back);
    view.timeline->clip_press.reset();
    return true;
}

void click_timeline_row(Brevel& view, float press_x, float press_y, float release_x) {
    // Travel beyond 3 px is not a click. Row and time come from the press point; the release
    // serves for this test alone.
    if (std::abs(release_x - press_x) > 3.0f) return;
    const auto track = track_at_y(view, press_y);
    if (!track) return;
    const double t = pointer_time(view, press_x);
    for (const auto& [id, clip] : view.project.clips) {
        if (clip.track_id() != *track) continue;
        // The end is exclusive, so where clips 0–2 and 2–4 meet, a click at 2 picks the second.
        if (clip.start() <= t && t < clip.end()) {
            view.select_clip(id);
            return;
        }
    }
    view.clear_selection();
    // Only what the timeline draws as a gap can be picked as one.
    for (const core::Span& gap : view.project.track_gaps(*track))
        if (gap.start <= t && t < gap.end)
            view.selected_gap = SelectedGap{*track, gap.start, gap.end};
}

void press_clip_body(Brevel& view, const std::string& clip_id, float x, float y, ui::Modifiers mods,
                     int click_count) {
    view.timeline->context_menu.reset();
    // A double click on the selected compound clip opens it and starts no drag.
    if (click_count >= 2 && view.selected_clip && *view.selected_clip == clip_id &&
        selected_compound_id(view)) {
        view.enter_compound_clip();
        return;
    }
    const bool ctrl = mods.control, alt = mods.alt, shift = mods.shift;
    // Seconds from the clip's start to the pointer: a clip at 3 s pressed at 4.5 s gives 1.5.
    double grab = 0.0;
    if (auto it = view.project.clips.find(clip_id); it != view.project.clips.end())
        grab = pointer_time(view, x) - it->second.start();
    // Ctrl with Alt is tested first, because the plain Alt branch would match it as well. Alt with
    // Shift falls through to the selection toggle.
    if (ctrl && alt) {
        view.begin_clip_drag(clip_id, ClipDragKind::slip(), x, y);
    } else if (alt && !shift) {
        begin_move_drag(view, clip_id, grab, x, y);
    } else if (ctrl || shift) {
        toggle_clip_in_selection(view, clip_id);
    } else if (std::abs(x - time_x(view, view.playhead)) <= kNearPlayhead) {
        // Near the playhead it is not yet clear whether the clip or the playhead is meant.
        // Dragging sideways will scrub, and a release without that clicks the row.
        view.timeline->pending_click = PendingClick{x, y};
    } else {
        view.begin_clip_drag(clip_id, ClipDragKind::move(grab), x, y);
    }
}

void press_trim_handle(Brevel& view, const std::string& clip_id, bool end, float x, float y,
                       bool alt) {
    if (alt)
        if (auto other = view.project.touching_neighbour(clip_id, end)) {
            // The roll takes the left clip first. When the end handle is pressed this clip is the
            // left one, otherwise the neighbour is. Without a touching neighbour, Alt trims as
            // usual.
            view.begin_clip_drag(
                clip_id,
                end ? ClipDragKind::roll(clip_id, *other) : ClipDragKind::roll(*other, clip_id), x,
                y);
            return;
        }
    view.begin_clip_drag(clip_id, ClipDragKind::trim(end), x, y);
}

void press_timeline_background(Brevel& view, float x, float y, ui::Modifiers mods) {
    view.timeline->context_menu.reset();
    if (y - view.timeline->timeline_top < kRuler) {
        view.timeline->scrubbing_playhead = true;
        view.seek_to(pointer_time(view, x));
        return;
    }
    const bool adds = mods.control || mods.shift;
    // With Ctrl or Shift held the playhead is not grabbed, so a selection can be extended right
    // next to it.
    if (!adds && std::abs(x - time_x(view, view.playhead)) <= kNearPlayhead) {
        view.timeline->pending_click = PendingClick{x, y};
        return;
    }
    view.seek_to(pointer_time(view, x));
    view.timeline->box_selection =
        BoxSelection{BoxSelection::State::Pressed, x, y, x, y, std::nullopt};
    // `kept` holds the clips selected before the box, so an adding box can build on them.
    if (adds)
        view.timeline->box_selection.kept = view.selected_clip_ids();
    else
        view.clear_selection();
}

void timeline_pointer_move(Brevel& view, float x, float y, bool left_held) {
    // The states are tried in a fixed order and the first active one takes the move. A move
    // without the left button means the release was not seen here, so the gesture ends now.
    if (view.timeline->clip_press) {
        if (left_held)
            drag_timeline(view, x, y);
        else if (end_timeline_drag(view))
            show_magnet_notice(view);
        return;
    }
    if (view.timeline->pending_click) {
        if (!left_held) {
            view.timeline->pending_click.reset();
        } else if (std::abs(x - view.timeline->pending_click->x) > 3.0f) {
            view.timeline->pending_click.reset();
            view.timeline->scrubbing_playhead = true;
            view.seek_to(pointer_time(view, x));
        }
        return;
    }
    if (view.timeline->scrubbing_playhead) {
        if (left_held)
            view.seek_to(pointer_time(view, x));
        else
            view.timeline->scrubbing_playhead = false;
        return;
    }
    if (view.timeline->box_selection.state != BoxSelection::State::None) {
        if (left_held)
            update_box_selection(view, x, y);
        else
            view.timeline->box_selection = {};
    }
}

void timeline_release(Brevel& view, float x, bool inside) {
    if (view.timeline->pending_click) {
        // Copied out because the state is reset before the click is handled. A release outside the
        // area drops the click, but still ends a clip drag.
        const PendingClick click = *view.timeline->pending_click;
        view.timeline->pending_click.reset();
        if (inside) click_timeline_row(view, click.x, click.y, x);
    }
    view.timeline->scrubbing_playhead = false;
    view.timeline->box_selection = {};
    if (end_timeline_drag(view)) show_magnet_notice(view);
}

}  // namespace tavelin::app
