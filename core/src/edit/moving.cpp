#include <algorithm>
#include <cmath>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

// Moved by less than this, a block dragged along the magnetic main track snaps back.
constexpr double opening_drag = 0.1;

}  // namespace

std::vector<std::string> Project::main_track_order(
    const std::vector<std::string>& main_ids, const IdSet& moved,
    const std::map<std::string, double>& old_main_starts) const {
    std::vector<std::string> result;
    std::vector<std::string> movers;
    for (const auto& id : main_ids) {
        if (!clips.contains(id)) continue;
        (moved.contains(id) ? movers : result).push_back(id);
    }
    for (const auto& m : movers) {
        const Clip& clip = clips.at(m);
        double reference = clip.start();
        // Dragged right from its own place: it passes a clip once its end passes that middle.
        if (auto old = old_main_starts.find(m);
            old != old_main_starts.end() && old->second <= clip.start())
            reference = clip.end();
        const auto k = std::count_if(result.begin(), result.end(), [&](const std::string& id) {
            const Clip& c = clips.at(id);
            return c.start() + c.duration() * 0.5 < reference;
        });
        result.insert(result.begin() + k, m);
    }
    return result;
}

void Project::move_clips(const std::vector<ClipMove>& moves) {
    std::vector<const ClipMove*> kept;
    IdSet moved;
    for (const auto& m : moves) {
        if (clips.contains(m.clip_id) && clip_is_locked(m.clip_id)) continue;
        kept.push_back(&m);
        moved.insert(m.clip_id);
    }
    const auto main = main_track_id();
    std::map<std::string, double> old_main_starts;
    if (main)
        for (const ClipMove* m : kept)
            if (auto it = clips.find(m->clip_id);
                it != clips.end() && it->second.track_id() == *main)
                old_main_starts.try_emplace(m->clip_id, it->second.start());

    for (const ClipMove* m : kept) {
        auto it = clips.find(m->clip_id);
        if (it == clips.end()) continue;
        Clip& clip = it->second;
        const Track* target = find_track(m->track_id);
        if (target != nullptr && !target->locked) {
            const auto kinds = track_kinds_for_clip(clip);
            if (std::find(kinds.begin(), kinds.end(), target->kind) != kinds.end())
                clip.set_track_id(m->track_id);
        }
        clip.base().start = std::max(snap(m->start), 0.0);
    }

    const bool magnet = settings.magnet_on();
    auto on_main = [&](const std::string& id) {
        auto it = clips.find(id);
        return main && it != clips.end() && it->second.track_id() == *main;
    };
    IdSet main_movers;
    if (magnet)
        for (const auto& id : moved)
            if (on_main(id)) main_movers.insert(id);

    for (const ClipMove* m : kept) {
        auto it = clips.find(m->clip_id);
        if (it == clips.end()) continue;
        if (magnet && on_main(m->clip_id)) continue;
        // Linked to a clip dragged along the main track: handled with the companions below.
        const auto group = with_linked_clips(std::vector<std::string>{m->clip_id});
        if (std::any_of(group.begin(), group.end(), [&](const std::string& id) {
                return id != m->clip_id && main_movers.contains(id);
            }))
            continue;
        const Clip& clip = it->second;
        clear_range(clip.track_id(), moved, clip.start(), clip.end());
    }
    if (!magnet || !main) return;

    const auto lineup = clips_on_track(*main);
    std::vector<std::string> main_moved;
    for (const auto& id : lineup)
        if (moved.contains(id)) main_moved.push_back(id);

    bool opened = false;
    if (!main_moved.empty() &&
        std::all_of(main_moved.begin(), main_moved.end(),
                    [&](const std::string& id) { return old_main_starts.contains(id); })) {
        const std::string* anchor = &main_moved.front();
        for (const auto& id : main_moved)
            if (total_less(old_main_starts.at(id), old_main_starts.at(*anchor))) anchor = &id;
        const double anchor_old = old_main_starts.at(*anchor);
        const double delta = clips.at(*anchor).start() - anchor_old;
        const bool one_block = std::all_of(main_moved.begin(), main_moved.end(), [&](auto& id) {
            return std::abs(clips.at(id).start() - old_main_starts.at(id) - delta) <= time_epsilon;
        });
        if (delta >= opening_drag && one_block) {
            auto key = [&](const std::string& id) {
                auto old = old_main_starts.find(id);
                return old != old_main_starts.end() ? old->second : clips.at(id).start();
            };
            auto by_old = lineup;
            std::stable_sort(by_old.begin(), by_old.end(), [&](const auto& a, const auto& b) {
                return total_less(key(a), key(b));
            });
            if (main_track_order(lineup, moved, old_main_starts) == by_old) {
                IdSet followers;
                for (const auto& id : lineup)
                    if (!moved.contains(id) && clips.at(id).start() >= anchor_old - time_epsilon)
                        followers.insert(id);
                // A main-track clip before the block stays, even when it is linked to a
                // follower: pushed along untested it would land on its neighbour.
                std::vector<PendingStart> shifted;
                for (const auto& id : with_linked_clips(followers))
                    if (followers.contains(id) || clips.at(id).track_id() != *main)
                        shifted.push_back({id, clips.at(id).start() + delta});
                apply_clip_starts(*main, shifted, true);
                // The space in front of the dragged block stays: the magnet would close it.
                settings.magnetic = false;
                opened = true;
            }
        }
    }
    if (!opened && !main_moved.empty())
        pack_clips(main_track_order(lineup, moved, old_main_starts), &moved);

    // The companions spare one another, and nothing else: packing may have carried them
    // past the places they were dragged to, over clips that stand still or moved less.
    IdSet spared;
    for (const auto& mover : main_movers)
        if (clips.contains(mover)) spared.merge(with_linked_clips(std::vector<std::string>{mover}));
    for (const auto& mover : main_movers) {
        if (!clips.contains(mover)) continue;
        for (const auto& id : with_linked_clips(std::vector<std::string>{mover})) {
            if (id == mover) continue;
            auto it = clips.find(id);
            if (it == clips.end() || it->second.track_id() == *main) continue;
            const Track* track = find_track(it->second.track_id());
            // Titles overwrite too: a title dragged along with its shot must not end up
            // lying over the next title.
            if (track == nullptr || track->locked) continue;
            clear_range(track->id, spared, it->second.start(), it->second.end());
        }
    }
}

}  // namespace tavelin::core
