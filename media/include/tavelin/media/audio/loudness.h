#pragma once
// Integrated loudness of a stretch of a file's sound, gated as ITU-R BS.1770 asks.
#include <optional>
#include <string>

#include "tavelin/media/av_result.h"

namespace tavelin::media {

// LUFS of [max(start, 0), end); none when nothing passes the gates (silence, under 400 ms).
// Blocking; only a failing decoder is an error.
AvResult<std::optional<double>> measure_loudness(const std::string& path, double start, double end);

}  // namespace tavelin::media
