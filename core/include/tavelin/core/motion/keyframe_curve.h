#pragma once
// The one keyframe evaluator: the preview, the export and the sound mix all call it. Points
// are taken in list order (callers pass the sorted lists the clip gives them); a linear point
// starts a straight stretch, the others ease with the smooth step (3 - 2e)e².
#include <optional>
#include <span>
#include <vector>

#include "tavelin/core/project/keyframe.h"

namespace tavelin::core {

class Clip;

// Two keyframe times closer than this are at the same place.
inline constexpr double keyframe_same_place = 1.0 / 60.0;

// None for an empty list; never allocates.
std::optional<double> keyframe_value_at(std::span<const KeyPoint> points, double t);

// The clip's keyframe marks: the times of the five transform names and "volume", ascending,
// each at least 1/60 s after the previous kept one.
std::vector<double> keyframe_times(const Clip& clip);

}  // namespace tavelin::core
