// Frame-by-frame edits of the selected clips from the keyboard, and trims at the playhead.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "tavelin/media/clip_moves.h"

namespace tavelin::app {

void slip_selected_clip(Brevel& view, int direction) {
    if (!view.selected_clip) return;
    const std::string id = *view.selected_clip;
    // The core slips whatever it is given: a locked track is kept here.
    if (view.project.clip_is_locked(id)) {
        view.pending_status = std::string(kLockedTrackNotice);
        return;
    }
    const double delta = direction * (1.0 / view.project.settings.effective_fps());
    view.edit([&](core::Project& p) { (void)p.slip_clip(id, delta); });
}

void nudge_selected_clips(Brevel& view, int direction) {
    const auto ids = view.selected_clip_ids();
    if (ids.empty()) return;
    const double step = direction * (1.0 / view.project.settings.effective_fps());
    view.edit([&](core::Project& p) {
        // On the magnetic main track a frame would only be packed away again: those clips
        // trade places with their neighbour instead.
        std::vector<std::string> main_ids;
        if (const auto main = p.main_track_id(); main && p.is_magnetic_main_track(*main))
            for (const auto& id : ids)
                if (media::clip_on_track(p.clips, *main, id)) main_ids.push_back(id);
        const core::IdSet traded = p.with_linked_clips(main_ids);
        if (!main_ids.empty())
            p.nudge_main_track_clips(main_ids, direction > 0 ? core::NudgeDirection::Forward
                                                             : core::NudgeDirection::Backward);
        std::vector<core::ClipMove> moves;
        for (const auto& id : p.with_linked_clips(ids)) {
            if (traded.contains(id)) continue;
            if (auto move = media::nudge_clip_move(p.clips, step, id)) moves.push_back(*move);
        }
        if (!moves.empty()) p.move_clips(moves);
    });
    for (const auto& id : ids)
        if (view.project.clip_is_locked(id)) {
            view.pending_status = std::string(kLockedTrackNotice);
            break;
        }
}

bool trim_selected_to_playhead(Brevel& view, bool end) {
    const double t = view.playhead;
    // A playhead on a clip's edge doesn't make it a target.
    auto under = [t](const core::Clip& c) { return c.start() < t - 1e-9 && c.end() > t + 1e-9; };
    std::optional<std::string> target;
    if (view.selected_clip)
        if (auto it = view.project.clips.find(*view.selected_clip);
            it != view.project.clips.end() && under(it->second))
            target = *view.selected_clip;
    if (!target) {
        const auto main = view.project.main_track_id();
        std::vector<const core::Clip*> candidates;
        for (const auto& [id, clip] : view.project.clips)
            if (clip.as<core::MediaClip>() && under(clip)) candidates.push_back(&clip);
        std::stable_sort(candidates.begin(), candidates.end(), [&](const auto* a, const auto* b) {
            return main && a->track_id() == *main && b->track_id() != *main;
        });
        if (candidates.empty()) return false;
        target = candidates.front()->id();
    }
    const auto edge = end ? core::TrimEdge::End : core::TrimEdge::Start;
    view.edit([&](core::Project& p) { (void)p.trim_clips_to_time(*target, edge, t); });
    // With the magnet on the clip may have moved left to close up: the playhead follows it.
    if (!end)
        if (auto it = view.project.clips.find(*target); it != view.project.clips.end())
            view.seek_to(it->second.start());
    view.selected_clip = *target;
    return true;
}

}  // namespace tavelin::app
