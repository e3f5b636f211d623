#pragma once
// The key graph's five settings and their value ranges, the point drag the view keeps, and
// the graph's commands.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "brevel/snapshot.h"

namespace tavelin::app {

class Brevel;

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

// The value range (minimum, maximum) of the key graph's row 0..4 for the selection.
std::pair<double, double> key_graph_range(const Brevel& view, std::size_t index);
// How the primary selected media clip moves between keyframes: 0 smooth, 1 steady, else
// hold. One edit; any other clip, or none, keeps no undo step.
void set_motion_between(Brevel& view, std::uint8_t mode);
// A press on the key graph: a point is grabbed, or a keyframe added there and grabbed; a
// double-click on a point removes it as one edit.
void apply_key_graph_change(Brevel& view, float x, float y, int click_count);
// A move with the button held while a point is grabbed; no undo step.
void drag_key_graph_point(Brevel& view, float x, float y);
// The press and the whole drag become one undo step when they changed anything.
void commit_key_graph_drag(Brevel& view);

}  // namespace tavelin::app
