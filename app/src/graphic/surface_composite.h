#pragma once
// A graphic's own premultiplied BGRA surface laid over the frame: turned by an angle about a
// pivot on the surface, scaled, placed with the pivot at an anchor of the frame and faded. A
// turned or scaled surface is sampled bilinearly; one that is neither and sits on whole pixels
// is blended straight.
#include <cstdint>
#include <span>

#include "graphic/line_shape.h"

namespace tavelin::app {

struct PlacedSurface {
    std::span<const std::uint8_t> pixels;  // width × height × 4, rows without padding
    std::uint32_t width = 0, height = 0;
    CurvePoint pivot;
    float angle = 0;  // radians, clockwise on the frame
};

void composite_surface(std::span<std::uint8_t> frame, std::uint32_t W, std::uint32_t H,
                       const PlacedSurface& surface, CurvePoint anchor, float scale, float opacity);

}  // namespace tavelin::app
