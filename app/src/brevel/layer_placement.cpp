/*
 * Cuts the surroundings of a box into bands that never overlap: top and bottom take the full
 * width, left and right only the box's height.
 */
#include "brevel/layer_placement.h"

#include <algorithm>

namespace tavelin::app {

std::vector<std::array<float, 4>> frame_bands_outside(std::array<float, 4> box, float W, float H) {
    const float x0 = std::min(W, std::max(0.0f, box[0]));
    const float y0 = std::min(H, std::max(0.0f, box[1]));
    // Clamping from x0 turns an inverted box into an empty one.
    const float x1 = std::min(W, std::max(x0, box[2]));
    const float y1 = std::min(H, std::max(y0, box[3]));
    std::vector<std::array<float, 4>> out;
    for (const std::array<float, 4>& band :
         {std::array{0.0f, 0.0f, W, y0}, std::array{0.0f, y1, W, H}, std::array{0.0f, y0, x0, y1},
          std::array{x1, y0, W, y1}})
        if (band[0] < band[2] && band[1] < band[3]) out.push_back(band);
    return out;
}

}  // namespace tavelin::app
