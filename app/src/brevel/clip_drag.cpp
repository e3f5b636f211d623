// One drag step: the project is rebuilt from the press's copy with this one change.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "tavelin/core/records/transition.h"
#include "tavelin/media/clip_moves.h"

namespace tavelin::app {

namespace {

// What the guide line is drawn from. The default, not snapped, clears the line. The time is the
// target that was hit, which for a clip's end is not the clip's new start.
struct Snap {
    bool snapped = false;
    double time = 0.0;
};

// Null when the id is absent, so callers test the pointer. It points into the given project, so
// writes through it change that project.
core::MediaClip* media_of(core::Project& p, const std::string& id) {
    auto it = p.clips.find(id);
    return it == p.clips.end() ? nullptr : it->second.as<core::MediaClip>();
}

}  // namespace

// Picks the nearest target to t among the playhead, zero, the markers and the other clips' edges.
// Without a hit it hands back t itself, so the second value can be used either way.
std::pair<bool, double> snap_time(const Brevel& view, const core::Project& snapshot,
                                  const std::string& pressed, double t) {
    if (!view.timeline->snapping) return {false, t};
    // The reach is 8 px, worked out at the zoom's own precision.
    const double reach = static_cast<double>(8.0f / view.timeline->pixels_per_second);
    std::optional<double> best;
    double best_distance = 0.0;
    auto consider = [&](double c) {
        const double d = std::abs(c - t);
        // At 100 px per second the reach is 0.08 s: a target 0.05 s away counts, one 0.1 s away
        // does not. The negated test also drops a distance that is not a number.
        if (!(d < reach)) return;
        // Only a strictly smaller distance replaces the best, so on a tie the target considered
        // first wins, the playhead before all others.
        if (!best || d < best_distance) {
            best = c;
            best_distance = d;
        }
    };
    consider(view.playhead);
    consider(0.0);
    for (const auto& m : snapshot.markers) consider(m.time);
    for (const auto& [id, clip] : snapshot.clips) {
        // The pressed clip's own old edges would hold it where it started.
        if (id == pressed) continue;
        consider(clip.start());
        consider(clip.end());
    }
    if (best) return {true, *best};
    return {false, t};
}

void drag_timeline(Brevel& view, float x, float y) {
    if (!view.timeline->clip_press) return;
    ClipPress& press = *view.timeline->clip_press;
    // A press counts as a drag once it has gone 3 px along either axis. After that the test is
    // skipped, so the clip can be brought back to its starting point.
    if (!press.moved && std::abs(x - press.press_x) < 3.0f && std::abs(y - press.press_y) < 3.0f)
        return;
    const core::Project& snap = press.base;
    auto found = snap.clips.find(press.clip_id);
    if (found == snap.clips.end()) return;
    const core::Clip& pressed = found->second;
    const double clip_start = pressed.start(), clip_duration = pressed.duration();

    // Each step edits a new copy of the base, so offsets are measured from the press and never add
    // up from step to step. The reference to the pressed clip stays on the base and is untouched
    // by edits here.
    core::Project w = snap;
    Snap result;
    const double t = pointer_time(view, x);
    const ClipDragKind& k = press.kind;
    using K = ClipDragKind::Kind;
    switch (k.kind) {
        case K::Move: {
            // The grab offset keeps the same point of the clip under the pointer: with t at 5.0
            // and a grab of 1.5 the clip starts at 3.5.
            const double s = std::max(t - k.grab, 0.0);
            const auto [ss, sv] = snap_time(view, snap, press.clip_id, s);
            const auto [es, ev] = snap_time(view, snap, press.clip_id, s + clip_duration);
            double start = s;
            if (es) {
                const double e = ev - clip_duration;
                // When both edges find a target the smaller shift wins. For a 2 s clip at 3.5 with
                // targets at 3.45 and 5.52, the end needs 0.02 against 0.05, so the start becomes
                // 3.52 and the line stands at 5.52.
                if (ss && std::abs(sv - s) <= std::abs(e - s)) {
                    start = sv;
                    result = {true, sv};
                } else {
                    start = e;
                    result = {true, ev};
                }
            } else if (ss) {
                start = sv;
                result = {true, sv};
            }
            // The clip stays on its own track unless the one under the pointer takes its kind.
            std::string target = pressed.track_id();
            if (auto under = track_at_y(view, y)) {
                const core::Track* track = w.find_track(*under);
                const auto kinds = w.track_kinds_for_clip(pressed);
                if (track && std::find(kinds.begin(), kinds.end(), track->kind) != kinds.end())
                    target = *under;
            }
            // On a magnetic main track the snap is dropped and the plain pointer position is used,
            // with no guide line.
            if (w.is_magnetic_main_track(target)) {
                start = std::max(t - k.grab, 0.0);
                result = {};
            } else {
                // An end snap can pull the start below zero: a 2.05 s clip at 0 whose end goes to
                // 2.0 would start at -0.05.
                start = std::max(start, 0.0);
            }
            const double delta = start - clip_start;
            std::vector<core::ClipMove> moves;
            if (press.duplicates.empty()) {
                std::vector<std::string> ids;
                // Keeps first-come order and drops repeats and ids that the base does not hold, so
                // a clip that is both selected and linked moves once.
                auto add = [&](const std::string& id) {
                    if (snap.clips.contains(id) &&
                        std::find(ids.begin(), ids.end(), id) == ids.end())
                        ids.push_back(id);
                };
                if (view.selected_clip) add(*view.selected_clip);
                for (const auto& id : view.selected_clips) add(id);
                for (const auto& id : w.with_linked_clips(ids)) add(id);
                for (const auto& id : ids)
                    if (auto move =
                            media::drag_clip_move(snap.clips, press.clip_id, target, delta, id, id))
                        moves.push_back(*move);
            } else {
                for (const auto& [source, copy_id] : press.duplicates) {
                    auto it = snap.clips.find(source);
                    if (it == snap.clips.end()) continue;
                    core::Clip copy = it->second;
                    copy.set_id(copy_id);
                    // Copies take their group's new link, or none, so they are not tied to the
                    // originals.
                    if (const auto& link = it->second.link_id()) {
                        auto group = press.duplicate_groups.find(*link);
                        copy.set_link_id(group == press.duplicate_groups.end()
                                             ? std::optional<std::string>()
                                             : group->second);
                    }
                    // The copy has to be in the project before move_clips runs. The move itself is
                    // worked out from the source, as the base has no copy.
                    w.clips.insert_or_assign(copy_id, std::move(copy));
                    if (auto move = media::drag_clip_move(snap.clips, press.clip_id, target, delta,
                                                          source, copy_id))
                        moves.push_back(*move);
                }
            }
            w.move_clips(moves);
            break;
        }
        case K::Trim: {
            const auto [ts, tv] = snap_time(view, snap, press.clip_id, t);
            w.trim_clips_to_time(press.clip_id, k.end ? core::TrimEdge::End : core::TrimEdge::Start,
                                 ts ? tv : t);
            result = {ts, tv};
            break;
        }
        case K::Roll: {
            const auto [ts, tv] = snap_time(view, snap, press.clip_id, t);
            w.roll_cut(k.left, k.right, ts ? tv : t);
            result = {ts, tv};
            break;
        }
        case K::Slip:
            // Dragging right gives a negative amount: pressed at 4.0 s and now at 4.5 s is -0.5.
            w.slip_clip(press.clip_id, pointer_time(view, press.press_x) - t);
            break;
        case K::Fade:
            if (core::MediaClip* m = media_of(w, press.clip_id)) {
                // Each fade is held to half the clip, then rounded to tenths. In a 6 s clip
                // starting at 10, a pointer at 11.26 gives a fade in of 1.3 s.
                const double half = clip_duration * 0.5;
                const double end = clip_start + clip_duration;
                const double v =
                    k.end ? std::clamp(end - t, 0.0, half) : std::clamp(t - clip_start, 0.0, half);
                (k.end ? m->fade_out : m->fade_in) = std::round(v * 10.0) / 10.0;
            }
            break;
        case K::Volume:
            if (core::MediaClip* m = media_of(w, press.clip_id)) {
                // A full lane height is worth 2.0, and y grows downwards. In a 60 px lane, 15 px
                // up adds 0.5. The floor of 1 avoids dividing by zero.
                const float rise = 2.0f * (press.press_y - y) / std::max(k.lane_height, 1.0f);
                const double v = std::clamp(k.press_volume + static_cast<double>(rise), 0.0, 2.0);
                double volume = std::round(v * 100.0) / 100.0;
                // The line sticks to 100 %.
                if (std::abs(volume - 1.0) < 0.04) volume = 1.0;
                m->volume = volume;
            }
            break;
        case K::TransitionLength:
            if (core::MediaClip* m = media_of(w, press.clip_id); m && m->transition_in) {
                const double d = std::max(clip_duration, 0.1);
                const double length = std::min(d, std::max(t - clip_start, 0.1));
                auto tr = transition_in_from_json(*m);
                if (tr) {
                    // Steps of 0.05 s: 0.63 becomes 0.65. The result must be written back, since
                    // the clip stores the transition as JSON.
                    tr->duration = std::round(length * 20.0) / 20.0;
                    m->transition_in = core::transition_in_to_json(*tr);
                }
            }
            break;
        case K::ZoomMove:
            // Zoom times count from the clip's start, so that is taken off along with the grab.
            w.move_focus_zoom(press.clip_id, k.zoom_id, t - clip_start - k.grab);
            break;
        case K::ZoomEnd:
            w.drag_focus_zoom_edge(press.clip_id, k.zoom_id, k.end, t - clip_start);
            break;
    }
    if (result.snapped)
        view.timeline->snap_line = result.time;
    else
        view.timeline->snap_line.reset();
    // Transcripts are carried over from the live project, not from the press's copy. This must
    // come before the next line, which overwrites the live project.
    w.transcripts = std::move(view.project.transcripts);
    view.project = std::move(w);
    press.moved = true;
}

}  // namespace tavelin::app
