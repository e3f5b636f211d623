// The light effects' drawing pieces and the renderers built on them: energy ring, smoke,
// sparks, embers, magic particles and lightning.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "effects/renderers.h"
#include "frame_fixtures.h"
#include "pixel_math.h"

using namespace tavelin::media;
using namespace tavelin::media::effects;
using namespace tavelin::media::test;

namespace {

BgraFrame black(std::uint32_t w, std::uint32_t h, std::uint8_t alpha = 255) {
    BgraFrame f = blank_frame(w, h);
    // Alpha is set apart from the colour so that tests can pick a value a renderer would not write
    // by chance.
    for (std::size_t i = 3; i < f.data.size(); i += 4) f.data[i] = alpha;
    return f;
}

// Counts a pixel once however many of its four bytes differ, alpha included. Both frames must have
// the same size.
int changed_pixels(const BgraFrame& a, const BgraFrame& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.data.size(); i += 4) {
        n += !std::equal(a.data.begin() + i, a.data.begin() + i + 4, b.data.begin() + i);
    }
    return n;
}

// The components follow the frame's byte order, blue first: the dot test below reads 204, 102 and
// 51 from bytes 0, 1 and 2.
const Colour3 kWarm{{1.0f, 0.5f, 0.25f}};

}  // namespace

