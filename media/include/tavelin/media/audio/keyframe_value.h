#pragma once
// The value a list of keyframes gives at a time: linear or smoothstep between neighbours,
// held flat before the first and after the last.
#include <optional>
#include <span>

namespace tavelin::media {

struct KeyframePoint {
    double time = 0.0;
    double value = 0.0;
    bool linear = false;  // how the value moves from this keyframe to the next
};

// None for an empty list. Keyframes are taken as sorted by time.
std::optional<double> keyframe_value_at(std::span<const KeyframePoint> keyframes, double time);

}  // namespace tavelin::media
