#pragma once
// Where a plan layer shows on the stage at a time, and the shaded bands around a box there.
#include <array>
#include <vector>

#include "tavelin/media/render_layer.h"
#include "tavelin/media/transition.h"

namespace tavelin::app {

// Where a layer shows at timeline time t: its own place moved, scaled and faded by its
// transition as the export draws it. x and y are fractions of the frame.
struct LayerPlacement {
    media::TransitionState motion;
    media::RevealRect reveal;
    double x = 0.5;
    double y = 0.5;
    double scale = 1.0;
    float opacity = 1.0f;
    float motion_opacity = 1.0f;  // the transition's share of the opacity
};
LayerPlacement layer_placement_at(const media::RenderLayer& layer, double t);

// The non-empty parts of the W x H area outside the box [x0, y0, x1, y1], the box first
// clamped into the area: top, bottom, left and right, each [x0, y0, x1, y1].
std::vector<std::array<float, 4>> frame_bands_outside(std::array<float, 4> box, float W, float H);

}  // namespace tavelin::app
