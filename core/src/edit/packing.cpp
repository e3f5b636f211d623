/*
 * Lays the clips of the magnetic main track end to end from time 0 and carries their linked clips
 * along. The magnet and the nudge both end in pack_clips, which moves the listed clips as it goes
 * but only collects the new starts of their companions, and settles those once the whole list has
 * been walked.
 */
#include <cmath>

#include "edit/link_groups.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

void Project::pack_clips(const std::vector<std::string>& ids, const IdSet* held) {
    const IdSet listed(ids.begin(), ids.end());
    std::map<std::string, double> direct;
    std::map<std::string, double> guarded;
    const LinkGroups groups(*this);
    double cursor = 0.0;
    for (const auto& id : ids) {
        auto it = clips.find(id);
        if (it == clips.end()) continue;
        const double shift = cursor - it->second.start();
        // A locked clip stays where it is, yet the cursor still advances by its duration.
        if (std::abs(shift) > time_epsilon && !clip_is_locked(id)) {
            for (const auto& member : groups.members(id)) {
                Clip& clip = clips.at(member);
                const double moved = std::max(clip.start() + shift, 0.0);
                if (member == id)
                    clip.base().start = moved;
                else if (listed.contains(member))
                    continue;  // packed in its own turn
                else if (held != nullptr && held->contains(member) && !clip_is_locked(member))
                    direct[member] = moved;
                else
                    guarded[member] = moved;
            }
        }
        cursor = snap(cursor + it->second.duration());
    }
    // Held companions are written first and untested, so the overlap test below sees them in their
    // new places; that test may leave a guarded one where it was.
    for (const auto& [id, start] : direct) clips.at(id).base().start = start;
    std::vector<PendingStart> pairs;
    pairs.reserve(guarded.size());
    for (const auto& [id, start] : guarded) pairs.push_back({id, start});
    apply_clip_starts("", pairs, false);
}

void Project::apply_magnet() {
    const auto main = main_track_id();
    if (!main || !settings.magnet_on()) return;
    const Track* track = find_track(*main);
    if (track->locked) return;
    pack_clips(clips_on_track(*main));
}

void Project::nudge_main_track_clips(const std::vector<std::string>& ids,
                                     NudgeDirection direction) {
    const auto main = main_track_id();
    if (!main || !settings.magnet_on()) return;
    const IdSet selected = [&] {
        auto kept = unlocked_ids_on_track(ids, *main);
        return IdSet(kept.begin(), kept.end());
    }();
    auto order = clips_on_track(*main);
    bool swapped = false;
    auto visit = [&](std::size_t i, std::size_t neighbour) {
        if (selected.contains(order[i]) && !selected.contains(order[neighbour])) {
            std::swap(order[i], order[neighbour]);
            swapped = true;
        }
    };
    if (direction == NudgeDirection::Forward) {
        // Runs from the far end so that a selected block moves one place as a whole: A B C with A
        // and B selected becomes A C B, then C A B. The other way round, a lone clip would be
        // carried to the end.
        for (std::size_t i = order.size(); i-- > 1;) visit(i - 1, i);
    } else {
        for (std::size_t i = 1; i < order.size(); ++i) visit(i, i - 1);
    }
    if (swapped) pack_clips(order);
}

}  // namespace tavelin::core
