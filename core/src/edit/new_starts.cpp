#include <algorithm>
#include <cmath>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

struct Entry {
    const std::string* id;
    double start;
    double end;
    bool moved;
};

// Ids of the moved clips that lie over another clip of the track by more than half a frame;
// in each such pair the moved clip loses, the later one when both moved.
IdSet overlapping_moves(const std::vector<const Clip*>& clips,
                        const std::map<std::string, double>& pending, double half) {
    std::vector<Entry> entries;
    entries.reserve(clips.size());
    for (const Clip* c : clips) {
        auto it = pending.find(c->id());
        const bool moved = it != pending.end();
        const double start = moved ? it->second : c->start();
        entries.push_back({&c->id(), start, start + c->duration(), moved});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (std::strong_order(a.start, b.start) != 0) return total_less(a.start, b.start);
        return total_less(a.end, b.end);
    });
    IdSet dropped;
    if (entries.empty()) return dropped;
    const Entry* previous = &entries.front();
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (previous->end - half > e.start && e.end > e.start + half) {
            if (e.moved)
                dropped.insert(*e.id);
            else if (previous->moved)
                dropped.insert(*previous->id);
        }
        if (e.end > previous->end) previous = &e;
    }
    return dropped;
}

}  // namespace

void Project::apply_clip_starts(std::string_view exempt_track,
                                const std::vector<PendingStart>& pairs, bool /*overlay*/) {
    std::vector<PendingStart> known;
    known.reserve(pairs.size());
    for (const auto& pair : pairs)
        if (clips.contains(pair.clip_id) && !clip_is_locked(pair.clip_id)) known.push_back(pair);
    std::map<std::string, double> pending;
    for (const auto& entry : moved_entries(known)) pending[entry.clip_id] = entry.start;

    const auto main = main_track_id();
    const bool magnet = settings.magnet_on();
    std::set<std::string> to_test;
    for (auto it = pending.begin(); it != pending.end();) {
        const std::string& track_id = clips.at(it->first).track_id();
        if (!exempt_track.empty() && track_id == exempt_track) {
            ++it;
            continue;
        }
        if (magnet && main && *main == track_id) {
            // The magnet keeps the main track in its packed places.
            it = pending.erase(it);
            continue;
        }
        // Every track is tested, titles and overlays too: a title carried along with the
        // main track must not land on the next title.
        if (find_track(track_id) != nullptr) to_test.insert(track_id);
        ++it;
    }

    const double half = 0.5 / fps();
    for (const auto& track_id : to_test) {
        const auto on_track = clips_of_track(track_id);
        while (true) {
            const IdSet dropped = overlapping_moves(on_track, pending, half);
            if (dropped.empty()) break;
            for (const auto& id : dropped) pending.erase(id);
        }
    }
    for (const auto& [id, start] : pending) clips.at(id).base().start = start;
}

}  // namespace tavelin::core
