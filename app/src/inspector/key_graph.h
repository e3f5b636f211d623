#pragma once
// The key graph section of the Video tab and its canvas.
#include <vector>

#include "brevel/brevel.h"
#include "inspector/keygraph.h"
#include "ui/painter.h"

namespace tavelin::app {

// What the graph draws, as fractions of its box (0 at the left and at the bottom): the
// evaluated curve over 65 samples, the keyframes, the playhead.
struct KeyGraphPicture {
    std::vector<ui::Point> curve;
    std::vector<ui::Point> points;
    float playhead = 0.0f;
};
KeyGraphPicture key_graph_picture(const Brevel& view, const core::Clip& clip);
void key_graph_painter(ui::Rect bounds, const KeyGraphPicture& picture, ui::Painter& painter);

// The graph's layout step: the bounds its presses and drags measure against.
void store_key_graph_bounds(Brevel& view, ui::Rect bounds);

// The property chips, the graph, the between-keyframes chips and the help line for the
// selected media clip (a copy of it in clip).
ui::Box key_graph_section(Brevel& view, const core::Clip& clip, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
