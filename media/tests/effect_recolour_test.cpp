// Glitch, chromatic aberration, old TV, black-and-white flash, posterize, duotone and sparkle.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "effects/renderers.h"
#include "frame_fixtures.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/effect_hash.h"

using namespace tavelin::media;
using namespace tavelin::media::effects;
using namespace tavelin::media::test;

namespace {

// The first tick at or after `from` whose hash residue does or does not tear.
double tick_time(bool tears, std::uint64_t from = 0) {
    for (std::uint64_t n = from;; ++n) {
        if ((effect_hash(7, n) % 100 <= 64) == tears) return (double(n) + 0.5) / 12.0;
    }
}

BgraFrame pixel_row(std::initializer_list<std::array<std::uint8_t, 4>> pixels) {
    BgraFrame f = blank_frame(static_cast<std::uint32_t>(pixels.size()), 1);
    std::size_t i = 0;
    for (const auto& p : pixels) {
        std::copy(p.begin(), p.end(), f.data.begin() + i);
        i += 4;
    }
    return f;
}

}  // namespace

TEST(Glitch, RestingTicksAndTornBands) {
    const BgraFrame source = noise_frame(320, 180);
    for (std::uint64_t from : {0ull, 40ull, 400ull}) {
        BgraFrame rest = source;
        render_glitch(rest, 1.0f, tick_time(false, from));
        EXPECT_EQ(rest.data, source.data);
        BgraFrame torn = source;
        render_glitch(torn, 1.0f, tick_time(true, from));
        EXPECT_NE(torn.data, source.data);
        BgraFrame faint = source;
        render_glitch(faint, 0.0001f, tick_time(true, from));
        EXPECT_EQ(faint.data, source.data);  // band draws below 0.35 x s are all but impossible
    }
    // Alpha moves with green, and shifted columns past an edge repeat the edge.
    const BgraFrame paired = make_frame(200, 180, [](auto x, auto y, std::uint8_t* p) {
        p[0] = p[2] = static_cast<std::uint8_t>(x);
        p[1] = p[3] = static_cast<std::uint8_t>(x * 7 + y);
    });
    BgraFrame g = paired;
    render_glitch(g, 1.0f, tick_time(true));
    EXPECT_NE(g.data, paired.data);
    for (std::size_t i = 0; i < g.data.size(); i += 4) ASSERT_EQ(g.data[i + 1], g.data[i + 3]);
    // Blue and red rise with the column: a shift that repeats the edge keeps them rising,
    // one that wrapped around would not.
    for (std::uint32_t y = 0; y < 180; ++y) {
        for (std::uint32_t x = 1; x < 200; ++x) {
            ASSERT_LE(px(g, x - 1, y)[0], px(g, x, y)[0]) << x << "," << y;
            ASSERT_LE(px(g, x - 1, y)[2], px(g, x, y)[2]) << x << "," << y;
        }
    }
}

TEST(ChromaticAberration, CentreColumnGreenAlphaStay) {
    const BgraFrame source = noise_frame(200, 100);
    BgraFrame f = source;
    render_chromatic_aberration(f, 1.0f);
    for (std::uint32_t y = 0; y < 100; ++y) {
        ASSERT_TRUE(std::equal(px(f, 100, y), px(f, 100, y) + 4, px(source, 100, y)));
        for (std::uint32_t x = 0; x < 200; ++x) {
            ASSERT_EQ(px(f, x, y)[1], px(source, x, y)[1]);
            ASSERT_EQ(px(f, x, y)[3], px(source, x, y)[3]);
        }
    }
    // At the corners the shift is the full 0.012 x width = 2.4, rounded to 2, pointing
    // outward: blue is drawn from further in, red from beyond the edge (the edge column).
    EXPECT_EQ(px(f, 0, 0)[0], px(source, 2, 0)[0]);
    EXPECT_EQ(px(f, 0, 0)[2], px(source, 0, 0)[2]);
    EXPECT_EQ(px(f, 199, 99)[0], px(source, 197, 99)[0]);
    EXPECT_EQ(px(f, 199, 99)[2], px(source, 199, 99)[2]);
    ClipEffect e = effect_with_kind(ClipEffectKind::ChromaticAberration, 1.0f);
    BgraFrame a = source, b = source;
    apply_clip_effect(e, a, 0.0);
    apply_clip_effect(e, b, 4.2);
    EXPECT_EQ(a.data, b.data);
}

TEST(OldTv, LinePeriodVignetteBarAndAlpha) {
    struct Case {
        std::uint32_t height;
        float period;
    };
    for (const Case& c : {Case{400, 2.0f}, Case{1000, 5.0f}, Case{100, 2.0f}, Case{1080, 5.4f}}) {
        EXPECT_FLOAT_EQ(old_tv_line_period(c.height), c.period) << c.height;
    }
    // t = 2 puts the bar's centre on the middle row (roll 0.5).
    BgraFrame black = blank_frame(200, 100);
    for (std::size_t i = 3; i < black.data.size(); i += 4) black.data[i] = 31;
    render_old_tv(black, 1.0f, 2.0);
    EXPECT_NEAR(px(black, 100, 50)[0], 30, 1);
    EXPECT_EQ(px(black, 100, 50)[3], 31);
    EXPECT_EQ(px(black, 100, 40)[0], 0);  // 10 % of the height away: outside the bar
    EXPECT_EQ(px(black, 100, 46)[0], 0);  // at 0.04 exactly the bar has faded out

    // The middle pixel has no vignette: only the scan line darkens it. A corner darkens more.
    BgraFrame grey = make_frame(200, 100, [](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = 200;
        p[3] = 255;
    });
    render_old_tv(grey, 1.0f, 0.5);  // bar far below (roll 0.05): none on these rows
    const float scan = 1.0f + (-0.22f) * (0.5f + 0.5f * std::cos(6.2831855f * 50.0f / 2.0f));
    EXPECT_EQ(px(grey, 100, 50)[0], static_cast<int>(200.0f * scan));
    EXPECT_LT(px(grey, 0, 50)[0], px(grey, 100, 50)[0]);
}

