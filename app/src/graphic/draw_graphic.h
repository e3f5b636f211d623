#pragma once
// A graphic drawn into the frame: a box, ellipse, triangle, diamond or star with its fill,
// outline and words, or a straight or bent line with arrow heads, placed, turned, scaled and
// faded as its layer says and revealed by its entrance. Paths are filled and stroked by
// Cairo on a surface just big enough for the graphic, then composited onto the frame.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "graphic/line_shape.h"
#include "tavelin/core/records/graphic.h"
#include "text/title_layer.h"

using cairo_t = struct _cairo;

namespace tavelin::app {

class TextRenderer;

void draw_graphic(std::span<std::uint8_t> frame, std::uint32_t W, std::uint32_t H,
                  const TitleLayer& layer, const core::Graphic& graphic,
                  const TextRenderer& renderer);

// A filled, opaque triangle: its tip, and a base L back along the direction from `from`.
void fill_arrow_head(std::string_view colour, cairo_t* surface, float L, CurvePoint tip,
                     CurvePoint from);
// A closed path through the points on the context; its perimeter, closing edge included.
std::optional<float> polygon_path_with_length(cairo_t* cr, std::span<const CurvePoint> points);

}  // namespace tavelin::app
