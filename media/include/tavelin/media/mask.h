#pragma once
// Masks on a clip's picture: the coverage of a mask's shape, the colour mask that keeps colour
// changes inside the shape, and the mask effects, chroma key and person map.
#include <chrono>
#include <cstdint>
#include <functional>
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
// Without a usable model the map covers every pixel.
std::optional<std::vector<std::uint8_t>> person_mask(const BgraFrame& frame, core::MaskShape shape,
                                                     float feather, float width_px);

// A clip's last person map, kept by the preview so segmentation runs a few times a second.
struct PersonMaskCache {
    std::chrono::steady_clock::time_point stamp{};
    std::optional<std::vector<std::uint8_t>> map;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

using MaskClock = std::function<std::chrono::steady_clock::time_point()>;

// The cached person map for `frame`, remade when older than 130 ms or made for another size.
// The clock is a parameter so the age can be checked without waiting.
std::vector<std::uint8_t> cached_person_map(PersonMaskCache& cache, const BgraFrame& frame,
                                            float feather, float width_px,
                                            const MaskClock& clock = {});

// Keeps the colour work done since `clean` was copied only where the mask covers the picture.
// (ox, oy) place the picture in the layer's cw x ch kept rectangle, so a picture cut at the
// frame's edge keeps its mask in place.
void apply_colour_mask(BgraFrame& picture, const BgraFrame& clean, const core::Mask& mask,
                       std::uint32_t ox, std::uint32_t oy, std::uint32_t cw, std::uint32_t ch);

// Hides, blurs or pixelates inside or outside the mask; colour masks are apply_colour_mask's.
void apply_mask(BgraFrame& frame, const core::Mask& mask, std::uint32_t ox, std::uint32_t oy,
                std::uint32_t cw, std::uint32_t ch, PersonMaskCache* cache = nullptr);

// The frame's copy with every block of a g-pixel grid anchored at the picture's origin filled
// with its mean inside the frame.
BgraFrame pixelate_blocks(const BgraFrame& frame, std::uint64_t g, std::uint32_t ox,
                          std::uint32_t oy);

// Makes the pixels near the key colour transparent and takes the key's tint out of its edge.
void chroma_key(BgraFrame& frame, const core::ChromaKey& key);

// A key from a clearly coloured border of a small picture of the clip; none otherwise.
std::optional<core::ChromaKey> guess_key_color(const BgraFrame& frame);

}  // namespace tavelin::media
