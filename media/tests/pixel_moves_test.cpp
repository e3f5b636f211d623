/*
 * Checks pixel operations on small synthetic frames whose right answers can be worked out by hand.
 * Flat frames test the flash, fade and mix arithmetic, including its rounding and clamping. Frames
 * that hold their own coordinates as colours show where pixelation puts its blocks and how far the
 * colour split moves each channel. The operations change the frame in place, so tests that expect
 * no change keep a copy first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame_fixtures.h"
#include "tavelin/media/frame_ops.h"

using namespace tavelin::media;
using namespace tavelin::media::test;

namespace {

// The odd alpha value of 77 makes it visible if an operation touches alpha along with the colours.
BgraFrame grey(std::uint8_t v, std::uint8_t alpha = 77) {
    return make_frame(3, 2, [=](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = v;
        p[3] = alpha;
    });
}

}  // namespace

TEST(ColourMoves, FlashWhiteAndFadeBlack) {
    struct Case {
        bool flash;
        float amount;
        std::uint8_t in, out;
    };
    // Halves round up: flashing 100 by 0.5 gives 100 + 77.5, so 178, and fading 1 by 0.5 gives 1.
    // Amounts outside 0 to 1 are clamped, so -1 changes nothing and 7 gives full white.
    for (const Case c :
         {Case{true, 1.0f, 3, 255}, Case{true, 0.5f, 0, 128}, Case{true, 0.5f, 100, 178},
          Case{true, -1.0f, 100, 100}, Case{true, 7.0f, 0, 255}, Case{false, 1.0f, 200, 0},
          Case{false, 0.5f, 255, 128}, Case{false, 0.5f, 1, 1}, Case{false, 0.0f, 9, 9}}) {
        BgraFrame f = grey(c.in);
        if (c.flash) {
            flash_white(f, c.amount);
        } else {
            fade_black(f.data, c.amount);
        }
        for (std::size_t i = 0; i < f.data.size(); ++i) {
            ASSERT_EQ(f.data[i], i % 4 == 3 ? 77 : c.out)
                << (c.flash ? "flash " : "fade ") << c.amount << " of " << int(c.in);
        }
    }
}

TEST(ColourMoves, TrailingPartialPixelIsLeftAlone) {
    // 4102 bytes are 1025 whole pixels and two bytes over. Bytes 4096 to 4099 form the last whole
    // pixel, and 4100 and 4101 belong to none.
    std::vector<std::uint8_t> bytes(4096 + 6, 200);
    fade_black(bytes, 1.0f);
    EXPECT_EQ(bytes[4096], 0);  // whole pixel of the second chunk
    EXPECT_EQ(bytes[4100], 200);
    EXPECT_EQ(bytes[4101], 200);
}

TEST(MixFrames, WeightsAndUnequalLengths) {
    struct Case {
        std::uint32_t weight;
        std::uint8_t a, b, out;
    };
    // The weight is the second buffer's share out of 256: 0 keeps the first, 256 takes the second.
    // 255 * 64 / 256 is 63.75 and rounds to 64; both cases at 128 give 127.5 and round up.
    for (const Case c : {Case{128, 0, 255, 128}, Case{128, 255, 0, 128}, Case{256, 10, 200, 200},
                         Case{0, 10, 200, 10}, Case{64, 0, 255, 64}}) {
        std::vector<std::uint8_t> t(9000, c.a);
        const std::vector<std::uint8_t> o(9000, c.b);
        mix_frames(t, o, c.weight);
        EXPECT_EQ(t.front(), c.out) << c.weight;
        EXPECT_EQ(t.back(), c.out) << c.weight;
    }
    std::vector<std::uint8_t> t(10, 0);
    // With unequal lengths just the common part is mixed, so bytes from index 4 on keep their
    // value.
    mix_frames(t, std::vector<std::uint8_t>(4, 255), 256);
    EXPECT_EQ(t[3], 255);
    EXPECT_EQ(t[4], 0);
}

namespace {

// Column index in red and row index in green, so block means reveal the band edges.
BgraFrame coordinates(std::uint32_t w, std::uint32_t h) {
    // Coordinates fit a byte only while both sides are at most 256; larger frames would wrap and
    // repeat values.
    return make_frame(w, h, [](auto x, auto y, std::uint8_t* p) {
        p[0] = 0;
        p[1] = static_cast<std::uint8_t>(y);
        p[2] = static_cast<std::uint8_t>(x);
        p[3] = 255;
    });
}

// Start columns of the runs of equal red values along row 0.
std::vector<std::uint32_t> column_edges(const BgraFrame& f) {
    std::vector<std::uint32_t> edges{0};
    for (std::uint32_t x = 1; x < f.width; ++x) {
        if (px(f, x, 0)[2] != px(f, x - 1, 0)[2]) edges.push_back(x);
    }
    return edges;
}

}  // namespace

TEST(PixelateFrame, BlockEdgesPassThroughTheCentre) {
    BgraFrame even = coordinates(100, 60);
    pixelate_frame(even, 0.1f);
    // A tenth of 100 is 10-pixel blocks, and the centre, 50, is already a multiple of 10, so no
    // partial band is needed.
    EXPECT_EQ(column_edges(even),
              (std::vector<std::uint32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(px(even, 0, 0)[2], 4);    // mean of 0..9, rounded down
    EXPECT_EQ(px(even, 0, 59)[1], 54);  // mean of rows 50..59
    EXPECT_EQ(px(even, 0, 9)[1], px(even, 0, 0)[1]);
    EXPECT_NE(px(even, 0, 10)[1], px(even, 0, 9)[1]);

    BgraFrame odd = coordinates(105, 60);
    pixelate_frame(odd, 0.095f);  // 9.975 -> 10-pixel blocks
    // The centre column is 52, and 52 mod 10 = 2, so a 2-pixel band comes first and edges follow
    // at 2, 12 and on to 102. That makes 12 bands, the last one cut short by the frame.
    const std::vector<std::uint32_t> edges = column_edges(odd);
    ASSERT_EQ(edges.size(), 12u);
    EXPECT_EQ(edges[0], 0u);
    EXPECT_EQ(edges[1], 2u);
    EXPECT_EQ(edges[2], 12u);
    EXPECT_EQ(edges.back(), 102u);
    EXPECT_EQ(px(odd, 104, 0)[2], 103);  // last band 102..104
}

TEST(PixelateFrame, SmallCellsRoundToTwoOrDoNothing) {
    BgraFrame wide = coordinates(150, 4);
    pixelate_frame(wide, 0.01f);
    // 2-pixel blocks after a 1-pixel band, as 75 mod 2 = 1.
    EXPECT_EQ(px(wide, 0, 0)[2], 0);
    // Columns 1 and 2 share a block with mean 1.5, rounded down to 1; columns 3 and 4 average 3.5
    // and give 3.
    EXPECT_EQ(px(wide, 1, 0)[2], 1);
    EXPECT_EQ(px(wide, 2, 0)[2], 1);
    EXPECT_EQ(px(wide, 3, 0)[2], 3);
    BgraFrame narrow = coordinates(140, 4);
    const BgraFrame before = narrow;
    // 140 * 0.01 = 1.4 rounds to a 1-pixel block, which leaves the frame as it was, whereas 150 *
    // 0.01 = 1.5 above rounded up to 2.
    pixelate_frame(narrow, 0.01f);
    EXPECT_EQ(narrow.data, before.data);
    pixelate_frame(narrow, -1.0f);
    EXPECT_EQ(narrow.data, before.data);
}

TEST(RgbSplitFrame, ShiftsBlueRightAndRedLeftRepeatingTheEdges) {
    // Each channel holds the column plus its own offset, so a value tells which column it was
    // taken from.
    BgraFrame f = make_frame(100, 2, [](auto x, auto, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(x + 100);
        p[2] = static_cast<std::uint8_t>(x + 1);
        p[3] = 255;
    });
    rgb_split_frame(f, 0.03f);  // s = 3
    for (std::uint32_t x = 0; x < 3; ++x) EXPECT_EQ(px(f, x, 1)[0], 0);
    // Blue at column 10 comes from column 7. Red comes from column 13, which held 13 + 1 = 14.
    // Green stays at 110. Near the sides the source column is held at 0 or 99.
    EXPECT_EQ(px(f, 10, 1)[0], 7);
    EXPECT_EQ(px(f, 10, 1)[2], 14);
    EXPECT_EQ(px(f, 10, 1)[1], 110);
    for (std::uint32_t x = 97; x < 100; ++x) EXPECT_EQ(px(f, x, 0)[2], 100);

    const BgraFrame before = f;
    rgb_split_frame(f, 0.004f);  // rounds to 0 pixels
    EXPECT_EQ(f.data, before.data);
}
