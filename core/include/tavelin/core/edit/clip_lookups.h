#pragma once
// Small lookups that several edit commands share: the nearest of several times, clips moved
// in time as copies, and a clip's place in the track list.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

// The candidates of nearest_time, visited in this order: values, the start and then the end
// of each listed clip, more values, and last the single value.
struct TimeCandidates {
    std::vector<double> values;
    // Ids of clips that are in the project.
    std::vector<std::string> clip_ids;
    std::vector<double> more_values;
    std::optional<double> last;
};

// The candidate nearest target; a later candidate wins only when strictly nearer, so of
// equally near ones the first visited stays. Without any candidate, fallback.
double nearest_time(const Project& project, double target, const TimeCandidates& candidates,
                    double fallback);

// Full copies of the clips in their order, each starting offset seconds earlier (which may be
// below 0).
std::vector<Clip> shifted_clip_copies(const std::vector<Clip>& clips, double offset);

// The index of the first track whose id is the clip's track; none when it is not there.
std::optional<std::size_t> clip_track_index(const std::vector<Track>& tracks, const Clip& clip);

}  // namespace tavelin::core
