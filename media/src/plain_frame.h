#pragma once
// What lets the export hand a decoded frame to the encoder untouched. Each rule is defined
// beside the code it has to agree with.
#include <cstdint>
#include <vector>

#include "tavelin/core/records/look.h"
#include "tavelin/media/compositor.h"
#include "tavelin/media/render_layer.h"

struct AVFrame;

namespace tavelin::media {

// The only item's decoded frame when composing it would give nothing but that frame converted:
// an opaque 8-bit 4:2:0 BT.709 picture of the canvas's size, in place, with nothing done to it.
// Null otherwise. Whatever the draw callback paints is the caller's to rule out.
const AVFrame* unchanged_decoded_frame(const std::vector<RenderLayer>& layers,
                                       const std::vector<LayerFrame>& items, double t,
                                       std::uint32_t width, std::uint32_t height);

// Whether scale_frame reads this frame as 8-bit 4:2:0 (YUV420P or NV12) in limited range with
// BT.709 coefficients and no tone mapping: the very inverse of the export's own conversion.
bool converts_as_bt709_video(const AVFrame* frame);

// Whether apply_look_region leaves every pixel as it is (film bars are drawn apart).
bool look_changes_nothing(const core::Look& look);

}  // namespace tavelin::media
