#include "tavelin/media/glyph_blend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>

namespace tavelin::media {

namespace {

// The values to walk: never past the buffer, whatever the box claims.
std::size_t walk_length(const GlyphBox& g) {
    if (g.width == 0) return 0;
    const std::size_t claimed = std::size_t(g.width) * g.height;
    return std::min(claimed, g.coverage.size());
}

std::int64_t whole_origin(float v) {
    if (!std::isfinite(v)) return 0;
    constexpr float lo = float(std::numeric_limits<std::int32_t>::min());
    constexpr float hi = float(std::numeric_limits<std::int32_t>::max());
    return std::int64_t(std::clamp(std::trunc(v), lo, hi));
}

// Half away from zero; for the non-negative values left after the clamp that is adding a half
// and truncating, which keeps the loop free of library calls.
std::uint8_t rounded_byte(float v) {
    return std::uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

}  // namespace

void preview_glyph_blend(std::span<std::uint8_t> rgba, const GlyphBox& g) {
    constexpr std::size_t side = kPreviewSide;
    const std::size_t rows = std::min<std::size_t>(side, rgba.size() / (side * 4));
    const std::size_t n = walk_length(g);
    float s = 0;
    for (std::size_t i = 0; i < n; ++i) {
        s += g.coverage[i];
        const float fx = g.x0 + float(i % g.width);
        const float fy = g.y0 + float(i / g.width);
        // Left of or above the picture is not drawn: truncation alone would fold those
        // pixels into the first column and row.
        if (!(fx >= 0) || !(fy >= 0)) continue;
        const float tx = std::trunc(fx), ty = std::trunc(fy);
        if (tx >= float(side) || ty >= float(rows)) continue;
        std::uint8_t* px = rgba.data() + (std::size_t(ty) * side + std::size_t(tx)) * 4;
        const float a = std::abs(s) * 0.92f;
        for (int c = 0; c < 3; ++c) {
            const float old = px[c];
            px[c] = std::uint8_t(std::clamp((255.0f - old) * a + old, 0.0f, 255.0f));
        }
    }
}

void glyph_coverage_blend(std::span<std::uint8_t> rgba, std::uint32_t image_width,
                          std::uint32_t image_height, const GlyphBox& g, const GlyphPaint& paint) {
    if (image_width == 0) return;
    const std::int64_t w = image_width;
    const std::int64_t h =
        std::min<std::int64_t>(image_height, std::int64_t(rgba.size() / (std::size_t(w) * 4)));
    const std::size_t n = walk_length(g);
    const std::int64_t ox = whole_origin(g.x0), oy = whole_origin(g.y0);
    const float strength = paint.opacity * paint.color_alpha;
    const float colour[3] = {float(paint.r), float(paint.g), float(paint.b)};
    // The columns that may be drawn: inside the image and left of the limit.
    // No x lies left of a limit that is not a number.
    if (std::isnan(paint.right_limit)) return;
    const std::int64_t x_end =
        std::min<std::int64_t>(w, std::int64_t(std::clamp(std::ceil(double(paint.right_limit)),
                                                          double(INT32_MIN), double(INT32_MAX))));
    const std::int64_t gw = g.width;
    float s = 0;
    std::size_t i = 0;
    for (std::int64_t row = 0; i < n; ++row) {
        const std::int64_t y = oy + row;
        const std::size_t row_end = std::min(n, i + std::size_t(gw));
        if (y < 0 || y >= h) {
            // Off the picture: only the running sum moves on.
            for (; i < row_end; ++i) s += g.coverage[i];
            continue;
        }
        std::uint8_t* line = rgba.data() + std::size_t(y) * std::size_t(w) * 4;
        for (std::int64_t x = ox; i < row_end; ++i, ++x) {
            s += g.coverage[i];
            if (x < 0 || x >= x_end) continue;
            const float a = std::min(std::fabs(s), 1.0f) * strength;
            std::uint8_t* px = line + std::size_t(x) * 4;
            for (int c = 0; c < 3; ++c) px[c] = rounded_byte(px[c] * (1 - a) + colour[c] * a);
            px[3] = rounded_byte(255.0f - (255.0f - px[3]) * (1 - a));
        }
    }
}

}  // namespace tavelin::media
