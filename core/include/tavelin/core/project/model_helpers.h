#pragma once
// Small helpers the edit operations and the motion code call in the middle of their work.
#include <map>
#include <string>
#include <vector>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/keyframe.h"
#include "tavelin/core/project/settings.h"

namespace tavelin::core {

struct Span {
    double start = 0.0;
    double end = 0.0;
};

using ClipMap = std::map<std::string, Clip>;

// Half a frame in seconds, from the effective frame rate.
inline double half_frame(const Settings& settings) {
    return 1.0 / settings.effective_fps() * 0.5;
}

// The earliest start of the remaining clips that overlap a removed span by more than half a
// frame; +infinity when none does, or when the track is missing or a text track.
double earliest_overlapping_start(const ClipMap& clips, std::vector<std::string> remaining_ids,
                                  const std::vector<Span>& removed, double half_frame,
                                  bool track_counts);

// The ids whose clip starts at or after t less half a frame (opening a gap).
std::vector<std::string> ids_starting_from_half_frame(const ClipMap& clips,
                                                      std::vector<std::string> ids, double t,
                                                      double half_frame);
// The ids whose clip starts at or after t less 1e-6 s (closing a gap).
std::vector<std::string> ids_starting_from_gap(const ClipMap& clips, std::vector<std::string> ids,
                                               double t);

std::vector<std::string> clip_ids_of(const std::vector<const Clip*>& clips);

// [asset id, start, end]; a time that is not finite becomes null.
Json hidden_caption_word_value(const std::string& asset_id, double src_start, double src_end);

// One linear point per time: c1(t) + c2(t) - base, an empty curve counting as base.
std::vector<KeyPoint> combine_motion_keyframes(const std::vector<double>& times,
                                               const std::vector<KeyPoint>& first,
                                               const std::vector<KeyPoint>& second, double base);

}  // namespace tavelin::core
