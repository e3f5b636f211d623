#pragma once
// The key graph's five settings and their value ranges, and the point drag the view keeps.
#include <array>
#include <string>

#include "brevel/snapshot.h"

namespace tavelin::app {

struct KeyGraphRow {
    const char* key;
    const char* label;
    double minimum;
    double maximum;
};
// "scale", "x", "y", "rotation", "opacity", in that order.
const std::array<KeyGraphRow, 5>& key_graph_rows();

// A point of the graph held down: the clip, the project as it was at the press, the keyframe
// list and the time of the keyframe being dragged.
struct KeyGraphDrag {
    std::string clip_id;
    ProjectSnapshot snapshot;
    std::string property;
    double time = 0.0;
};

}  // namespace tavelin::app
