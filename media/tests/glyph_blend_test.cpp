/*
 * Checks the two routines that blend glyph coverage into four-byte pixels. Coverage arrives as
 * differences whose running sum gives each pixel's value, so the tests build it with flat() or by
 * hand. preview_glyph_blend whitens a fixed square picture, truncates to whole bytes and leaves
 * alpha alone; glyph_coverage_blend takes a colour, opacities and a right limit, rounds, and
 * writes alpha too. Edges, odd origins and short buffers are checked for both or for the one they
 * concern.
 */
#include "tavelin/media/glyph_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tavelin::media {
namespace {

// A test picture in which every byte, alpha included, starts at the same fill value.
struct Image {
    std::uint32_t w, h;
    std::vector<std::uint8_t> px;
    Image(std::uint32_t w_, std::uint32_t h_, std::uint8_t fill)
        : w(w_), h(h_), px(std::size_t(w_) * h_ * 4, fill) {}
    std::uint8_t* at(std::uint32_t x, std::uint32_t y) { return &px[(std::size_t(y) * w + x) * 4]; }
};

// A running sum of v everywhere: v first, then zeros.
std::vector<float> flat(std::uint32_t w, std::uint32_t h, float v) {
    std::vector<float> c(std::size_t(w) * h, 0.0f);
    // The sum runs on from one row into the next, so a single value covers the whole box. The
    // guard allows a box of no size.
    if (!c.empty()) c[0] = v;
    return c;
}

TEST(PreviewGlyphBlend, PixelsLeftOfOrAboveThePictureAreNotFoldedIn) {
    Image img(kPreviewSide, kPreviewSide, 0);
    // Entirely left of and above the picture: nothing at all is drawn.
    auto far = flat(5, 5, 1.0f);
    preview_glyph_blend(img.px, {5, 5, far, -10, -20});
    preview_glyph_blend(img.px, {5, 5, far, -10, 3});
    preview_glyph_blend(img.px, {5, 5, far, 3, -10});
    // Column 0 and row 0 are where coordinates below zero would land if they were clamped instead
    // of skipped.
    for (std::uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(img.at(0, i)[0], 0) << i;
        EXPECT_EQ(img.at(i, 0)[0], 0) << i;
    }
    // Half a pixel over the left edge: the off-picture value (sum 1) must not land on column
    // 0, which gets only its own (sum 0.5).
    std::vector<float> row = {1.0f, -0.5f, 0.0f};
    // The sums are 1, 0.5, 0.5 at x = -0.5, 0.5 and 1.5. The first is dropped and the others fall
    // on columns 0 and 1, each 255 x 0.46 = 117.3, stored as 117.
    preview_glyph_blend(img.px, {3, 1, row, -0.5f, 100});
    EXPECT_EQ(img.at(0, 100)[0], std::uint8_t(255 * 0.5f * 0.92f));
    EXPECT_EQ(img.at(1, 100)[0], std::uint8_t(255 * 0.5f * 0.92f));
}

TEST(PreviewGlyphBlend, WhitensByCoverageAndClamps) {
    Image img(kPreviewSide, kPreviewSide, 100);
    auto half = flat(2, 1, 0.5f);
    preview_glyph_blend(img.px, {2, 1, half, 10, 10});
    EXPECT_EQ(img.at(10, 10)[0], std::uint8_t((255 - 100) * 0.46f + 100));
    EXPECT_EQ(img.at(10, 10)[3], 100) << "alpha is left alone";
    // The clamp comes after the 0.92 factor: 3 x 0.92 is cut to 1 and gives 255, whereas a sum of
    // exactly 1 would give only 242.
    auto over = flat(2, 1, 3.0f);
    preview_glyph_blend(img.px, {2, 1, over, 20, 20});
    EXPECT_EQ(img.at(20, 20)[0], 255);
    EXPECT_EQ(img.at(21, 20)[2], 255);
    EXPECT_EQ(img.at(22, 20)[0], 100);
    // Negative sums count by size.
    auto neg = flat(1, 1, -0.5f);
    preview_glyph_blend(img.px, {1, 1, neg, 30, 30});
    EXPECT_EQ(img.at(30, 30)[1], std::uint8_t((255 - 100) * 0.46f + 100));
}

TEST(GlyphCoverageBlend, StopsAtTheRightLimit) {
    Image img(40, 4, 0);
    auto c = flat(10, 1, 1.0f);
    // The origin truncates to column 5, row 1. The box would reach column 14, but the limit of 10
    // makes 9 the last one drawn.
    glyph_coverage_blend(img.px, img.w, img.h, {10, 1, c, 5.7f, 1.2f}, {200, 100, 50, 1, 1, 10.0f});
    for (std::uint32_t x = 0; x < 20; ++x) {
        const bool drawn = x >= 5 && x < 10;
        EXPECT_EQ(img.at(x, 1)[0], drawn ? 200 : 0) << x;
    }
    EXPECT_EQ(img.at(5, 0)[0], 0);
    // A limit that is not a number leaves nothing left of it.
    Image none(40, 4, 0);
    glyph_coverage_blend(none.px, none.w, none.h, {10, 1, c, 5, 1},
                         {200, 100, 50, 1, 1, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(none.px, Image(40, 4, 0).px);
}

TEST(GlyphCoverageBlend, SaturatesAtTheRequestedOpacity) {
    Image img(8, 1, 0);
    auto c = flat(4, 1, 2.5f);
    glyph_coverage_blend(img.px, img.w, img.h, {4, 1, c, 0, 0}, {255, 255, 255, 0.5f, 0.8f, 100});
    // A = min(2.5, 1) × 0.5 × 0.8 = 0.4.
    EXPECT_EQ(img.at(2, 0)[0], 102);
    // Alpha moves towards 255 by the same A: 255 x 0.4 = 102.
    EXPECT_EQ(img.at(2, 0)[3], 102);
}

TEST(GlyphCoverageBlend, FullCoverageOverTransparentGivesTheColourOpaque) {
    Image img(2, 2, 0);
    auto c = flat(2, 2, 1.0f);
    glyph_coverage_blend(img.px, img.w, img.h, {2, 2, c, 0, 0}, {12, 34, 56, 1, 1, 2});
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 2; ++x) {
            const auto* p = img.at(x, y);
            // The colour's three values go to bytes 0, 1 and 2 in the order given.
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                      (std::vector<int>{12, 34, 56, 255}));
        }
}

TEST(GlyphCoverageBlend, RoundsHalfAwayFromZero) {
    Image img(1, 1, 0);
    // old 0, colour 255, A = 0.5 → 127.5 → 128.
    auto c = flat(1, 1, 0.5f);
    glyph_coverage_blend(img.px, 1, 1, {1, 1, c, 0, 0}, {255, 255, 255, 1, 1, 1});
    // Truncation, as in the preview blend, would give 127 here.
    EXPECT_EQ(img.at(0, 0)[0], 128);
    EXPECT_EQ(img.at(0, 0)[3], 128);
}

TEST(GlyphBlend, OddOriginsAndBoxesAreHarmless) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A non-finite origin counts as 0; a huge one draws nothing.
    for (float o : {nan, inf, -inf}) {
        Image img(4, 4, 0);
        auto c = flat(1, 1, 1.0f);
        glyph_coverage_blend(img.px, img.w, img.h, {1, 1, c, o, o}, {9, 9, 9, 1, 1, 4});
        EXPECT_EQ(img.at(0, 0)[0], 9) << o;
        Image pre(kPreviewSide, kPreviewSide, 0);
        preview_glyph_blend(pre.px, {1, 1, c, o, o});
        // Unlike the blend above, the preview leaves its corner pixel untouched for these origins.
        EXPECT_EQ(pre.at(0, 0)[0], 0) << o;
    }
    // These values are finite but far outside the range of an integer, and converting such a float
    // directly is undefined in C++.
    for (float o : {1e20f, -1e20f}) {
        Image img(4, 4, 0);
        auto c = flat(1, 1, 1.0f);
        glyph_coverage_blend(img.px, img.w, img.h, {1, 1, c, o, o}, {9, 9, 9, 1, 1, 4});
        EXPECT_EQ(img.px, Image(4, 4, 0).px) << o;
    }
}

