#pragma once
// The points of the inspector's two small curves, as fractions of the graph's box: horizontal
// 0 at the clip's start and 1 at its end, vertical 0 at the bottom and 1 at the top.
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/project/clip.h"

namespace tavelin::app {

struct GraphPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const GraphPoint&) const = default;
};

// The clip's speed at 41 even steps on a log scale: 0.2× at the bottom, 1× in the middle, 5×
// at the top. The speeds lie evenly over the clip; none is normal speed throughout.
std::vector<GraphPoint> speed_ramp_graph_points(const std::vector<double>& speeds);
// The property's value at 65 even steps over duration seconds, within low .. high.
std::vector<GraphPoint> key_graph_points(const core::Clip& clip, std::string_view property,
                                         double duration, std::pair<double, double> range);

}  // namespace tavelin::app
