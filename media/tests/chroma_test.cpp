/*
 * Checks the removal of a key colour from BGRA pictures and the guess of that colour from a
 * picture's border. A pixel's chroma distance from the key decides its alpha: clear inside an
 * inner distance, untouched beyond an outer one and partial between. Near the key, one colour
 * channel is also pulled down to remove spill. Most tests key a single pixel, so that each
 * expected byte can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame_fixtures.h"
#include "tavelin/media/mask.h"

using namespace tavelin;
using namespace tavelin::media;
using namespace tavelin::media::test;

namespace {

// Takes red, green, blue but stores blue first, the byte order that the indexes in these tests
// rely on.
BgraFrame solid(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return make_frame(w, h, [=](auto, auto, std::uint8_t* p) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = 255;
    });
}

BgraFrame keyed(std::uint8_t r, std::uint8_t g, std::uint8_t b, const core::ChromaKey& key) {
    BgraFrame f = solid(1, 1, r, g, b);
    chroma_key(f, key);
    return f;
}

}  // namespace

TEST(ChromaKey, KeyColourBecomesTransparentAndLosesItsSpill) {
    const core::ChromaKey key;  // (0, 200, 60), strength 0.5, soft 0.4
    // The pixel equals the key, so its distance is 0 and alpha goes to 0. Its colour is still
    // corrected although it can't be seen: (0 + 60) / 2 = 30.
    const BgraFrame f = keyed(0, 200, 60, key);
    EXPECT_EQ(f.data[3], 0);
    EXPECT_EQ(f.data[1], 30);  // green becomes the mean of red and blue
    EXPECT_EQ(f.data[0], 60);
    EXPECT_EQ(f.data[2], 0);
}

TEST(ChromaKey, InnerAndOuterDistancesFollowStrengthAndSoft) {
    // Greys (Cb = Cr = 0) sit at a known chroma distance from a key; the cut edges follow.
    struct Case {
        // The three rows fit inner = 12 + 70 * strength and outer = inner + 6 + 40 * soft. For 0.5
        // and 0.4 that gives 12 + 35 = 47 and 47 + 6 + 16 = 69.
        float strength, soft, inner, outer;
    };
    core::ChromaKey key;
    key.r = 0;
    key.g = 0;
    key.b = 255;  // Cb 127.5, Cr -20.73: distance to grey about 129.2
    for (const Case c : {Case{0.5f, 0.4f, 47, 69}, Case{0, 0, 12, 18}, Case{1, 1, 82, 128}}) {
        key.strength = c.strength;
        key.soft = c.soft;
        // Pure blue pixels (0, 0, v) lie 0.5066 * (255 - v) from the key.
        const auto dist_of = [&](int v) {
            const float kb = 127.5f, kr = -20.7315f;
            const float cb = 0.5f * v - kb, cr = -0.0813f * v - kr;
            return std::sqrt(cb * cb + cr * cr);
        };
        // Going from 255 down to 0 covers distances from 0 to about 129.2, just past the largest
        // outer edge of 128, so all three zones are reached in each case.
        for (int v = 0; v <= 255; ++v) {
            const float d = dist_of(v);
            // Within half a unit of an edge, rounding could put the pixel on either side, so those
            // values are not judged.
            if (std::abs(d - c.inner) < 0.5f || std::abs(d - c.outer) < 0.5f) continue;
            const BgraFrame f = keyed(0, 0, std::uint8_t(v), key);
            if (d < c.inner) {
                EXPECT_EQ(f.data[3], 0) << v << " " << c.strength;
            }
            if (d > c.outer) {
                EXPECT_EQ(f.data[3], 255) << v << " " << c.strength;
            }
            const float band = c.outer - c.inner;
            // Only the middle half of the band must be partly clear. Close to its ends alpha may
            // round to 0 or 255.
            if (d > c.inner + band / 4 && d < c.outer - band / 4) {
                EXPECT_GT(f.data[3], 0) << v;
                EXPECT_LT(f.data[3], 255) << v;
            }
        }
    }
}

TEST(ChromaKey, FarPixelsAreLeftExactly) {
    BgraFrame f = make_frame(4, 4, [](std::uint32_t x, auto, std::uint8_t* p) {
        p[0] = 20;
        p[1] = 40;
        p[2] = 230;
        // Alpha differs by column and is never 255, so a far pixel that was merely set to opaque
        // would be noticed.
        p[3] = std::uint8_t(100 + x);
    });
    const BgraFrame before = f;
    chroma_key(f, core::ChromaKey{});
    EXPECT_EQ(f.data, before.data);
}

TEST(ChromaKey, DominantChannelPicksWhichChannelLosesSpill) {
    struct Case {
        std::uint8_t kr, kg, kb;  // key
        std::uint8_t r, g, b;     // a pixel near the key
        int channel;              // byte that is pulled down
    };
    // The last key is grey, with no strongest channel, and green is then the one pulled down.
    for (const Case c : {Case{0, 0, 255, 40, 60, 240, 0}, Case{255, 0, 0, 240, 60, 40, 2},
                         Case{90, 90, 90, 90, 120, 90, 1}}) {
        core::ChromaKey key;
        key.r = c.kr;
        key.g = c.kg;
        key.b = c.kb;
        const BgraFrame f = keyed(c.r, c.g, c.b, key);
        // In blue, green, red order, so that k means the same byte here as in the frame.
        const std::uint8_t before[3] = {c.b, c.g, c.r};
        for (int k = 0; k < 3; ++k) {
            if (k == c.channel)
                EXPECT_LT(f.data[k], before[k]) << int(c.kr) << int(c.kg) << int(c.kb);
            else
                EXPECT_EQ(f.data[k], before[k]);
        }
    }
}

TEST(ChromaKey, TrailingBytesAreLeftAlone) {
    BgraFrame f;
    // One whole pixel and three bytes of a second. The second has no alpha byte, so keying it
    // would write past the end.
    f.data = {60, 200, 0, 255, 60, 200, 0};
    chroma_key(f, core::ChromaKey{});
    EXPECT_EQ(f.data[3], 0);
    EXPECT_EQ((std::vector<std::uint8_t>(f.data.begin() + 4, f.data.end())),
              (std::vector<std::uint8_t>{60, 200, 0}));
}

TEST(GuessKeyColor, FromAClearlyColouredBorderOnly) {
    // Pure green, yet no guess: a picture 3 pixels wide is too narrow, while the 4x4 one further
    // down is enough. The grey picture fails because its border has no clear colour.
    EXPECT_FALSE(guess_key_color(solid(3, 100, 0, 255, 0)));
    EXPECT_FALSE(guess_key_color(solid(50, 40, 128, 128, 128)));
    const auto k = guess_key_color(solid(50, 40, 0, 255, 0));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->r, 0);
    EXPECT_EQ(k->g, 255);
    EXPECT_EQ(k->b, 0);
    // A guess fills in only the colour; strength and soft are the same as in a default key.
    EXPECT_EQ(k->strength, 0.5f);
    EXPECT_EQ(k->soft, 0.4f);
    // Only the border counts: a green border round a red inside gives green.
    BgraFrame f = make_frame(20, 20, [](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        const bool edge = x == 0 || y == 0 || x == 19 || y == 19;
        p[0] = 0;
        p[1] = edge ? 250 : 0;
        p[2] = edge ? 0 : 250;
        p[3] = 255;
    });
    EXPECT_EQ(guess_key_color(f)->g, 250);
}

TEST(GuessKeyColor, SamplesEveryOtherBorderPixelOnA4x4) {
    // Top and bottom rows give columns 0 and 2, the sides rows 0 and 2: 8 samples; only (2, 0)
    // of them is blue, so the mean blue is 255 / 8.
    BgraFrame f = solid(4, 4, 0, 255, 0);
    // Byte 0 of pixel (2, 0), its blue.
    f.row(0)[2 * 4 + 0] = 255;
    f.row(1)[0] = 255;  // (0, 1) is not sampled
    const auto k = guess_key_color(f);
    ASSERT_TRUE(k);
    // 255 / 8 = 31.875 is cut to 31. Sampling (0, 1) as well would raise the mean.
    EXPECT_EQ(k->b, 31);
}
