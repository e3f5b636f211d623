#pragma once
// What the encoders take of a project's frame: a whole frame rate of 12 to 60 and even frame
// sides of 16 to 8192.
#include <cstdint>

#include "tavelin/core/project/settings.h"

namespace tavelin::core {

inline constexpr std::uint32_t kMinFrameRate = 12, kMaxFrameRate = 60;
inline constexpr std::uint32_t kMinFrameSide = 16, kMaxFrameSide = 8192;

// Brings a frame rate or a custom frame size outside those bounds to the nearest inside them
// (a rate of 0 to 30, as it is timed); whether anything changed. Nothing else is touched.
bool fit_frame_settings(Settings& settings);

}  // namespace tavelin::core
