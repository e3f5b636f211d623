/*
 * Checks the bilinear scaler, which takes a full target size and a window of it (left, right, top,
 * bottom) and makes just that window. The tests cover the limits first, then exact values at
 * simple ratios, then a window against the whole picture. The last scaling test repeats the
 * arithmetic in plain code and demands equal bytes, so any change of rounding shows up. Noise
 * pictures are used so that a wrong row or column is unlikely to go unnoticed.
 */
#include <gtest/gtest.h>

#include "frame_fixtures.h"
#include "tavelin/media/frame_ops.h"

using namespace tavelin::media;
using namespace tavelin::media::test;

TEST(ScaleFrameRegion, ZeroSizeCountsAsOneAndEmptyWindowsGiveEmptyPictures) {
    const BgraFrame src = noise_frame(8, 6);
    // A target of 0 x 0 is treated as 1 x 1, and the window 0 to 5 is then cut to that single
    // pixel.
    const BgraFrame one = scale_frame_region(src, 0, 0, 0, 5, 0, 5);
    EXPECT_EQ(one.width, 1u);
    EXPECT_EQ(one.height, 1u);
    EXPECT_EQ(one.data.size(), 4u);

    // An empty range on one axis leaves the other's size alone: 0 wide but still 10 high, with no
    // data.
    const BgraFrame flat = scale_frame_region(src, 10, 10, 6, 6, 0, 10);
    EXPECT_EQ(flat.width, 0u);
    EXPECT_EQ(flat.height, 10u);
    EXPECT_TRUE(flat.data.empty());
    const BgraFrame beyond =
        scale_frame_region(src, 10, 10, 0, 10, 12, 20);  // both ends limited to 10
    EXPECT_EQ(beyond.height, 0u);
    EXPECT_TRUE(beyond.data.empty());
}

TEST(ScaleFrameRegion, SameSizeIsTheSourceUnchanged) {
    const BgraFrame src = noise_frame(37, 21);
    const BgraFrame out = scale_frame_region(src, 37, 21, 0, 37, 0, 21);
    EXPECT_EQ(out.data, src.data);
    EXPECT_EQ(out.time, src.time);
}

TEST(ScaleFrameRegion, HalvingAnEvenWidthTakesTheMeanRoundedHalfUp) {
    // Columns alternate 10 and 21: each output pixel is (10 + 21) / 2 = 15.5 -> 16.
    const BgraFrame src = make_frame(8, 2, [](auto x, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = (x % 2) ? 21 : 10;
        p[3] = 255;
    });
    // Output column x reads at (x + 0.5) x 2 - 0.5 = 2x + 0.5, exactly between two source columns,
    // so both weigh the same.
    const BgraFrame out = scale_frame_region(src, 4, 2, 0, 4, 0, 2);
    ASSERT_EQ(out.width, 4u);
    for (std::uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(px(out, x, 0)[0], 16);
        EXPECT_EQ(px(out, x, 1)[3], 255);
    }
}

TEST(ScaleFrameRegion, EnlargingRepeatsTheLastColumnAndRow) {
    const BgraFrame src = noise_frame(5, 4);
    const BgraFrame out = scale_frame_region(src, 20, 16, 0, 20, 0, 16);
    for (int k = 0; k < 4; ++k) {
        // Column 19 reads at 19.5 x 0.25 - 0.5 = 4.375, past the last source column, and is held
        // at 4. Column 0 would read at -0.375 and is held at 0.
        EXPECT_EQ(px(out, 19, 15)[k], px(src, 4, 3)[k]);
        EXPECT_EQ(px(out, 0, 0)[k], px(src, 0, 0)[k]);
    }
}

TEST(ScaleFrameRegion, AWindowIsThatPartOfTheWholeResample) {
    // Windows cross the 8-row job boundaries and start mid-picture, so the row cache and the
    // column table must agree with a whole resample.
    const BgraFrame src = noise_frame(50, 41);
    const BgraFrame whole = scale_frame_region(src, 123, 77, 0, 123, 0, 77);
    const BgraFrame part = scale_frame_region(src, 123, 77, 17, 90, 5, 60);
    ASSERT_EQ(part.width, 73u);
    ASSERT_EQ(part.height, 55u);
    for (std::uint32_t y = 0; y < part.height; ++y) {
        for (std::uint32_t x = 0; x < part.width; ++x) {
            for (int k = 0; k < 4; ++k) ASSERT_EQ(px(part, x, y)[k], px(whole, x + 17, y + 5)[k]);
        }
    }
}

TEST(ScaleFrameRegion, MatchesTheBilinearFormula) {
    const BgraFrame src = noise_frame(9, 7);
    const std::uint32_t W = 4, H = 11;
    const BgraFrame out = scale_frame_region(src, W, H, 0, W, 0, H);
    auto pos = [](std::uint32_t p, float s, std::uint32_t n, std::uint32_t& lo, std::uint32_t& hi,
                  std::uint32_t& w) {
        // Pixel centres are mapped, not corners. For 9 columns to 4, output 0 reads at 0.5 x 2.25
        // - 0.5 = 0.625: columns 0 and 1 with weight 160 of 256 on the second. Just two columns
        // are mixed however much the picture shrinks, so source column 4 is never read here.
        float f = (p + 0.5f) * s - 0.5f;
        f = std::min(std::max(f, 0.0f), float(n - 1));
        lo = std::uint32_t(f);
        // At the last source pixel hi equals lo, which keeps the read inside the picture.
        hi = std::min(lo + 1, n - 1);
        w = std::uint32_t(std::lround((f - lo) * 256.0f));
    };
    for (std::uint32_t y = 0; y < H; ++y) {
        std::uint32_t ylo, yhi, wy;
        pos(y, 7.0f / H, 7, ylo, yhi, wy);
        for (std::uint32_t x = 0; x < W; ++x) {
            std::uint32_t xlo, xhi, wx;
            pos(x, 9.0f / W, 9, xlo, xhi, wx);
            for (int k = 0; k < 4; ++k) {
                const std::uint32_t top =
                    px(src, xlo, ylo)[k] * (256 - wx) + px(src, xhi, ylo)[k] * wx;
                const std::uint32_t bot =
                    px(src, xlo, yhi)[k] * (256 - wx) + px(src, xhi, yhi)[k] * wx;
                // Both passes carry weights out of 256, so the sum is scaled by 65536; adding
                // 32768 before the shift rounds halves up. Rounding after the horizontal pass as
                // well would give different bytes.
                ASSERT_EQ(px(out, x, y)[k], ((256 - wy) * top + wy * bot + 32768) >> 16);
            }
        }
    }
}

TEST(ResizeFrame, OwnSizeIsAnEqualCopyAndZeroGivesOnePixel) {
    const BgraFrame src = noise_frame(13, 9);
    const BgraFrame same = resize_frame(src, 13, 9);
    EXPECT_EQ(same.data, src.data);
    EXPECT_EQ(same.time, src.time);
    const BgraFrame tiny = resize_frame(src, 0, 0);
    EXPECT_EQ(tiny.width, 1u);
    EXPECT_EQ(tiny.height, 1u);
    // The timestamp must survive even when the size is forced up to one pixel.
    EXPECT_EQ(tiny.time, src.time);
}