TEST(GlyphBlend, ZeroWidthAndShortCoverageReadNothingPastTheEnd) {
    // The buffer claims 4 × 4 but holds 5 values; what lies after them must not be read.
    std::vector<float> backing(16, 1000.0f);
    backing[0] = 0.5f;
    for (int i = 1; i < 5; ++i) backing[i] = 0.0f;
    std::span<const float> shorter(backing.data(), 5);
    Image img(8, 8, 0);
    glyph_coverage_blend(img.px, img.w, img.h, {4, 4, shorter, 0, 0}, {255, 255, 255, 1, 1, 8});
    // Index 4 in a box 4 wide is column 0 of row 1. The sum is still 0.5 there, giving 127.5,
    // rounded to 128.
    EXPECT_EQ(img.at(0, 1)[0], 128) << "the fifth value, second row";
    EXPECT_EQ(img.at(1, 1)[0], 0) << "past the buffer";
    Image pre(kPreviewSide, kPreviewSide, 0);
    preview_glyph_blend(pre.px, {4, 4, shorter, 0, 0});
    EXPECT_EQ(pre.at(1, 1)[0], 0);
    EXPECT_GT(pre.at(0, 1)[0], 0);

    // With a width of 0 there are no columns to draw, even though 16 values are supplied.
    Image untouched(8, 8, 7);
    glyph_coverage_blend(untouched.px, 8, 8, {0, 4, backing, 0, 0}, {1, 1, 1, 1, 1, 8});
    preview_glyph_blend(pre.px, {0, 4, backing, 0, 0});
    EXPECT_EQ(untouched.px, Image(8, 8, 7).px);
    // An image smaller than its stated size is written only where it has bytes.
    std::vector<std::uint8_t> small(4 * 4 * 2, 0);
    auto c = flat(4, 4, 1.0f);
    glyph_coverage_blend(small, 4, 4, {4, 4, c, 0, 0}, {5, 5, 5, 1, 1, 4});
    // The 32 bytes hold two of the four rows. The last one is the alpha of column 3, row 1, so the
    // rows that exist are drawn to their end.
    EXPECT_EQ(small.back(), 255);
}

}  // namespace
}  // namespace tavelin::media