TEST(GlowDot, SkipsFaintTinyAndOutsideDotsAndClipsTheRest) {
    const BgraFrame source = black(20, 20);
    struct Case {
        Point centre;
        float r, intensity;
        bool draws;
    };
    // The limits are a radius of 0.3, which is still skipped, and a very low intensity. A dot at
    // (-2, -2) with radius 3 does reach pixel (0, 0), 2.83 away, and one at x = 21.5 reaches
    // column 19, 2.5 away. From x = -4 the same radius ends at -1, outside the frame.
    const Case cases[] = {
        {{10, 10}, 0.3f, 1.0f, false},  {{10, 10}, 3.0f, 0.003f, false},
        {{-4, 10}, 3.0f, 1.0f, false},  {{10, 24}, 3.0f, 1.0f, false},
        {{10, 10}, 0.31f, 1.0f, true},  {{-2, -2}, 3.0f, 1.0f, true},
        {{21.5f, 5}, 3.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        BgraFrame f = source;
        glow_dot(f, kWarm, c.centre, c.r, c.intensity);
        EXPECT_EQ(f.data != source.data, c.draws)
            << c.centre.x << "," << c.centre.y << " r " << c.r;
    }
    // Centred on a pixel: the full weight c x I there; distance r or more untouched.
    BgraFrame f = source;
    glow_dot(f, kWarm, {5, 5}, 3.0f, 0.8f);
    EXPECT_EQ(px(f, 5, 5)[0], 204);  // 0.8 x 255 + 0.5
    EXPECT_EQ(px(f, 5, 5)[1], 102);
    EXPECT_EQ(px(f, 5, 5)[2], 51);
    // Pixel (8, 5) is exactly 3 from the centre, where the weight has fallen to zero.
    EXPECT_EQ(px(f, 8, 5)[0], 0);
    EXPECT_GT(px(f, 7, 7)[0], 0);  // d = 2.83: inside, barely lit
    EXPECT_LT(px(f, 7, 7)[0], 5);
    EXPECT_GT(px(f, 7, 5)[0], 0);
    for (std::size_t i = 3; i < f.data.size(); i += 4) ASSERT_EQ(f.data[i], 255);
}

TEST(ScreenBlend, WhiteStaysWhiteAndFullWeightIsWhite) {
    using tavelin::media::detail::screen_f32;
    // White has no room left to lighten, so weights above 1, below 0 or NaN must not move it. For
    // other values NaN counts as no light.
    for (float a : {0.0f, 0.3f, 1.0f, 7.0f, -1.0f, std::nanf("")})
        EXPECT_EQ(screen_f32(255, a), 255);
    for (int v : {0, 17, 128, 254}) EXPECT_EQ(screen_f32(std::uint8_t(v), 1.0f), 255);
    EXPECT_EQ(screen_f32(90, 0.0f), 90);
    EXPECT_EQ(screen_f32(90, std::nanf("")), 90);
}

TEST(DottedLine, CoincidingEndsDrawTwoDotsAndLongLinesAreCapped) {
    BgraFrame line = black(30, 30), twice = black(30, 30);
    // The low intensity keeps one dot and two apart: the centre goes to about 77 and then to about
    // 130. At full intensity the first dot would already make it white.
    dotted_line(line, kWarm, {12, 12}, {12, 12}, 4.0f, 0.3f, 1.0f);
    glow_dot(twice, kWarm, {12, 12}, 4.0f, 0.3f);
    glow_dot(twice, kWarm, {12, 12}, 4.0f, 0.3f);
    EXPECT_EQ(line.data, twice.data);

    // A 10,000-pixel line at step 1 is 401 dots, spaced 25 pixels: gaps between them stay dark.
    BgraFrame longer = black(10001, 3);
    dotted_line(longer, kWarm, {0, 1}, {10000, 1}, 2.0f, 1.0f, 1.0f);
    EXPECT_GT(px(longer, 0, 1)[0], 0);
    EXPECT_GT(px(longer, 25, 1)[0], 0);
    // The nearest dots are at 0 and 25, so column 12 is far outside their radius of 2.
    EXPECT_EQ(px(longer, 12, 1)[0], 0);
    EXPECT_GT(px(longer, 10000, 1)[0], 0);
}

TEST(ScreenTint, AmountZeroLeavesTheFrameAndAlphaNeverMoves) {
    const BgraFrame source = noise_frame(50, 40);
    BgraFrame f = source;
    screen_tint_frame(f, kWarm, 0.0f);
    EXPECT_EQ(f.data, source.data);
    screen_tint_frame(f, kWarm, 0.5f);
    // Screening can only lighten, so no byte may fall below the source. The byte compared is blue,
    // which has the largest weight in kWarm.
    for (std::size_t i = 0; i < f.data.size(); i += 4) {
        ASSERT_EQ(f.data[i + 3], source.data[i + 3]);
        ASSERT_GE(f.data[i], source.data[i]);
    }
}

TEST(Field, GridSizesAndCornerSamples) {
    struct Case {
        std::uint32_t w, h, gw, gh;
    };
    // The grid takes a quarter of the width, at least 96 cells but never more than the width
    // itself, and the height follows in proportion with at least 2. So 200 x 100 gives 96 x 48, 3
    // x 1000 keeps its 3 columns and therefore 1000 rows, and 1000 x 3 gives 250 x 2.
    const Case cases[] = {{200, 100, 96, 48},     {2, 2, 2, 2},       {1920, 1080, 480, 270},
                          {1080, 1920, 270, 480}, {320, 180, 96, 54}, {3, 1000, 3, 1000},
                          {1000, 3, 250, 2}};
    for (const Case& c : cases) {
        const auto [gw, gh] = field_grid_size(c.w, c.h);
        EXPECT_EQ(gw, c.gw) << c.w << "x" << c.h;
        EXPECT_EQ(gh, c.gh) << c.w << "x" << c.h;
    }
    Field f = make_field(200, 100);
    // Neighbouring cells in a row get different values, so a sample taken one cell off is noticed.
    for (std::size_t i = 0; i < f.cells.size(); ++i) f.cells[i] = float(i % 97) * 0.01f;
    EXPECT_EQ(sample_field(f, 0.0f, 0.0f), f.cells.front());
    EXPECT_EQ(sample_field(f, 1.0f, 1.0f), f.cells.back());
    // Coordinates outside 0 to 1 are held at the border: (2, -1) reads the last cell of the first
    // row.
    EXPECT_EQ(sample_field(f, 2.0f, -1.0f), f.cells[f.gw - 1]);
}

TEST(EnergyRing, PulseCornerCentreAndSeed) {
    // The three values fit 0.8 + 0.2 x sin(4t): the sine is 0 at the start, 1 at pi / 8 and -1 at
    // 3 pi / 8.
    EXPECT_FLOAT_EQ(energy_ring_pulse(0.0), 0.8f);
    EXPECT_NEAR(energy_ring_pulse(std::numbers::pi / 8), 1.0f, 1e-6f);
    EXPECT_NEAR(energy_ring_pulse(3 * std::numbers::pi / 8), 0.6f, 1e-6f);

    // Centre (0, 0): only the quarter below and right of the corner; the far corner, beyond
    // 1.9 R of the centre, stays as it was.
    EffectParams corner;
    // The flag alone is set, so the centre keeps its default coordinates.
    corner.has_centre = true;
    const BgraFrame source = black(320, 180);
    BgraFrame f = source;
    render_energy_ring(f, corner, 1.0f, 0.0);
    EXPECT_TRUE(std::equal(px(f, 319, 179), px(f, 319, 179) + 4, px(source, 319, 179)));
    EXPECT_GT(px(f, 40, 10)[0], 0);  // about R = 14 cells = 47 pixels out

    EffectParams seeded;
    // The seed sits in the upper 32 bits of the key; a change there has to give another ring.
    seeded.key = 9ull << 32;
    BgraFrame a = source, b = source;
    render_energy_ring(a, EffectParams{}, 1.0f, 0.3);
    render_energy_ring(b, seeded, 1.0f, 0.3);
    EXPECT_NE(a.data, b.data);
}

TEST(Smoke, AmountCoversMoreAndAlphaStays) {
    const BgraFrame source = black(320, 180, 66);
    // Returns how many pixels the smoke changed at this amount, so that coverage can be compared
    // between amounts.
    auto cover = [&](float amount) {
        EffectParams p;
        p.amount = amount;
        BgraFrame f = source;
        render_smoke(f, p, 1.0f, 1.0);
        // EXPECT and not ASSERT: googletest's ASSERT returns without a value, which a lambda
        // returning int does not allow.
        for (std::size_t i = 3; i < f.data.size(); i += 4) EXPECT_EQ(f.data[i], 66);
        return changed_pixels(f, source);
    };
    const int thin = cover(0.25f), thick = cover(2.0f);
    EXPECT_GT(thick, 2 * thin);
    EXPECT_GT(thick, 320 * 180 / 2);
    // Full smoke at s = 1 keeps 20 % of the pixel's own colour: never more than 0.8 opaque.
    BgraFrame white = black(320, 180);
    // This turns the alpha to 255 as well. With 20 % kept, white can fall to 0.2 x 255 = 51 and no
    // lower.
    std::fill(white.data.begin(), white.data.end(), 255);
    EffectParams dark;
    dark.has_colour = true;
    dark.amount = 2.0f;
    render_smoke(white, dark, 1.0f, 1.0);
    for (std::size_t i = 0; i < white.data.size(); i += 4) ASSERT_GE(white.data[i], 51);
}

TEST(Smoke, WindFollowsTheAngle) {
    // The wind only moves the pattern with time: at time 0 every wind gives one picture.
    EffectParams up;
    up.has_angle = true;
    up.angle = 180.0f;
    auto draw = [](const EffectParams& p, double t) {
        BgraFrame f = black(320, 180);
        render_smoke(f, p, 1.0f, t);
        return f;
    };
    // A time past zero is needed to see the wind, because the angle acts through the distance the
    // pattern has moved.
    EXPECT_NE(draw(up, 2.0).data, draw(EffectParams{}, 2.0).data);
    EXPECT_EQ(draw(up, 0.0).data, draw(EffectParams{}, 0.0).data);
}

TEST(Embers, BottomGlowBandAndCounts) {
    BgraFrame f = black(10, 100);
    // With 100 rows the band starts at 75. Row 80 gets (5 / 25)² x 0.2 x 255 = 2.04, so 2, while
    // rows 76 and 77 still round to 0.
    embers_bottom_glow(f, Colour3{{1, 1, 1}}, 1.0f);
    for (std::uint32_t y = 0; y <= 75; ++y) ASSERT_EQ(px(f, 3, y)[0], 0) << y;
    EXPECT_EQ(px(f, 3, 99)[0], 47);  // (24 / 25)^2 x 0.2 x 255 + 0.5
    // For whole numbers, greater than the row above less one means not darker than it, so equal
    // neighbours pass.
    for (std::uint32_t y = 77; y < 100; ++y) ASSERT_GT(px(f, 3, y)[0], px(f, 3, y - 1)[0] - 1);
    EXPECT_GT(px(f, 3, 80)[0], 0);

    EXPECT_EQ(magic_particle_count(1.0f, 1.5f), 108u);
    // A tiny amount still leaves six particles.
    EXPECT_EQ(magic_particle_count(0.0001f, 0.25f), 6u);
}

TEST(ElectricSparks, AtTimeZeroEveryBurstFlashesAroundTheCentre) {
    // Every source is at age 0: its flash at full 0.8 x s and its sparks still on the burst
    // point, all within 2.5 % of the frame around the centre, so nothing is drawn farther than
    // that plus the flash radius (0.05 x H).
    EffectParams p;
    // In a 400 x 200 frame this puts the centre at pixel (100, 100).
    p.has_centre = true;
    p.centre_x = 0.25f;
    p.centre_y = 0.5f;
    const BgraFrame source = black(400, 200);
    BgraFrame f = source;
    render_electric_sparks(f, p, 1.0f, 0.0);
    int lit = 0;
    for (std::uint32_t y = 0; y < 200; ++y) {
        for (std::uint32_t x = 0; x < 400; ++x) {
            if (px(f, x, y)[0] == 0 && px(f, x, y)[1] == 0 && px(f, x, y)[2] == 0) continue;
            ++lit;
            // The terms are 2.5 % of the width (10), the flash radius 0.05 x 200 (10) and one
            // pixel for rounding. Vertically the first term is 2.5 % of 200, which is 5.
            ASSERT_LE(std::abs(float(x) - 100.0f), 10.0f + 10.0f + 1.0f) << x << "," << y;
            ASSERT_LE(std::abs(float(y) - 100.0f), 5.0f + 10.0f + 1.0f) << x << "," << y;
        }
    }
    // Without this a frame left black would pass the loop above.
    EXPECT_GT(lit, 20);
    // Later the sparks fly far from the bursts.
    BgraFrame later = source;
    render_electric_sparks(later, p, 1.0f, 0.3);
    int far = 0;
    for (std::uint32_t y = 0; y < 200; ++y) {
        for (std::uint32_t x = 0; x < 400; ++x) {
            // More than 20 pixels sideways is about as far as anything could reach at time 0, so
            // light out here comes from sparks that have moved.
            far += px(later, x, y)[0] > 0 && std::abs(float(x) - 100.0f) > 20.0f;
        }
    }
    EXPECT_GT(far, 0);
}

TEST(LightParticles, SameSettingsSamePictureAndAlphaStays) {
    using Renderer = void (*)(BgraFrame&, const EffectParams&, float, double);
    // The three renderers share one signature, so the same checks run on each through a function
    // pointer.
    const Renderer renderers[] = {render_electric_sparks, render_embers, render_magic_particles};
    EffectParams p;
    p.has_centre = true;
    p.centre_x = 0.4f;
    p.centre_y = 0.5f;
    p.key = 3ull << 32;
    for (Renderer r : renderers) {
        BgraFrame a = black(320, 180, 12), b = black(320, 180, 12);
        r(a, p, 1.0f, 0.2);
        r(b, p, 1.0f, 0.2);
        EXPECT_EQ(a.data, b.data);
        // The reference has the same alpha of 12, so the count covers colour changes alone.
        EXPECT_GT(changed_pixels(a, black(320, 180, 12)), 50);
        for (std::size_t i = 3; i < a.data.size(); i += 4) ASSERT_EQ(a.data[i], 12);
    }
}

TEST(Lightning, StrikeTimingPathsAndRestingFrames) {
    struct Case {
        double t;
        bool visible;
        float flash;
    };
    // A strike begins every 1.8 seconds: 0.0 and 1.8 are full flashes, 0.46 is already dark and
    // 1.79 is the end of the rest. The flash value is compared just for visible strikes.
    for (const Case& c : {Case{0.0, true, 1.0f}, Case{1.8, true, 1.0f}, Case{0.46, false, 0.0f},
                          Case{1.0, false, 0.0f}, Case{1.79, false, 0.0f}}) {
        const Strike s = lightning_strike(c.t);
        EXPECT_EQ(s.visible, c.visible) << c.t;
        if (c.visible) {
            EXPECT_EQ(s.flash, c.flash) << c.t;
        }
    }
    // 1.9 / 1.8 is a little over 1, so this is the second strike, counted from zero.
    EXPECT_EQ(lightning_strike(1.9).index, 1u);

    const BgraFrame source = noise_frame(160, 90);
    BgraFrame rest = source;
    // At 1.0 the strike is over and the frame must come back byte for byte.
    render_lightning(rest, EffectParams{}, 1.0f, 1.0);
    EXPECT_EQ(rest.data, source.data);
    BgraFrame lit = source;
    render_lightning(lit, EffectParams{}, 1.0f, 0.0);
    EXPECT_GT(changed_pixels(lit, source), 160 * 90 / 2);  // the flash tints everything

    const std::vector<Point> main = bolt_path(6, 42, {10, 0}, {50, 90});
    // The first argument is the number of halvings: 6 give 2^6 + 1 = 65 points and 4 give 17. The
    // two ends stay where they were asked for.
    ASSERT_EQ(main.size(), 65u);
    EXPECT_EQ(main.front().x, 10.0f);
    EXPECT_EQ(main.back().y, 90.0f);
    EXPECT_EQ(bolt_path(4, 42, {0, 0}, {1, 1}).size(), 17u);
    const std::vector<Point> again = bolt_path(6, 42, {10, 0}, {50, 90});
    const std::vector<Point> other = bolt_path(6, 43, {10, 0}, {50, 90});
    // Point 32 is the middle of the path, away from the fixed ends, so it depends on the seed.
    EXPECT_EQ(main[32].x, again[32].x);
    EXPECT_NE(main[32].x, other[32].x);

    // Two strikes of one seed differ; a strike is the same every time it is drawn.
    BgraFrame s0 = black(160, 90), s1 = black(160, 90), s0b = black(160, 90);
    // 0.05 and 1.85 are the same age within their strikes, as 1.85 - 1.8 = 0.05, so a difference
    // comes from the strike's number and not from fading.
    render_lightning(s0, EffectParams{}, 1.0f, 0.05);
    render_lightning(s1, EffectParams{}, 1.0f, 1.85);
    render_lightning(s0b, EffectParams{}, 1.0f, 0.05);
    EXPECT_NE(s0.data, s1.data);
    EXPECT_EQ(s0.data, s0b.data);

    // A tiny frame still gets its minimum widths, and the alpha bytes never change.
    BgraFrame tiny = black(3, 3, 40);
    render_lightning(tiny, EffectParams{}, 1.0f, 0.1);
    for (std::size_t i = 3; i < tiny.data.size(); i += 4) ASSERT_EQ(tiny.data[i], 40);
    EXPECT_GT(tiny.data[0], 0);
}
