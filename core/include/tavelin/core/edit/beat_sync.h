#pragma once
// Beat markers (markers carrying the open key "beat") and cutting the main track to them.
#include <cstddef>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

// Replaces the beat markers with one per time, on the frame grid, labelled "Beat" in
// "#ffb020", and sorts the whole marker list by time (stable).
void set_beat_markers(Project& project, const std::vector<double>& times);
void clear_beat_markers(Project& project);
// The beat markers' times, ascending.
std::vector<double> beat_times(const Project& project);
// Lays the main track's clips end to end from its first clip, each media clip ending on the
// every-n-th beat nearest its end that its source allows; linked clips follow, then the
// magnet packs the track. The number of media clips moved or re-timed; with no beat after
// the first start, 0 and nothing changes.
std::size_t sync_to_beats(Project& project, std::size_t n);

}  // namespace tavelin::core
