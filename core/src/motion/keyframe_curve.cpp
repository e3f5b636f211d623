/*
 * Evaluates a keyframe curve at a time and lists a clip's distinct keyframe times. The points
 * passed in must already be sorted by time; the curve stays flat outside them.
 */
#include "tavelin/core/motion/keyframe_curve.h"

#include <algorithm>
#include <array>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/edit/motion_helpers.h"
#include "tavelin/core/project/clip.h"

namespace tavelin::core {

std::optional<double> keyframe_value_at(std::span<const KeyPoint> p, double t) {
    if (p.empty()) return std::nullopt;
    if (t <= p.front().time) return p.front().value;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const KeyPoint& a = p[i];
        const KeyPoint& b = p[i + 1];
        if (!(t <= b.time)) continue;
        const double e = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0;
        // The left point decides the shape of the segment. The smooth form starts and ends at zero
        // slope: e = 0.25 gives about 0.156.
        const double w = a.linear ? e : (3 - 2 * e) * e * e;
        return a.value + (b.value - a.value) * w;
    }
    // After the last keyframe, or t not a number.
    return p.back().value;
}

std::vector<double> keyframe_times(const Clip& clip) {
    static const std::vector<std::string> names{"x", "y", "scale", "rotation", "opacity", "volume"};
    std::vector<double> all = collect_keyframe_times(clip, names);
    std::sort(all.begin(), all.end(), total_less);
    std::vector<double> kept;
    // Each time is compared with the last one kept, not with its direct neighbour.
    for (double t : all)
        if (kept.empty() || !(t - kept.back() < keyframe_same_place)) kept.push_back(t);
    return kept;
}

}  // namespace tavelin::core
