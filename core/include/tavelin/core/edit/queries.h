#pragma once
// Per-clip flags read from open keys, the source offset of a media clip, and the frame rate
// a measured rate stands for.
#include <cstdint>
#include <optional>
#include <string>

#include "tavelin/core/project/clip.h"

namespace tavelin::core {

// Only a JSON true counts.
bool is_freeze_frame(const Clip& clip);
bool is_flipped_h(const Clip& clip);
// "blend" when it holds a text other than "normal".
std::optional<std::string> blend_mode(const Clip& clip);

// Offset from sourceIn shown at clip-local time x; not clamped, not mirrored.
double source_offset_at(const MediaClip& clip, double x);

// 23.976 → 24, 29.97 → 30; other rates rounded and held within 12..60.
std::uint32_t snap_frame_rate(double rate);

}  // namespace tavelin::core
