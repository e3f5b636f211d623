#pragma once
// The shaded bands around a box on the stage.
#include <array>
#include <vector>

namespace tavelin::app {

// The non-empty parts of the W x H area outside the box [x0, y0, x1, y1], the box first
// clamped into the area: top, bottom, left and right, each [x0, y0, x1, y1].
std::vector<std::array<float, 4>> frame_bands_outside(std::array<float, 4> box, float W, float H);

}  // namespace tavelin::app
