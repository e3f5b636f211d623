/*
 * Checks the colour grade by running small synthetic frames through it and comparing bytes. The
 * wheel tables, halation, glow and grain are each tested alone, then together through apply_grade,
 * which takes the frame's offset in the picture and the time in seconds. Frames come from flat,
 * spot or noise_frame; graded works on a copy, so the input stays available for comparison. Many
 * checks come in pairs: one shows that two settings give the same picture, another that the stage
 * did change something, since the first would also hold for a stage that does nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "frame_fixtures.h"
#include "grade_stages.h"
#include "tavelin/media/grade.h"

using namespace tavelin::media;
using tavelin::core::Grade;
using tavelin::core::GrainGauge;
using tavelin::media::test::crop;
using tavelin::media::test::make_frame;
using tavelin::media::test::noise_frame;
using tavelin::media::test::px;
using tavelin::media::test::same_alpha;

namespace {

BgraFrame flat(std::uint32_t w, std::uint32_t h, std::uint8_t v, std::uint8_t alpha = 255) {
    return make_frame(w, h,
                      [&](auto, auto, std::uint8_t* p) { p[0] = p[1] = p[2] = v, p[3] = alpha; });
}

// A bright square on black: strong edges around highlights.
BgraFrame spot(std::uint32_t w, std::uint32_t h) {
    // In a 32-pixel frame the square covers 10 to 20, as 32 / 3 = 10 and 64 / 3 = 21. A side of 1
    // gives 0 and 0, so there is no square at all.
    return make_frame(w, h, [&](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        const bool in = x >= w / 3 && x < 2 * w / 3 && y >= h / 3 && y < 2 * h / 3;
        p[0] = p[1] = p[2] = in ? 255 : 10;
        // An alpha other than 255 lets same_alpha notice a stage that writes opaque pixels.
        p[3] = 200;
    });
}

// The frame is taken by value, so the caller's own frame is left ungraded and can serve as the
// reference.
BgraFrame graded(const Grade& g, BgraFrame f, std::uint32_t ox = 0, std::uint32_t oy = 0,
                 double time = 0.0) {
    apply_grade(g, f, ox, oy, time);
    return f;
}

}  // namespace

TEST(Grade, NeutralGradesLeaveTheFrame) {
    // Amounts up to 0.0009 of either sign count as zero, and grain size, gauge and halation
    // threshold don't count while their amounts are zero.
    const std::function<void(Grade&)> cases[] = {
        [](Grade&) {},
        [](Grade& g) { g.shadows.x = 0.0009f, g.mids.y = -0.0009f, g.highlights.level = 0.0009f; },
        [](Grade& g) { g.grain = 0.0009f, g.glow = 0.0009f, g.halation = -0.0009f; },
        [](Grade& g) {
            g.grain_size = 4.0f, g.halation_threshold = 0.1f, g.grain_gauge = GrainGauge::Gauge8mm;
        },
    };
    const BgraFrame before = noise_frame(24, 16);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Grade g;
        cases[i](g);
        EXPECT_TRUE(g.is_neutral()) << i;
        EXPECT_EQ(graded(g, before).data, before.data) << "case " << i;
    }
    // 0.001 is no longer neutral, so the limit lies between 0.0009 and 0.001.
    Grade moved;
    moved.mids.level = 0.001f;
    EXPECT_FALSE(moved.is_neutral());
    Grade lifted;
    lifted.shadows.level = 1.0f;
    // The grade is not neutral here, so a frame of zero width has to be handled for its own sake
    // and not through the neutral case.
    BgraFrame empty = blank_frame(0, 4);
    apply_grade(lifted, empty, 0, 0, 0.0);
    EXPECT_TRUE(empty.data.empty());
}

TEST(WheelTables, LiftGainAndGamma) {
    Grade lift;
    lift.shadows.level = 1.0f;
    const WheelTables l = wheel_tables(lift);
    // Full shadow level raises black by about a quarter of the range (64 / 255 = 0.25) and leaves
    // white in place. With no colour push the three tables agree.
    for (const ByteTable* t : {&l.blue, &l.green, &l.red}) {
        EXPECT_EQ((*t)[0], 64);
        EXPECT_EQ((*t)[255], 255);
    }

    Grade dark;
    dark.highlights.level = -2.0f;
    const BgraFrame src = noise_frame(9, 9);
    // This goes through apply_grade and not the tables alone, so it also shows that every fourth
    // byte, the alpha, bypasses them.
    const BgraFrame out = graded(dark, src);
    for (std::size_t i = 0; i < out.data.size(); ++i)
        ASSERT_EQ(out.data[i], i % 4 == 3 ? src.data[i] : 0) << i;

    Grade blue_mids;
    // x pushes along the blue-difference axis, in which red has no share, so the red table must
    // stay the identity.
    blue_mids.mids.x = 1.0f;
    const WheelTables m = wheel_tables(blue_mids);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(m.red[v], v);
    // Blue gamma 1 + 2 x 1.772 x 0.14 lifts blue; green gamma 1 - 2 x 0.344 x 0.14 lowers it.
    EXPECT_EQ(m.blue[128], 161);
    // The exponent is 1 / gamma: for blue 1 / 1.496 = 0.668, which takes 128 to 161; for green 1 /
    // 0.904 = 1.107, which takes it to about 119.
    EXPECT_LT(m.green[128], 128);

    Grade floor_gamma;
    floor_gamma.mids.level = -3.0f;  // gamma limited to 0.2: exponent 5
    // (128 / 255)^5 x 255 is 8.1, so the table holds 8. Without the limit a level of -3 would give
    // another exponent.
    EXPECT_EQ(wheel_tables(floor_gamma).red[128], int(std::pow(128 / 255.0f, 5.0f) * 255 + 0.5f));
}

TEST(Grade, NarrowFrameSkipsTheLightStagesButNotTheGrain) {
    Grade g;
    g.halation = 0.8f, g.glow = 0.9f, g.grain = 0.5f;
    // Three columns are too few for halation and glow, however tall the frame is.
    const BgraFrame src = spot(3, 12);
    BgraFrame grain_only = src;
    apply_grain(grain_only, 0.5f, GrainGauge::Classic, 1.0f, 0, 0, 2.0);
    // graded uses the gauge of a fresh Grade, which has to be Classic for this to match. The grain
    // size plays no part, as Classic ignores it.
    EXPECT_EQ(graded(g, src, 0, 0, 2.0).data, grain_only.data);
    EXPECT_NE(grain_only.data, src.data);
}

TEST(Grade, AlphaNeverChanges) {
    Grade g;
    g.shadows = {0.3f, -0.2f, 0.1f}, g.mids = {-0.5f, 0.4f, -0.3f},
    g.highlights = {0.2f, 0.1f, 0.4f};
    g.halation = 1.0f, g.glow = 1.0f, g.grain = 1.0f, g.grain_gauge = GrainGauge::Gauge16mm;
    // The last frame is 4 pixels wide, one more than the width that skips the light stages in the
    // test above.
    for (const BgraFrame& src : {noise_frame(64, 40), spot(64, 40), spot(4, 4)}) {
        const BgraFrame out = graded(g, src, 3, 9, 1.5);
        EXPECT_TRUE(same_alpha(out, src));
        EXPECT_NE(out.data, src.data);
    }
    // Glow blends differently with and without halation, so the alpha has to be checked on both
    // paths.
    g.halation = 0.0f;  // additive glow
    const BgraFrame src = spot(64, 40);
    EXPECT_TRUE(same_alpha(graded(g, src), src));
}

TEST(Halation, FeedsOnlyFromBrightEdges) {
    // 250 / 255 = 0.98 is far above the threshold, but a flat frame has no edges, so brightness
    // alone must not start the effect.
    BgraFrame bright = flat(32, 32, 250);
    const BgraFrame before = bright;
    apply_halation(bright, 1.0f, 0.5f);
    EXPECT_EQ(bright.data, before.data);

    BgraFrame s = spot(32, 32);
    apply_halation(s, 1.0f, 0.8f);
    // The dark ring around the square turns red first.
    const std::uint8_t* ring = px(s, 9, 16);
    // Column 9 lies just left of the square and started at 10. The bytes are blue, green, red, so
    // the order checked is red, then green, then blue.
    EXPECT_GT(ring[2], 10);
    EXPECT_GE(ring[2], ring[1]);
    EXPECT_GE(ring[1], ring[0]);
}

TEST(Halation, ThresholdAndAmountLimits) {
    const BgraFrame src = make_frame(48, 32, [](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        const bool in = x >= 16 && x < 32 && y >= 10 && y < 22;
        // The remainder is at most 105, so v runs from 150 to 255 and never wraps. At (16, 10) it
        // is 150 + 142 % 106 = 186. The spread puts pixels on both sides of a threshold of 0.7,
        // which is 178.5.
        const std::uint8_t v = in ? std::uint8_t(150 + (x * 7 + y * 3) % 106) : 20;
        p[0] = p[1] = p[2] = v, p[3] = 255;
    });
    auto run = [&](float amount, float threshold) {
        BgraFrame f = src;
        apply_halation(f, amount, threshold);
        return f.data;
    };
    // Settings outside the useful range act like its ends: threshold 0.3 like 0.5 and 1.0 like
    // 0.98, amount 2 like 1.
    EXPECT_EQ(run(1.0f, 0.3f), run(1.0f, 0.5f));
    EXPECT_EQ(run(1.0f, 1.0f), run(1.0f, 0.98f));
    EXPECT_EQ(run(2.0f, 0.6f), run(1.0f, 0.6f));
    // These two show that the equalities above don't come from an effect that does nothing or
    // ignores its threshold.
    EXPECT_NE(run(1.0f, 0.5f), src.data);
    EXPECT_NE(run(1.0f, 0.5f), run(1.0f, 0.7f));
}

TEST(Halation, RadiiFollowTheWidth) {
    struct Case {
        std::uint32_t width, halation, glow;
    };
    // The radii grow with the width between fixed limits: 4 pixels gives the smallest pair and
    // 100000 the largest. Glow is already at its limit of 10 at 1920.
    for (const Case c : {Case{1920, 5, 10}, Case{1080, 3, 6}, Case{4, 2, 3}, Case{100000, 8, 10}}) {
        EXPECT_EQ(detail::halation_radius(c.width), c.halation) << c.width;
        EXPECT_EQ(detail::screen_glow_radius(c.width), c.glow) << c.width;
    }
}

TEST(TentBlur, KeepsAFlatBufferFlatAndSpreadsAPoint) {
    // Radius 4 reaches past the edges of a 7 x 5 buffer from any cell, so the weights must still
    // add up to 1 where the tent is cut off. The 3 is the channel count.
    std::vector<float> flat_buf(7 * 5 * 3, 0.25f);
    for (float v : detail::tent_blur(flat_buf, 7, 5, 3, 4)) EXPECT_NEAR(v, 0.25f, 1e-6f);
    std::vector<float> point(9 * 9, 0.0f);
    // The point sits four cells from each edge and the radius is 2, so nothing is lost at the
    // border and the sum must stay 1.
    point[4 * 9 + 4] = 1.0f;
    const auto out = detail::tent_blur(point, 9, 9, 1, 2);
    float sum = 0.0f;
    for (float v : out) sum += v;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    EXPECT_GT(out[4 * 9 + 4], out[4 * 9 + 5]);
    EXPECT_EQ(out[4 * 9 + 7], 0.0f);  // three cells away: outside radius 2
}

TEST(Glow, ScreenBlendAndBrightPass) {
    EXPECT_EQ(detail::screen_blend(255, 255), 255u);
    // 255 - 127 x 127 / 255 = 191.7, rounded to 192. Black on either side leaves the other value
    // as it is.
    EXPECT_EQ(detail::screen_blend(128, 128), 192u);
    EXPECT_EQ(detail::screen_blend(0, 77), 77u);

    struct Case {
        std::uint8_t v;  // grey, luma v / 255
        bool kept, whole;
    };
    // The pass has a soft knee: 140 (0.55) is dropped, 200 (0.78) is kept in part, and from 243
    // (0.95) the pixel passes whole.
    for (const Case c : {Case{140, false, false}, Case{100, false, false}, Case{200, true, false},
                         Case{243, true, true}, Case{255, true, true}}) {
        BgraFrame f = flat(2, 2, c.v);
        detail::glow_bright_pass(f);
        EXPECT_EQ(f.data[1] > 0, c.kept) << int(c.v);
        EXPECT_EQ(f.data[1] == c.v, c.whole) << int(c.v);
        EXPECT_EQ(f.data[3], 255);
    }
}

TEST(Glow, BlackStaysBlackAndBrightSpreads) {
    // Zero takes the additive glow and 0.5 the one used beside halation; both have to meet the
    // same rules.
    for (float halation : {0.0f, 0.5f}) {
        BgraFrame black = flat(40, 40, 0);
        apply_glow(black, 1.0f, halation);
        EXPECT_EQ(black.data, flat(40, 40, 0).data) << halation;

        BgraFrame s = spot(60, 60);
        apply_glow(s, 1.0f, halation);
        // The square covers 20 to 39, so column 18 is two pixels outside it and started at 10. The
        // centre is white already and must saturate, not wrap.
        EXPECT_GT(px(s, 18, 30)[1], 10) << halation;  // just outside the square
        EXPECT_EQ(px(s, 30, 30)[1], 255) << halation;
    }
}

TEST(Glow, TinyFramesStayInsideTheirBuffers) {
    // The sizes lie on both sides of the narrow-frame limit, and the second pass runs the additive
    // glow on the frame already graded.
    for (std::uint32_t w : {1u, 2u, 3u, 4u, 5u}) {
        for (std::uint32_t h : {1u, 4u, 7u}) {
            Grade g;
            g.halation = 1.0f, g.glow = 1.0f, g.grain = 1.0f;
            BgraFrame f = spot(w, h);
            apply_grade(g, f, 0, 0, 0.0);
            EXPECT_EQ(f.data.size(), std::size_t(w) * h * 4);
            g.halation = 0.0f;
            apply_grade(g, f, 0, 0, 0.0);
        }
    }
}

TEST(Grain, PatternIsFixedByTheMillisecond) {
    for (auto gauge : {GrainGauge::Classic, GrainGauge::Gauge35mm, GrainGauge::Gauge8mm}) {
        const BgraFrame src = flat(40, 30, 120);
        // The defaults let each check below change one setting and hold the rest.
        auto run = [&](double time, float grain = 0.6f, std::uint32_t ox = 0, float size = 1.0f) {
            BgraFrame f = src;
            apply_grain(f, grain, gauge, size, ox, 0, time);
            return f.data;
        };
        // Time is rounded to milliseconds: 1.0004 and 1.0001 both become 1000, while 1.0006
        // becomes 1001 and draws a new pattern. Times below zero count as zero, and grain above 1
        // as 1.
        EXPECT_EQ(run(1.0004), run(1.0001)) << int(gauge);
        EXPECT_NE(run(1.0006), run(1.0001)) << int(gauge);
        EXPECT_EQ(run(-3.0), run(0.0)) << int(gauge);
        EXPECT_EQ(run(2.0, 3.0f), run(2.0, 1.0f)) << int(gauge);
        EXPECT_NE(run(2.0), src.data) << int(gauge);
        if (gauge == GrainGauge::Classic) {
            EXPECT_EQ(run(2.0, 0.6f, 0, 0.1f), run(2.0, 0.6f, 0, 4.0f));
        } else {
            // The film grain comes from a tile that repeats after 256 columns. Its size is limited
            // to 0.2 to 5, while Classic has no use for a size.
            EXPECT_EQ(run(2.0, 0.6f, 256), run(2.0, 0.6f, 0)) << int(gauge);
            EXPECT_EQ(run(2.0, 0.6f, 0, 0.1f), run(2.0, 0.6f, 0, 0.2f)) << int(gauge);
            EXPECT_EQ(run(2.0, 0.6f, 0, 9.0f), run(2.0, 0.6f, 0, 5.0f)) << int(gauge);
        }
    }
}

TEST(Grain, SeedsSaturate) {
    EXPECT_EQ(detail::classic_grain_seed(-5.0), 0u);
    EXPECT_EQ(detail::gauge_grain_seed(-5.0), 0u);
    EXPECT_EQ(detail::classic_grain_seed(NAN), 0u);
    EXPECT_EQ(detail::gauge_grain_seed(NAN), 0u);
    // The Classic seed has 32 bits and the gauge seed 64. Converting a float outside the integer's
    // range is undefined in C++, so too large, negative and NaN times need an answer before the
    // cast.
    EXPECT_EQ(detail::classic_grain_seed(1e300), 4294967295u);
    EXPECT_EQ(detail::gauge_grain_seed(INFINITY), UINT64_MAX);
    EXPECT_EQ(detail::classic_grain_seed(1.0004), 1000u);
    EXPECT_EQ(detail::gauge_grain_seed(1.0006), 1001u);
    BgraFrame f = flat(8, 8, 100);
    // Nothing is compared after these two calls; they have to return normally with infinite, NaN
    // and largest possible arguments.
    apply_grain(f, INFINITY, GrainGauge::Gauge16mm, NAN, 0xFFFFFFFFu, 0xFFFFFFFFu, -INFINITY);
    apply_grain(f, NAN, GrainGauge::Classic, INFINITY, 7, 7, NAN);
}

TEST(Grain, FilmGaugesSpareBlackAndWhite) {
    // Columns alternate between pure black and pure white, the two values film grain must leave
    // alone and Classic grain does not.
    const BgraFrame ends = make_frame(16, 8, [](std::uint32_t x, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = x % 2 ? 255 : 0, p[3] = 255;
    });
    for (auto gauge : {GrainGauge::Gauge35mm, GrainGauge::Gauge16mm, GrainGauge::Gauge8mm}) {
        BgraFrame f = ends;
        apply_grain(f, 1.0f, gauge, 1.0f, 0, 0, 3.0);
        EXPECT_EQ(f.data, ends.data) << int(gauge);
    }
    BgraFrame classic = ends;
    apply_grain(classic, 1.0f, GrainGauge::Classic, 1.0f, 0, 0, 3.0);
    EXPECT_NE(classic.data, ends.data);
}

TEST(Grain, RegionCarriesTheGrainOfTheWholePicture) {
    for (auto gauge : {GrainGauge::Classic, GrainGauge::Gauge35mm}) {
        Grade g;
        g.grain = 0.8f, g.grain_gauge = gauge;
        const BgraFrame src = noise_frame(50, 30, 4);
        const BgraFrame whole = graded(g, src, 0, 0, 4.2);
        // The offset passed to the grade is the crop's own origin, so a part rendered alone
        // matches the same part of the whole. Grain is the one stage switched on, since a blur
        // near a crop's edge would see other neighbours.
        const BgraFrame region = graded(g, crop(src, 7, 5, 30, 20), 7, 5, 4.2);
        EXPECT_EQ(region.data, crop(whole, 7, 5, 30, 20).data) << int(gauge);
        // One column further in the picture reads the tile one column further.
        const BgraFrame shifted = graded(g, crop(src, 1, 0, 49, 30), 1, 0, 4.2);
        EXPECT_EQ(shifted.data, crop(whole, 1, 0, 49, 30).data) << int(gauge);
    }
}
