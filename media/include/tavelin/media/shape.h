#pragma once
// Crop, rotation, the camera-bubble cut and the cursor spotlight of the compositor.
#include <cstdint>
#include <optional>
#include <span>

#include "tavelin/core/project/transform.h"
#include "tavelin/core/records/bubble.h"
#include "tavelin/media/frame.h"

namespace tavelin::media {

// Fractions of the picture cut away on each side (0 = nothing cut).
using core::Crop;

struct CropRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    bool operator==(const CropRect&) const = default;
};

// The kept rectangle of a width x height picture (both at least 1); w and h are at least 1.
CropRect crop_rect(std::uint32_t width, std::uint32_t height, const Crop& crop);

// Rows y..y+h-1 and columns x..x+w-1 of the frame. A rectangle reaching past the picture is cut
// to the part inside it, so the result may be smaller than w x h, or empty.
BgraFrame crop_to_rect(const BgraFrame& frame, const CropRect& rect);

// The crop applied, or a plain copy when nothing is cut.
BgraFrame crop_frame(const BgraFrame& frame, const Crop& crop);

// Turned clockwise about its centre into its bounding box, transparent outside; a copy for
// angles within 0.01 degree of a whole turn, angles that are not finite and results above
// 512 MiB.
BgraFrame rotate_frame(const BgraFrame& frame, double degrees);

// The camera bubble's shape as the clip record keeps it.
using BubbleShape = core::Bubble::Shape;

struct BubbleGeometry {
    double radius = 0.0;
    double rim = 0.0;
    double shadow_softness = 0.0;
    double shadow_drop = 0.0;
    double cx = 0.0;
    double cy = 0.0;
};

// The bubble's size, rim and shadow for a clip picture of cw x ch pixels.
BubbleGeometry bubble_geometry(std::uint32_t cw, std::uint32_t ch);

// One row of the bubble cut: the picture inside the shape with a white rim, a half-opaque
// shadow below it and transparency elsewhere. `shape` is a circle or a rounded square.
void rounded_shape_mask_row(std::span<std::uint8_t> row, std::uint32_t y, std::uint32_t ox,
                            std::uint32_t oy, double cx, double cy, BubbleShape shape,
                            double radius, double rim, double softness, double drop);

// Cuts a camera picture to its bubble; (ox, oy) place the frame in the clip's cw x ch picture.
void cut_bubble_shape(BgraFrame& frame, std::uint32_t ox, std::uint32_t oy, std::uint32_t cw,
                      std::uint32_t ch, std::optional<BubbleShape> bubble);

// Darkens row y by strength s outside radius r of (cx, cy), fading in over 0.6 r.
void spotlight_row(std::span<std::uint8_t> row, std::uint32_t y, double cx, double cy, double s,
                   double r);

}  // namespace tavelin::media
