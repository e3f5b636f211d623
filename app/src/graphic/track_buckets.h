#pragma once
// The project's clips sorted into their tracks by one walk over the clips, so that a frame
// costs one pass over the project however many tracks ask for their clips.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app {

// Slot i holds the kept clips of project.tracks[i], in the project's order. `keep` returns
// the pointer to store for a clip, or null to leave it out. Tracks sharing an id share one
// list, as a search by id would find.
template <class T, class Keep>
std::vector<std::vector<const T*>> clips_per_track(const core::Project& project, Keep keep) {
    const std::size_t n = project.tracks.size();
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(n);
    std::vector<std::size_t> slot(n);
    for (std::size_t i = 0; i < n; ++i)
        slot[i] = first.emplace(project.tracks[i].id, i).first->second;
    std::vector<std::vector<const T*>> out(n);
    // Neighbouring clips in the map mostly share a track: one comparison instead of a hash.
    std::string_view last_id;
    std::size_t last = n;
    for (const auto& [id, clip] : project.clips) {
        const T* kept = keep(clip);
        if (!kept) continue;
        const std::string_view track = clip.track_id();
        if (last == n || track != last_id) {
            const auto f = first.find(track);
            if (f == first.end()) continue;
            last_id = f->first;
            last = f->second;
        }
        out[last].push_back(kept);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (slot[i] != i) out[i] = out[slot[i]];
    return out;
}

// Sorts one track's clips by start, ties in their order; lists already in order (the usual
// case: ids are made in time order) are only checked.
template <class T, class Start>
void sort_by_start(std::vector<const T*>& clips, Start start) {
    std::vector<std::pair<double, const T*>> keyed;
    keyed.reserve(clips.size());
    for (const T* c : clips) keyed.emplace_back(start(*c), c);
    auto less = [](const auto& a, const auto& b) { return core::total_less(a.first, b.first); };
    if (std::is_sorted(keyed.begin(), keyed.end(), less)) return;
    std::stable_sort(keyed.begin(), keyed.end(), less);
    for (std::size_t i = 0; i < keyed.size(); ++i) clips[i] = keyed[i].second;
}

}  // namespace tavelin::app
