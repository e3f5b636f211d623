#pragma once
// The alignment's view of a recording: mono at 2000 Hz, its first 10 minutes, trailing zeros
// removed.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tavelin/media/av_result.h"

namespace tavelin::media::audio {

inline constexpr std::uint32_t kAlignRate = 2000;
inline constexpr std::size_t kAlignMostSamples = 1'200'000;

// A raised stop ends the reading with AVERROR_EXIT.
AvResult<std::vector<float>> read_mono_sound(const std::string& path,
                                             const std::atomic<bool>* stop = nullptr);

}  // namespace tavelin::media::audio
