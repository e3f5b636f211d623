#include "brevel/layer_placement.h"

#include <algorithm>

#include "tavelin/media/frame_plan.h"

namespace tavelin::app {

LayerPlacement layer_placement_at(const media::RenderLayer& layer, double t) {
    LayerPlacement p;
    if (layer.transition) p.motion = media::transition_state_at(*layer.transition, t);
    p.reveal = media::reveal_rect(p.motion);
    const media::ClipView view = media::clip_view_at(layer, t);
    p.x = view.x + p.motion.dx;
    p.y = view.y + p.motion.dy;
    p.scale = view.scale * p.motion.zoom;
    p.motion_opacity = p.motion.fade;
    p.opacity = view.opacity * p.motion.fade;
    return p;
}

std::vector<std::array<float, 4>> frame_bands_outside(std::array<float, 4> box, float W, float H) {
    const float x0 = std::min(W, std::max(0.0f, box[0]));
    const float y0 = std::min(H, std::max(0.0f, box[1]));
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
