#pragma once
// The per-pixel look renderer, reachable on its own so that its bytes can be compared with
// the table path that replaces it for byte-wise looks.
#include <cstdint>

#include "tavelin/core/records/look.h"
#include "tavelin/media/frame.h"

namespace tavelin::media::detail {

void look_kernel(BgraFrame& frame, const core::Look& look, std::uint32_t x0, std::uint32_t y0,
                 std::uint32_t full_width, std::uint32_t full_height);

// How much a colour is skin (0..1): skin keeps most of its colour against the film looks'
// shadow tint.
float film_skin_weight(float r, float g, float b);

}  // namespace tavelin::media::detail
