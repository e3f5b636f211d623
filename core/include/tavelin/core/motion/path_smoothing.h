#pragma once
// A jittery followed path (a face, a tracked point) turned into a few calm linear position
// keyframes: a virtual camera operator with a dead zone and speed and acceleration limits
// drives over the median-cleaned targets, and the result is thinned.
#include <utility>
#include <vector>

#include "tavelin/core/project/keyframe.h"

namespace tavelin::core {

struct PathSample {
    double t = 0.0;
    // Where the subject is along the axis, 0..1 across the picture.
    double p = 0.0;
};

// One axis: the clip's x (or y) keyframes that keep the subject centred, every one linear.
// Samples with a time or place that is not a number are dropped, the rest taken in time order;
// nothing comes back for a path spanning more than a day.
std::vector<KeyPoint> smooth_track(std::vector<PathSample> samples, double scale);

// Ramer–Douglas–Peucker thinning with a vertical tolerance of 0.002.
std::vector<std::pair<double, double>> simplify_path(
    const std::vector<std::pair<double, double>>& points);

}  // namespace tavelin::core
