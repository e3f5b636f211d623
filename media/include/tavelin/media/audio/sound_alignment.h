#pragma once
// Lining up recordings of one event by their sound, and the camera cuts that follow whoever
// speaks.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "tavelin/media/av_result.h"

namespace tavelin::media {

// RMS of the mono sound over every 10 ms, ending at the last non-zero level. A raised stop
// ends the reading with AVERROR_EXIT at its next block.
AvResult<std::vector<float>> sound_level_track(const std::string& path,
                                               const std::atomic<bool>* stop = nullptr);

// Seconds by which the second recording starts after the first (negative: before), by
// phase-transform cross-correlation of their first 10 minutes; 0 when either is silent.
// The stop as above.
AvResult<double> align_by_sound(const std::string& first, const std::string& second,
                                const std::atomic<bool>* stop = nullptr);

// From `index` on (a level track index), show `camera`.
struct CameraCut {
    std::uint64_t index = 0;
    std::uint64_t camera = 0;
    bool operator==(const CameraCut&) const = default;
};

// Follows the loudest camera by a smoothed, normalised level; shots shorter than
// `shortest_shot` seconds are dropped, except the first. Never fails.
std::vector<CameraCut> who_talks_when(const std::vector<std::vector<float>>& tracks,
                                      double shortest_shot);

}  // namespace tavelin::media
