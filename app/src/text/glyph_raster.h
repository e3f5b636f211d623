#pragma once
// A small area-coverage rasteriser for glyph outlines: lines, conics and cubics are flattened
// and each line adds its signed area to the cells it crosses, so that a running sum over the
// buffer in row order gives every pixel's coverage (what glyph_coverage_blend walks).
#include <cstdint>
#include <vector>

#include "tavelin/media/glyph_blend.h"

namespace tavelin::app {

struct OutlineOp {
    enum Kind : std::uint8_t { Move, Line, Conic, Cubic } kind = Move;
    // Control points then the end point, as the kind needs.
    float x[3]{}, y[3]{};
};

// Accumulation over a window of the canvas: columns [left, left + columns), rows
// [top, top + rows). Two spare columns on the right take what lies right of the window, so
// every row's values still sum to zero and the running sum never leaks into the next row.
class AreaRaster {
public:
    AreaRaster(std::int64_t left, std::int64_t top, std::uint32_t columns, std::uint32_t rows);
    // A line in canvas pixels.
    void line(float x0, float y0, float x1, float y1);
    // An outline in font units placed at (ox, oy) with sx, sy px per unit (font y up).
    void outline(const std::vector<OutlineOp>& ops, float ox, float oy, float sx, float sy);

    std::int64_t left() const { return left_; }
    std::int64_t top() const { return top_; }
    std::uint32_t stride() const { return stride_; }
    std::uint32_t rows() const { return rows_; }
    const std::vector<float>& cells() const { return cells_; }
    // The cells as the blend reads them; they stay the raster's.
    media::GlyphBox glyph_box() const {
        return {stride_, rows_, cells_, float(left_), float(top_)};
    }

private:
    std::int64_t left_, top_;
    std::uint32_t columns_, stride_, rows_;
    std::vector<float> cells_;
};

}  // namespace tavelin::app
