// The kinds that move, repeat or enlarge the picture: shakes, ghost, mirrors, heartbeat and
// zoom blur.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/renderers.h"
#include "frame_fixtures.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/frame_ops.h"

using namespace tavelin::media;
using namespace tavelin::media::effects;
using namespace tavelin::media::test;

namespace {

// Black but for one row of 250, so a row's brightness tells which source rows were blended into
// it.
BgraFrame rows_frame(std::uint32_t w, std::uint32_t h, std::uint32_t bright_row) {
    return make_frame(w, h, [&](auto, std::uint32_t y, std::uint8_t* p) {
        p[0] = p[1] = p[2] = y == bright_row ? 250 : 0;
        p[3] = 255;
    });
}

}  // namespace

TEST(ShakeNoise, RepeatableBoundedAndContinuous) {
    for (std::uint64_t key : {0x1111ull, 0x2222ull, 0x3333ull}) {
        // Holds the previous sample, so that each step of 0.005 is compared with its neighbour
        // over nearly 20 seconds.
        double before = shake_noise(key, 0.0, 1.7);
        for (int i = 1; i < 4000; ++i) {
            const double t = i * 0.005;
            const double n = shake_noise(key, t, 1.7);
            ASSERT_EQ(n, shake_noise(key, t, 1.7));
            ASSERT_GE(n, -1.0);
            ASSERT_LE(n, 1.0);
            // Smoothstep blends of lattice draws: a small step in time is a small step in value.
            ASSERT_LT(std::abs(n - before), 0.1) << "at " << t;
            before = n;
        }
    }
}

TEST(HandheldShake, SmallFramesAlphaAndHiddenEdges) {
    struct Case {
        std::uint32_t w, h;
        bool drawn;
    };
    // Three pixels in either direction is too small to draw; four in both is enough.
    for (const Case& c : {Case{3, 100, false}, Case{100, 3, false}, Case{4, 4, true}}) {
        BgraFrame f = noise_frame(c.w, c.h);
        const BgraFrame before = f;
        render_handheld_shake(f, 1.0f, 0.0);
        EXPECT_EQ(f.data != before.data, c.drawn) << c.w << "x" << c.h;
    }
    // A one-pixel white border: the zoom (at least 1.0201, more for turns and offsets) keeps
    // every output pixel away from it, whatever the time.
    const std::uint32_t n = 200;
    // Alpha starts at 90 so that the opaque result below cannot come from the input.
    const BgraFrame framed = make_frame(n, n, [n](auto x, auto y, std::uint8_t* p) {
        const bool border = x == 0 || y == 0 || x == n - 1 || y == n - 1;
        p[0] = p[1] = p[2] = border ? 255 : 0;
        p[3] = 90;
    });
    for (double t : {0.0, 0.37, 1.2, 2.9, 7.5}) {
        for (float s : {0.3f, 1.0f}) {
            BgraFrame f = framed;
            render_handheld_shake(f, s, t);
            for (std::size_t i = 0; i < f.data.size(); i += 4) {
                // The bound leaves room for a slight trace of white from interpolation, but not
                // for a visible border.
                ASSERT_LT(f.data[i], 16) << "border shows at t " << t << " pixel " << i / 4;
                ASSERT_EQ(f.data[i + 3], 255);
            }
        }
    }
}

TEST(Ghost, SecondImageMovesTwentyTwoRowsDownAtTimeZero) {
    BgraFrame f = rows_frame(1920, 1080, 500);
    render_ghost(f, 1.0f, 0.0);
    for (std::uint32_t y = 0; y < 1080; ++y) {
        // The picture keeps 60 % and its copy adds 40 %: row 500 gives 250 * 0.6 = 150, and row
        // 522 reads row 500 for 250 * 0.4 = 100.
        const int want = y == 500 ? 150 : (y == 522 ? 100 : 0);
        EXPECT_NEAR(px(f, 0, y)[1], want, 1) << "row " << y;
        EXPECT_EQ(px(f, 1919, y)[1], px(f, 0, y)[1]);  // dx = 0 at sin 0
    }
    // Rows near the top repeat row 0.
    BgraFrame top = rows_frame(1920, 1080, 0);
    render_ghost(top, 1.0f, 0.0);
    // Row 10 would read row -12, which clamps to 0; row 22 reads row 0 itself. Row 23 reads row 1
    // and is black.
    EXPECT_NEAR(px(top, 0, 10)[1], 100, 1);
    EXPECT_NEAR(px(top, 0, 22)[1], 100, 1);
    EXPECT_EQ(px(top, 0, 23)[1], 0);
}

