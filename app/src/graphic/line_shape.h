#pragma once
// Lines and arrows drawn by the program's own segment painter: a straight or bent line from a
// layer's place, dashed or solid, drawing itself on by the layer's accent reveal, with an open
// head once it is all but complete.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "tavelin/core/records/graphic.h"
#include "text/title_layer.h"

namespace tavelin::app {

struct CurvePoint {
    float x = 0, y = 0;
};

// n + 1 points of the quadratic curve, in 32-bit floats.
std::vector<CurvePoint> sample_quadratic_curve(CurvePoint start, CurvePoint control, CurvePoint end,
                                               int n);

// One anti-aliased segment with round ends, painted over the BGRA canvas.
void draw_thick_segment(std::span<std::uint8_t> canvas, std::size_t canvas_length, std::uint32_t W,
                        std::uint32_t H, std::array<std::uint8_t, 3> bgr, float x0, float y0,
                        float x1, float y1, float thickness, float opacity);

void draw_line_shape(std::span<std::uint8_t> canvas, std::size_t canvas_length, std::uint32_t W,
                     std::uint32_t H, const TitleLayer& layer, const core::LineShape& line,
                     std::array<std::uint8_t, 3> bgr);

}  // namespace tavelin::app
