#pragma once
// Blending rasterised glyphs into plain RGBA8 images (4 bytes a pixel, rows top to bottom, no
// padding). A glyph's coverage is accumulated signed coverage: walked row by row with a
// running sum, the sum is the pixel's coverage.
#include <cstdint>
#include <span>

namespace tavelin::media {

struct GlyphBox {
    // Pixels across and down; the coverage holds width × height values, row-major.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const float> coverage;
    // Top-left in image pixels.
    float x0 = 0, y0 = 0;
};

// White text on the square template preview of `kPreviewSide` pixels.
inline constexpr std::uint32_t kPreviewSide = 1080;
void preview_glyph_blend(std::span<std::uint8_t> rgba, const GlyphBox& glyph);

struct GlyphPaint {
    std::uint8_t r = 255, g = 255, b = 255;
    // Both in 0..1.
    float opacity = 1;
    float color_alpha = 1;
    // Pixels at or right of this x are not drawn.
    float right_limit = 0;
};

// A text clip's glyph in its colour and opacity.
void glyph_coverage_blend(std::span<std::uint8_t> rgba, std::uint32_t image_width,
                          std::uint32_t image_height, const GlyphBox& glyph,
                          const GlyphPaint& paint);

}  // namespace tavelin::media