TEST(Mirror, HalvesAndQuarters) {
    // Letters serve as pixel values so that the mirrored row reads as text. Column 3 takes column
    // 1 and column 4 takes column 0, while the middle c stays.
    const char* row = "abcde";
    BgraFrame f = make_frame(5, 2, [&](auto x, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = p[3] = static_cast<std::uint8_t>(row[x]);
    });
    render_mirror(f);
    std::string got;
    for (std::uint32_t x = 0; x < 5; ++x) got += static_cast<char>(px(f, x, 1)[3]);
    EXPECT_EQ(got, "abcba");

    BgraFrame two = noise_frame(2, 3);
    const BgraFrame source = two;
    render_mirror(two);
    for (std::uint32_t y = 0; y < 3; ++y) {
        EXPECT_TRUE(std::equal(px(two, 1, y), px(two, 1, y) + 4, px(source, 0, y)));
    }

    BgraFrame four = noise_frame(4, 4);
    const BgraFrame orig = four;
    render_mirror_four(four);
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 4; ++x) {
            const std::uint8_t* p = px(four, x, y);
            EXPECT_TRUE(std::equal(p, p + 4, px(four, 3 - x, y)));
            EXPECT_TRUE(std::equal(p, p + 4, px(four, x, 3 - y)));
            // The two symmetry checks would also pass if another quarter were copied; this one
            // fixes the top left as the source.
            if (x < 2 && y < 2) {
                EXPECT_TRUE(std::equal(p, p + 4, px(orig, x, y)));
            }
        }
    }
    // An odd height keeps its middle row.
    BgraFrame odd = noise_frame(4, 5);
    const BgraFrame odd_before = odd;
    render_mirror_four(odd);
    // Eight bytes are the two pixels of the left half, which is the part that comes straight from
    // the source.
    EXPECT_TRUE(std::equal(px(odd, 0, 2), px(odd, 0, 2) + 8, px(odd_before, 0, 2)));
}

TEST(SteadyShake, EnlargesAndPicksTheWindowOfTheTime) {
    const BgraFrame source = noise_frame(1920, 1080);
    BgraFrame f = source;
    render_steady_shake(f, 1.0f, 0.0);
    // z = 1.03: 1978 x 1112; at t = 0, dx = 0 and dy = 0.012 give the origin (29, 29).
    const BgraFrame want = scale_frame_region(source, 1978, 1112, 29, 1949, 29, 1109);
    EXPECT_EQ(f.width, 1920u);
    EXPECT_EQ(f.height, 1080u);
    EXPECT_EQ(f.data, want.data);

    // The window stays inside the enlarged picture at every time.
    const BgraFrame small = noise_frame(200, 100);
    for (double t = 0.0; t < 3.0; t += 0.137) {
        BgraFrame g = small;
        render_steady_shake(g, 1.0f, t);
        ASSERT_EQ(g.width, 200u);
        ASSERT_EQ(g.height, 100u);
    }
}

TEST(Heartbeat, SwellsOnlyWithinItsBeats) {
    const BgraFrame source = noise_frame(1000, 1000);
    BgraFrame f = source;
    render_heartbeat(f, 1.0f, 3.1);  // phase 0.1: b = 1, z = 1.07
    // 1000 * 1.07 = 1070, and half of the 70 extra pixels gives the margin of 35 on each side.
    EXPECT_EQ(f.data, scale_frame_region(source, 1070, 1070, 35, 1035, 35, 1035).data);
    EXPECT_EQ(f.width, 1000u);

    const BgraFrame little = noise_frame(50, 40);
    // Between beats the frame must be returned untouched, not rescaled at a zoom of 1. 0.21 lies
    // in the short rest between the two beats, and 2.43 shows that whole seconds drop out.
    for (double t : {0.5, 0.7, 0.21, 0.95, 2.43, 0.0}) {
        BgraFrame g = little;
        render_heartbeat(g, 1.0f, t);
        EXPECT_EQ(g.data, little.data) << "phase of " << t;
    }
    // The first two times fall in the first beat and the last two in the second. The frame is
    // larger here because a 1 % swell adds two pixels to 200 but only half a pixel to 50.
    for (double t : {0.05, 0.15, 0.3, 1.32}) {
        BgraFrame g = noise_frame(200, 200);
        const BgraFrame before = g;
        render_heartbeat(g, 1.0f, t);
        EXPECT_NE(g.data, before.data) << "phase of " << t;
    }
}

