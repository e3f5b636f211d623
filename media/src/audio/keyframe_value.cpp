/*
 * Reads a keyframed value at a given time, holding the first and last values outside the
 * keyframes, which must be sorted by time.
 */
#include "tavelin/media/audio/keyframe_value.h"

#include <algorithm>

namespace tavelin::media {

std::optional<double> keyframe_value_at(std::span<const KeyframePoint> keyframes, double time) {
    if (keyframes.empty()) return std::nullopt;
    if (time <= keyframes.front().time) return keyframes.front().value;
    if (time > keyframes.back().time) return keyframes.back().value;
    // The first keyframe was ruled out above, so next - 1 exists.
    auto next = std::find_if(keyframes.begin(), keyframes.end(),
                             [time](const KeyframePoint& k) { return k.time >= time; });
    const KeyframePoint& b = *next;
    const KeyframePoint& a = *(next - 1);
    const double e = b.time == a.time ? 1.0 : (time - a.time) / (b.time - a.time);
    // The eased curve is flat at both ends: a quarter of the way gives 2.5 × 0.0625 = 0.156.
    const double shape = a.linear ? e : (3.0 - 2.0 * e) * e * e;
    return a.value + (b.value - a.value) * shape;
}

}  // namespace tavelin::media
