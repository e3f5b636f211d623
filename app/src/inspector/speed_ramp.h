#pragma once
// The speed ramp: its chips, its graph and what the graph draws.
#include <vector>

#include "brevel/brevel.h"
#include "ui/painter.h"

namespace tavelin::app {

// What the ramp graph draws: each point as fractions of the graph (0 at the left and at the
// bottom), the speed between them, the normal-speed line's height and the playhead's place along
// the source.
struct RampGraphPicture {
    std::vector<ui::Point> points;
    // The speed over the whole clip, sampled.
    std::vector<ui::Point> curve;
    float normal = 0.5f;
    float playhead = 0.0f;
};
// Height on the graph of a speed, 0.2 at the bottom, 1 in the middle and 5 at the top.
double ramp_graph_height(double speed);
// The speed under a height on the graph, snapped to exactly 1 near normal speed and else to
// steps of 0.05.
double ramp_graph_speed(double height);
RampGraphPicture ramp_graph_picture(const core::MediaClip& clip, double playhead);
void paint_speed_ramp_graph(const RampGraphPicture& picture, ui::Rect bounds, ui::Painter& painter);
// The graph's layout step: the bounds its presses and drags measure against.
void store_ramp_graph_bounds(Brevel& view, ui::Rect bounds);

// "ramp-none" and the seven preset chips.
ui::Box render_speed_ramp_section(const core::MediaClip& clip, ui::Ctx<Brevel>& cx);
std::vector<ui::Box> speed_ramp_preset_chips(std::optional<std::string_view> current,
                                             ui::Ctx<Brevel>& cx);
// The texts, the reset button, the graph and its hint.
ui::Box speed_ramp_graph_block(Brevel& view, const core::MediaClip& clip, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
