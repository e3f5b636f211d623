#pragma once
// Masks on a clip's picture: the coverage of a mask's shape, the colour mask that keeps colour
// changes inside the shape, and the mask effects, chroma key and person map.
#include <cstdint>
#include <optional>
#include <vector>

#include "tavelin/core/records/chroma_key.h"
#include "tavelin/core/records/mask.h"
#include "tavelin/media/frame.h"

namespace tavelin::media {

// How much of the point (u, v) (fractions of the picture) lies inside the mask, after invert;
// aspect is the picture's width over its height. The person shape covers everything here.
float mask_coverage(const core::Mask& mask, float u, float v, float aspect);

// One coverage byte per pixel from person segmentation; none unless the shape is person.
std::optional<std::vector<std::uint8_t>> person_mask(const BgraFrame& frame, core::MaskShape shape,
                                                     float feather, float width_px);

// Keeps the colour work done since `clean` was copied only where the mask covers the picture.
// (ox, oy) place the picture in the layer's cw x ch kept rectangle, so a picture cut at the
// frame's edge keeps its mask in place.
void apply_colour_mask(BgraFrame& picture, const BgraFrame& clean, const core::Mask& mask,
                       std::uint32_t ox, std::uint32_t oy, std::uint32_t cw, std::uint32_t ch);

// Hides, blurs or pixelates inside or outside the mask; colour masks are apply_colour_mask's.
void apply_mask(BgraFrame& frame, const core::Mask& mask, std::uint32_t ox, std::uint32_t oy,
                std::uint32_t cw, std::uint32_t ch);

// Makes the pixels near the key colour transparent.
void chroma_key(BgraFrame& frame, const core::ChromaKey& key);

}  // namespace tavelin::media