TEST(SteadyShakeAndHeartbeat, NonsenseInputNeverChangesTheFrameSize) {
    const double nan = std::nan("");
    // Both renderers derive a picture size from strength and time, so a NaN or negative value that
    // got through would reach the dimensions.
    for (auto render : {render_steady_shake, render_heartbeat}) {
        for (auto [s, t] : {std::pair{float(nan), 0.1}, std::pair{1.0f, nan}, std::pair{-3.0f, 0.1},
                            std::pair{float(nan), nan}}) {
            BgraFrame f = noise_frame(40, 30);
            render(f, s, t);
            EXPECT_EQ(f.width, 40u);
            EXPECT_EQ(f.height, 30u);
            EXPECT_EQ(f.data.size(), 40u * 30 * 4);
        }
    }
}

TEST(ZoomBlur, SharpMiddleUntouchedAlphaAndSmallFrames) {
    const BgraFrame source = noise_frame(201, 201);
    BgraFrame f = source;
    render_zoom_blur(f, 1.0f);
    EXPECT_TRUE(std::equal(px(f, 100, 100), px(f, 100, 100) + 4, px(source, 100, 100)));
    // Three bytes are compared because alpha stays the same in any case.
    EXPECT_FALSE(std::equal(px(f, 0, 0), px(f, 0, 0) + 3, px(source, 0, 0)));
    for (std::size_t i = 3; i < f.data.size(); i += 4) ASSERT_EQ(f.data[i], source.data[i]);

    // Widths 2 to 11 blur a picture two pixels wide; a 2 x 2 frame blurs a plain copy.
    for (std::uint32_t w : {2u, 5u, 11u, 12u}) {
        BgraFrame g = noise_frame(w, 20);
        render_zoom_blur(g, 1.0f);
        EXPECT_EQ(g.width, w);
    }
    // One bright pixel in the corner farthest from the centre: had the blur mixed neighbours, 240
    // would drop or the black pixel would brighten.
    BgraFrame corner = make_frame(2, 2, [](auto x, auto y, std::uint8_t* p) {
        p[0] = p[1] = p[2] = (x == 0 && y == 0) ? 240 : 0;
        p[3] = 255;
    });
    render_zoom_blur(corner, 1.0f);
    // The corner is at the full-blur distance, the pixel at the centre (1, 1) at none; the
    // radial samples stay within their own pixel.
    EXPECT_EQ(px(corner, 0, 0)[0], 240);
    EXPECT_EQ(px(corner, 1, 1)[0], 0);
}

TEST(CameraShake, HandheldFlagPicksTheRenderer) {
    const BgraFrame source = noise_frame(64, 48);
    // Matching the direct call at strength 1 and time 0.4 also pins the defaults of a plain
    // ClipEffect to full strength and normal speed.
    ClipEffect stored;  // a stored effect with no "handheld" key
    stored.kind = ClipEffectKind::CameraShake;
    BgraFrame a = source, steady = source;
    apply_clip_effect(stored, a, 0.4);
    render_steady_shake(steady, 1.0f, 0.4);
    EXPECT_EQ(a.data, steady.data);

    BgraFrame b = source, hand = source;
    apply_clip_effect(effect_with_kind(ClipEffectKind::CameraShake, 1.0f), b, 0.4);
    render_handheld_shake(hand, 1.0f, 0.4);
    EXPECT_EQ(b.data, hand.data);
    // Without this the two comparisons above would pass even if both flags led to the same
    // renderer.
    EXPECT_NE(a.data, b.data);
    // A stored mix is ignored for the shake.
    stored.mix = 0.3f;
    BgraFrame c = source;
    apply_clip_effect(stored, c, 0.4);
    // A mix of 0.3 that was applied would blend the source back in and differ from the plain
    // steady result.
    EXPECT_EQ(c.data, steady.data);
}
