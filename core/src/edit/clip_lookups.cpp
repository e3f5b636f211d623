/*
 * Read-only lookups over clips and tracks: the candidate time nearest a target, copies of clips
 * moved in time, and the position of a clip's track.
 */
#include "tavelin/core/edit/clip_lookups.h"

#include <cmath>

namespace tavelin::core {

double nearest_time(const Project& project, double target, const TimeCandidates& candidates,
                    double fallback) {
    std::optional<double> best;
    double distance = INFINITY;
    auto consider = [&](double t) {
        const double d = std::abs(t - target);
        // Strictly less, so on a tie the candidate considered first wins: for target 5, 4 followed
        // by 6 gives 4.
        if (!best || d < distance) {
            best = t;
            distance = d;
        }
    };
    for (double t : candidates.values) consider(t);
    for (const auto& id : candidates.clip_ids) {
        const Clip& c = project.clips.at(id);
        consider(c.start());
        consider(c.end());
    }
    for (double t : candidates.more_values) consider(t);
    if (candidates.last) consider(*candidates.last);
    return best.value_or(fallback);
}

std::vector<Clip> shifted_clip_copies(const std::vector<Clip>& clips, double offset) {
    std::vector<Clip> out = clips;
    // Only the copies move: an offset of 3 takes a start of 5 to 2.
    for (Clip& c : out) c.base().start -= offset;
    return out;
}

std::optional<std::size_t> clip_track_index(const std::vector<Track>& tracks, const Clip& clip) {
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].id == clip.track_id()) return i;
    return std::nullopt;
}

}  // namespace tavelin::core
