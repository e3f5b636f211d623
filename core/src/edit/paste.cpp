/*
 * Copies clips into the project at a given time under fresh ids, keeping the spacing between them.
 * Duplicating gathers the given clips and their linked ones, works out a time behind them and
 * hands the copies to the paste, which does the inserting. Both measure the group from its
 * earliest start to its latest end. The paste finishes by running the magnet over the result.
 */
#include <algorithm>
#include <limits>
#include <map>

#include "tavelin/core/edit/collections.h"
#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

std::vector<std::string> Project::paste_clips(const std::vector<Clip>& pasted, double time) {
    std::vector<std::string> placed;
    if (pasted.empty()) return placed;
    double first = std::numeric_limits<double>::infinity();
    double last = 0.0;
    for (const auto& c : pasted) {
        first = std::min(first, c.start());
        last = std::max(last, c.end());
    }
    const double length = last - first;
    const double at = snap(std::max(time, 0.0));

    // On the magnetic main track a paste inserts rather than overwrites: room as long as the whole
    // group is opened first, and the loop below then skips clearing there.
    if (settings.magnet_on()) {
        const auto main = main_track_id();
        const auto track_ids = track_ids_of(pasted);
        if (main && std::find(track_ids.begin(), track_ids.end(), *main) != track_ids.end())
            open_track_gap(*main, at, length);
    }

    // One new link per old link within this paste.
    std::map<std::string, std::string> new_links;
    for (const auto& source : pasted) {
        Clip copy = source;
        copy.set_id(new_id());
        // The earliest clip lands on the snapped time and the rest keep their distance: starts of
        // 4 and 6 pasted at 10 become 10 and 12.
        copy.base().start = source.start() - first + at;
        if (const auto& link = source.link_id()) {
            auto [entry, fresh] = new_links.try_emplace(*link);
            if (fresh) entry->second = new_id();
            copy.set_link_id(entry->second);
        }
        const Track* track = find_track(copy.track_id());
        // If the clip's own track no longer exists, the copy goes to the first track of its
        // preferred kind; with no such track it is left out and its id is not returned.
        if (!track) {
            const TrackKind kind = track_kinds_for_clip(copy).front();
            auto top = std::find_if(tracks.begin(), tracks.end(),
                                    [&](const Track& t) { return t.kind == kind; });
            if (top == tracks.end()) continue;
            track = &*top;
            copy.set_track_id(track->id);
        }
        if (track->locked) continue;
        if (!is_magnetic_main_track(track->id))
            clear_range(track->id, {}, copy.start(), copy.end());
        const std::string id = copy.id();
        clips[id] = std::move(copy);
        placed.push_back(id);
    }
    apply_magnet();
    return placed;
}

std::vector<std::string> Project::duplicate_clips(const std::vector<std::string>& ids) {
    std::vector<Clip> copies;
    for (const auto& id : with_linked_clips(ids)) {
        auto it = clips.find(id);
        if (it == clips.end()) continue;
        // A copy on a locked track would be left out by the paste anyway.
        copies.push_back(it->second);
    }
    if (copies.empty()) return {};
    double first = std::numeric_limits<double>::infinity();
    double last = 0.0;
    for (const auto& c : copies) {
        first = std::min(first, c.start());
        last = std::max(last, c.end());
    }
    const auto main = main_track_id();
    if (settings.magnet_on() && main &&
        std::any_of(copies.begin(), copies.end(),
                    [&](const Clip& c) { return c.track_id() == *main; }))
        return paste_clips(copies, last);

    // Tries the end of the group, then each later clip end on the tracks involved. Copies of a
    // clip at 2 to 5, with others at 5 to 8 and 9 to 12, fail at 5 and at 8 and land at 12. The
    // latest end fits, as nothing on those tracks reaches beyond it.
    std::vector<double> candidates{last};
    for (const auto& c : copies)
        for (const auto& other : clips_on_track(c.track_id())) {
            const double end = clips.at(other).end();
            if (end > last) candidates.push_back(end);
        }
    std::stable_sort(candidates.begin(), candidates.end(), total_less);
    auto fits = [&](double u) {
        for (const auto& c : copies) {
            const double s = c.start() - first + u;
            const double e = c.end() - first + u;
            for (const auto& other : clips_on_track(c.track_id())) {
                const Clip& o = clips.at(other);
                if (o.end() > s + time_epsilon && o.start() < e - time_epsilon) return false;
            }
        }
        return true;
    };
    double u = last;
    for (double candidate : candidates)
        if (fits(candidate)) {
            u = candidate;
            break;
        }
    return paste_clips(copies, u);
}

}  // namespace tavelin::core