TEST(BwFlash, OffHalfPeriodAndFullGrey) {
    const BgraFrame source = noise_frame(64, 64);
    BgraFrame off = source;
    render_bw_flash(off.data, 1.0f, 0.0);
    EXPECT_EQ(off.data, source.data);
    BgraFrame dark_half = source;
    render_bw_flash(dark_half.data, 1.0f, 0.8);  // sin(4.8) < 0
    EXPECT_EQ(dark_half.data, source.data);

    BgraFrame f = source;
    render_bw_flash(f.data, 1.0f, std::numbers::pi / 12);  // sin = 1: full amount
    for (std::size_t i = 0; i < f.data.size(); i += 4) {
        const std::uint8_t* s = source.data.data() + i;
        const int luma = (29 * s[0] + 150 * s[1] + 77 * s[2]) >> 8;
        ASSERT_EQ(f.data[i], luma);
        ASSERT_EQ(f.data[i + 1], luma);
        ASSERT_EQ(f.data[i + 2], luma);
        ASSERT_EQ(f.data[i + 3], s[3]);
    }
}

TEST(Posterize, LevelsKeepBlackGreyAndStepWhite) {
    struct Case {
        std::array<std::uint8_t, 4> in;
        float s;
        std::array<std::uint8_t, 4> out;
    };
    const Case cases[] = {
        {{0, 0, 0, 9}, 1.0f, {0, 0, 0, 9}},
        {{0, 0, 0, 9}, 0.3f, {0, 0, 0, 9}},
        {{255, 255, 255, 255}, 1.0f, {255, 255, 255, 255}},
        {{255, 255, 255, 255}, 0.14f, {244, 244, 244, 255}},  // step 255 / 7.3
        {{100, 100, 100, 40}, 1.0f, {85, 85, 85, 40}},        // grey stays grey, stepped
    };
    for (const Case& c : cases) {
        BgraFrame f = pixel_row({c.in});
        render_posterize(f.data, c.s);
        EXPECT_TRUE(std::equal(c.out.begin(), c.out.end(), f.data.begin()))
            << int(c.in[0]) << " at " << c.s << " gave " << int(f.data[0]);
    }
}

TEST(Duotone, RampEndsWithAndWithoutColour) {
    EffectParams red;
    red.has_colour = true;
    red.colour[2] = 1.0f;
    struct Case {
        std::uint8_t grey;
        bool coloured;
        std::array<std::uint8_t, 3> bgr;
    };
    const Case cases[] = {
        {0, false, {70, 25, 15}},
        {255, false, {130, 215, 255}},
        {0, true, {0, 0, 64}},
        {255, true, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        BgraFrame f = pixel_row({{c.grey, c.grey, c.grey, 77}});
        render_duotone(f.data, c.coloured ? red : EffectParams{}, 1.0f);
        EXPECT_TRUE(std::equal(c.bgr.begin(), c.bgr.end(), f.data.begin())) << int(c.grey);
        EXPECT_EQ(f.data[3], 77);
    }
}

TEST(Recolour, TrailingPartPixelIsLeftAlone) {
    // 1024 whole pixels and three stray bytes: the second chunk holds no whole pixel.
    std::vector<std::uint8_t> bytes(4099, 0);
    bytes[4096] = bytes[4097] = bytes[4098] = 0;
    render_duotone(bytes, EffectParams{}, 1.0f);
    EXPECT_EQ(bytes[0], 70);
    EXPECT_EQ(bytes[4095], 0);
    EXPECT_EQ(bytes[4096], 0);
    EXPECT_EQ(bytes[4098], 0);
    std::vector<std::uint8_t> white(4099, 255);
    render_posterize(white, 0.14f);
    render_bw_flash(white, 1.0f, std::numbers::pi / 12);
    EXPECT_EQ(white[4092], 244);
    EXPECT_EQ(white[4096], 255);
}

TEST(Sparkle, CountsSeedAndEdges) {
    struct Case {
        float s, amount;
        std::uint32_t stars;
    };
    for (const Case& c : {Case{0.0001f, 1.0f, 12}, Case{1.0f, 1.0f, 38}, Case{0.0001f, 0.25f, 3},
                          Case{1.0f, 1.5f, 57}}) {
        EXPECT_EQ(sparkle_star_count(c.s, c.amount), c.stars) << c.s << " " << c.amount;
    }
    auto draw = [](std::uint64_t key) {
        BgraFrame f = blank_frame(320, 180);
        EffectParams p;
        p.key = key;
        render_sparkle(f, p, 1.0f, 0.6);
        return f;
    };
    const BgraFrame a = draw(0);
    EXPECT_EQ(draw(0).data, a.data);
    EXPECT_NE(draw(7ull << 32).data, a.data);
    // Stars are white-ish: red brightest, blue least.
    long sum[3] = {0, 0, 0};
    for (std::size_t i = 0; i < a.data.size(); i += 4) {
        for (int k = 0; k < 3; ++k) sum[k] += a.data[i + k];
    }
    EXPECT_GT(sum[2], sum[1]);
    EXPECT_GT(sum[1], sum[0]);
    EXPECT_GT(sum[0], 0);
}
