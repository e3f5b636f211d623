/*
 * Checks the operations that change a picture's outline: cropping, rotating, cutting a bubble
 * shape and darkening around a spotlight. A crop goes through two steps, crop_rect turning
 * fractions into a pixel rectangle and crop_to_rect copying it, and each step limits its own
 * input. The bubble and spotlight functions write into the buffer they are given, so the tests
 * work on copies or look at the same row before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame_fixtures.h"
#include "tavelin/media/shape.h"

using namespace tavelin::media;
using namespace tavelin::media::test;

TEST(CropRect, KeepsTheRightRectangle) {
    struct Case {
        std::uint32_t w, h;
        Crop crop;  // top, right, bottom, left
        CropRect expected;
    };
    // A fraction is cut off, not rounded, when it becomes a position: 0.6 x 3 = 1.8 gives x = 1.
    // Negative margins count as 0. When left and right overlap, the left margin wins and a sliver
    // of 0.02 of the width remains.
    const Case cases[] = {
        {1920, 1080, {}, {0, 0, 1920, 1080}},
        {1920, 1080, {0, 0.25, 0, 0.25}, {480, 0, 960, 1080}},
        {1000, 100, {0.1, 0, 0.2, 0}, {0, 10, 1000, 70}},
        {100, 100, {0, 0, 0, 0.99}, {98, 0, 2, 100}},    // left at most 0.98
        {1000, 10, {0, 0.6, 0, 0.6}, {600, 0, 20, 10}},  // width 0.02 x 1000
        {100, 10, {0, 0, 0, 1}, {98, 0, 2, 10}},
        {3, 3, {0, 0.6, 0, 0.6}, {1, 0, 1, 3}},  // 0.02 x 3 rounds to 0, raised to 1
        {50, 50, {-1, -1, -1, -1}, {0, 0, 50, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crop_rect(c.w, c.h, c.crop), c.expected)
            << c.w << "x" << c.h << " left " << c.crop.left << " right " << c.crop.right;
    }
}

TEST(CropFrame, CopiesTheRowsAndColumnsOfTheRectangle) {
    const BgraFrame src = noise_frame(10, 8);
    const BgraFrame out = crop_to_rect(src, {3, 2, 4, 5});
    ASSERT_EQ(out.width, 4u);
    ASSERT_EQ(out.height, 5u);
    EXPECT_EQ(out.time, src.time);
    for (std::uint32_t y = 0; y < 5; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            for (int k = 0; k < 4; ++k) ASSERT_EQ(px(out, x, y)[k], px(src, x + 3, y + 2)[k]);
    // A crop without margins has to return the very same bytes.
    EXPECT_EQ(crop_frame(src, {}).data, src.data);
}

TEST(CropFrame, RectangleReachingPastThePictureIsCutToIt) {
    const BgraFrame src = noise_frame(10, 8);
    // The largest 32-bit value makes x + w wrap: 4 + 4294967295 becomes 3. The limit therefore has
    // to come from what is left of the picture, 10 - 4 = 6 columns, rather than from the sum.
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        CropRect rect;
        CropRect kept;
    };
    const Case cases[] = {
        {{7, 2, 6, 3}, {7, 2, 3, 3}},     // past the right edge
        {{1, 6, 4, 9}, {1, 6, 4, 2}},     // past the bottom edge
        {{0, 0, 99, 99}, {0, 0, 10, 8}},  // larger than the picture
        {{12, 0, 2, 2}, {10, 0, 0, 2}},   // starts right of it: no columns
        {{0, 8, 2, 2}, {0, 8, 2, 0}},     // starts below it: no rows
        {{4, 3, kMax, kMax}, {4, 3, 6, 5}},
    };
    for (const Case& c : cases) {
        const BgraFrame out = crop_to_rect(src, c.rect);
        ASSERT_EQ(out.width, c.kept.w) << c.rect.x << "," << c.rect.y;
        ASSERT_EQ(out.height, c.kept.h) << c.rect.x << "," << c.rect.y;
        // Rows are packed without padding, four bytes a pixel, so a rectangle with no rows or
        // columns leaves an empty buffer.
        ASSERT_EQ(out.data.size(), std::size_t(out.width) * out.height * 4);
        for (std::uint32_t y = 0; y < out.height; ++y)
            for (std::uint32_t x = 0; x < out.width; ++x)
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(px(out, x, y)[k], px(src, x + c.kept.x, y + c.kept.y)[k]);
    }

    // A buffer holding fewer rows than the height says is read only as far as it goes.
    BgraFrame short_buffer = src;
    short_buffer.data.resize(src.row_bytes() * 3);
    // The height still says 8, but only rows 0 to 2 have bytes. Starting at row 1, two of the
    // seven rows asked for can be copied.
    EXPECT_EQ(crop_to_rect(short_buffer, {0, 1, 10, 7}).height, 2u);
}

TEST(RotateFrame, OutputSizes) {
    struct Case {
        std::uint32_t w, h;
        double degrees;
        std::uint32_t ow, oh;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Sizes round up: 100 x 100 by 45 degrees needs 141.4, so 142. The sign matters for tiny
    // angles: 0.005 counts as no turn, while -0.005 does turn, and 1080 * sin(0.005 degrees) =
    // 0.09 is enough to add a pixel. Quarter turns must come out exact, since a width a hair above
    // 108 would round up to 109. Angles that are not finite leave the size alone.
    for (const Case c :
         {Case{192, 108, 90, 108, 192}, Case{100, 100, 45, 142, 142}, Case{64, 36, 360, 64, 36},
          Case{64, 36, -360, 64, 36}, Case{64, 36, 0.005, 64, 36},
          Case{1920, 1080, -0.005, 1921, 1081}, Case{64, 36, nan, 64, 36},
          Case{64, 36, inf, 64, 36}, Case{64, 36, 180, 64, 36}}) {
        const BgraFrame src = blank_frame(c.w, c.h, 4.0);
        const BgraFrame out = rotate_frame(src, c.degrees);
        EXPECT_EQ(out.width, c.ow) << c.w << "x" << c.h << " by " << c.degrees;
        EXPECT_EQ(out.height, c.oh) << c.w << "x" << c.h << " by " << c.degrees;
        EXPECT_EQ(out.time, 4.0);
    }
}

TEST(RotateFrame, QuarterTurnIsClockwiseAndCornersAreTransparent) {
    // 4 x 2 with a marked top-left pixel: clockwise it lands at the top right.
    BgraFrame src = make_frame(4, 2, [](auto x, auto y, std::uint8_t* p) {
        p[0] = p[1] = p[2] = (x == 0 && y == 0) ? 200 : 10;
        p[3] = 255;
    });
    const BgraFrame turned = rotate_frame(src, 90);
    ASSERT_EQ(turned.width, 2u);
    ASSERT_EQ(turned.height, 4u);
    EXPECT_EQ(px(turned, 1, 0)[0], 200);
    EXPECT_EQ(px(turned, 0, 0)[0], 10);

    // Opaque, with a flat patch about the centre and a gradient elsewhere.
    const BgraFrame opaque = make_frame(101, 61, [](auto x, auto y, std::uint8_t* p) {
        // A 9 x 9 patch of one colour surrounds (50, 30). The output is 118 x 104, so its middle
        // pixel lies half a pixel off the true centre, and blending neighbours there still gives
        // the exact colour.
        const bool centre = x >= 46 && x <= 54 && y >= 26 && y <= 34;
        p[0] = centre ? 50 : static_cast<std::uint8_t>(x);
        p[1] = centre ? 60 : static_cast<std::uint8_t>(y);
        p[2] = centre ? 70 : 9;
        p[3] = 255;
    });
    const BgraFrame out = rotate_frame(opaque, 30);
    // The output box is larger than the tilted picture, so its corners have no source pixel and
    // stay at alpha 0.
    EXPECT_EQ(px(out, 0, 0)[3], 0);
    EXPECT_EQ(px(out, out.width - 1, out.height - 1)[3], 0);
    EXPECT_EQ(px(out, out.width - 1, 0)[3], 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(px(out, out.width / 2, out.height / 2)[k], px(opaque, 50, 30)[k]);
}

TEST(BubbleCut, GeometryAndShapes) {
    const BubbleGeometry g = bubble_geometry(1280, 720);
    // The expected values fit the 720 side: 0.43 x 720 = 309.6 for the radius and 0.032 x 309.6 =
    // 9.9072 for the rim. On a 10 x 10 picture that rim would be 0.14, so the minimum of 1.5
    // applies.
    EXPECT_DOUBLE_EQ(g.radius, 309.6);
    EXPECT_NEAR(g.rim, 9.9072, 1e-9);
    EXPECT_NEAR(g.shadow_softness, 32.4, 1e-9);
    EXPECT_NEAR(g.shadow_drop, 14.4, 1e-9);
    EXPECT_EQ(bubble_geometry(10, 10).rim, 1.5);

    const BgraFrame src = make_frame(200, 100, [](auto, auto, std::uint8_t* p) {
        p[0] = 10;
        p[1] = 20;
        p[2] = 30;
        p[3] = 255;
    });
    for (auto shape :
         {std::optional<BubbleShape>{}, std::optional<BubbleShape>{BubbleShape::Off}}) {
        BgraFrame f = src;
        // The numbers are the frame's position in the whole picture, then that picture's size. No
        // shape and Off must both leave each byte as it was.
        cut_bubble_shape(f, 0, 0, 200, 100, shape);
        EXPECT_EQ(f.data, src.data);
    }

    BgraFrame circle = src;
    cut_bubble_shape(circle, 0, 0, 200, 100, BubbleShape::Circle);
    // R = 43 about (100, 50); rim = 1.5.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(px(circle, 100, 50)[k], px(src, 100, 50)[k]);
    // 42.5 from the centre: inside the white rim; 40.5: past it, the picture's own colour.
    EXPECT_GE(px(circle, 100, 7)[2], 254);
    EXPECT_GE(px(circle, 100, 7)[3], 254);
    EXPECT_EQ(px(circle, 100, 9)[2], 30);
    EXPECT_EQ(px(circle, 0, 0)[3], 0);  // far corner: transparent
    EXPECT_EQ(px(circle, 0, 0)[0], 0);
    // Just below the circle the shadow shows black at part opacity.
    const std::uint8_t* below = px(circle, 100, 94);
    // Row 94 is 44.5 below the centre, past the radius of 43, so what shows here is shadow and not
    // picture.
    EXPECT_EQ(below[0], 0);
    EXPECT_GT(below[3], 0);
    EXPECT_LE(below[3], 128);
    // The square keeps its corners' neighbourhood that the circle cuts.
    BgraFrame square = src;
    cut_bubble_shape(square, 0, 0, 200, 100, BubbleShape::Rounded);
    // This pixel is 30.5 from the centre on both axes, 43.1 along the diagonal, so it lies just
    // outside the circle yet inside the rounded square.
    EXPECT_EQ(px(square, 100 + 30, 50 + 30)[3], 255);
    EXPECT_EQ(px(circle, 100 + 34, 50 + 34)[3], 0);
    // A frame placed in a larger picture uses that picture's geometry.
    BgraFrame part = make_frame(100, 100, [](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = 50;
        p[3] = 255;
    });
    cut_bubble_shape(part, 100, 0, 200, 100, BubbleShape::Circle);
    // Column 0 of the part is column 100 of the picture, the middle of the circle, so its own
    // colour 50 must survive.
    EXPECT_EQ(px(part, 0, 50)[2], px(circle, 100, 50)[2] == 30 ? 50 : 0);
    EXPECT_EQ(px(part, 99, 0)[3], 0);
}

TEST(RoundedShapeMaskRow, RowsShorterThanAPixelAreLeftAlone) {
    std::uint8_t bytes[3] = {1, 2, 3};
    // Three bytes hold no whole BGRA pixel, so nothing may be written, not even a partial one.
    rounded_shape_mask_row({bytes, 3}, 0, 0, 0, 0, 0, BubbleShape::Circle, 5, 1.5, 1, 1);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
}

TEST(SpotlightRow, DarkensOutsideTheRadius) {
    std::vector<std::uint8_t> row(300 * 4, 200);
    // The centre 0.5, 0.5 is in pixels, the middle of pixel 0, so pixel n lies n away from it. At
    // strength 0 even a pixel far outside the radius keeps its value.
    spotlight_row(row, 0, 0.5, 0.5, 0.0, 100);
    EXPECT_EQ(row[250 * 4], 200);
    spotlight_row(row, 0, 0.5, 0.5, 0.6, 100);
    EXPECT_EQ(row[50 * 4], 200);       // inside the radius
    // Darkening grows from the radius, 100, to 1.6 times it, 160: t = (130 - 100) / 60 = 0.5, and
    // half of the strength 0.6 is 0.3.
    EXPECT_EQ(row[130 * 4], 140);      // t = 0.5, k = 0.3: 200 x 0.7
    EXPECT_EQ(row[130 * 4 + 3], 200);  // alpha stays
    EXPECT_EQ(row[200 * 4], 80);       // beyond 1.6 r: 200 x 0.4
}
