// The kinds that relight, soften or wear the picture: light leak, neon, blur pulse, VHS, rain,
// snow, old film and film burn.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/renderers.h"
#include "frame_fixtures.h"
#include "pixel_math.h"
#include "tavelin/media/frame_ops.h"

using namespace tavelin::media;
using namespace tavelin::media::effects;
using namespace tavelin::media::test;

namespace {

BgraFrame uniform(std::uint32_t w, std::uint32_t h, std::uint8_t v, std::uint8_t a = 255) {
    return make_frame(w, h, [&](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = v;
        p[3] = a;
    });
}

EffectParams no_settings() {
    return EffectParams{};
}

EffectParams with_colour(float b, float g, float r) {
    EffectParams p;
    p.has_colour = true;
    p.colour[0] = b;
    p.colour[1] = g;
    p.colour[2] = r;
    return p;
}

int changed_pixels(const BgraFrame& a, const BgraFrame& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.data.size(); i += 4) {
        n += !std::equal(a.data.begin() + i, a.data.begin() + i + 4, b.data.begin() + i);
    }
    return n;
}

}  // namespace

TEST(LightLeak, WarmCornerAndUntouchedFarCorner) {
    BgraFrame f = uniform(320, 180, 40);
    render_light_leak(f, no_settings(), 1.0f, 0.0);
    const std::uint8_t* tl = px(f, 0, 0);
    EXPECT_GT(tl[2], tl[1]);
    EXPECT_GT(tl[1], tl[0]);
    EXPECT_GT(tl[0], 40);
    const std::uint8_t* tr = px(f, 319, 0);
    EXPECT_EQ(tr[0], 40);
    EXPECT_EQ(tr[2], 40);

    BgraFrame white = uniform(320, 180, 40);
    render_light_leak(white, with_colour(1, 1, 1), 1.0f, 0.0);
    const std::uint8_t* w = px(white, 0, 0);
    EXPECT_EQ(w[0], w[1]);
    EXPECT_EQ(w[1], w[2]);
    EXPECT_GT(w[0], 40);
}

TEST(NeonGlow, DarkensUniformFramesAndStepsWithWidth) {
    BgraFrame f = uniform(64, 8, 200, 77);
    render_neon_glow(f, no_settings(), 1.0f);
    for (std::size_t i = 0; i < f.data.size(); i += 4) {
        ASSERT_EQ(f.data[i], 79);  // 1 - 0.6 in 32-bit floats is just below 0.4
        ASSERT_EQ(f.data[i + 3], 77);
    }
    // A vertical edge at column 640: with a step of 2 the pixel two columns left of it sees the
    // edge, with a step of 1 (100 wide, edge at 50) it does not.
    struct Case {
        std::uint32_t width, edge;
        bool lit_two_away;
    };
    for (const Case& c : {Case{1280, 640, true}, Case{100, 50, false}}) {
        BgraFrame g = make_frame(c.width, 6, [&](auto x, auto, std::uint8_t* p) {
            p[0] = p[1] = p[2] = x >= c.edge ? 255 : 0;
            p[3] = 255;
        });
        render_neon_glow(g, no_settings(), 1.0f);
        EXPECT_EQ(px(g, c.edge - 2, 3)[0] > 0, c.lit_two_away) << c.width;
        EXPECT_GT(px(g, c.edge - 1, 3)[0], 0) << c.width;
        EXPECT_EQ(px(g, c.edge - 4, 3)[0], 0) << c.width;
    }
}

TEST(BlurPulse, RestsBetweenPulsesAndPeaksOnItsBlurredCopy) {
    const BgraFrame source = noise_frame(1920, 108);
    for (double t : {0.0, 1.6, 3.2}) {
        BgraFrame f = source;
        render_blur_pulse(f, 1.0f, t);
        EXPECT_EQ(f.data, source.data) << t;
    }
    BgraFrame f = source;
    render_blur_pulse(f, 1.0f, 0.8);
    // Radius round(1920 x 0.012 x 0.25) = 6 on the quarter-size copy.
    const BgraFrame want = resize_frame(blur_frame(resize_frame(source, 480, 27), 6), 1920, 108);
    EXPECT_EQ(f.data, want.data);

    BgraFrame tiny = noise_frame(3, 3);
    render_blur_pulse(tiny, 1.0f, 0.8);  // the quarter size is 1 x 1: one mean everywhere
    for (std::size_t i = 4; i < tiny.data.size(); ++i) ASSERT_EQ(tiny.data[i], tiny.data[i % 4]);
}

TEST(Vhs, FringeBandAndGrainTicks) {
    // One bright column: blue lands 6 pixels right of it, red 6 left (round(5.76) at 1920).
    BgraFrame f = make_frame(1920, 60, [](auto x, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = x == 960 ? 255 : 0;
        p[3] = 255;
    });
    render_vhs(f, 1.0f, 0.0);
    int steady_rows = 0;
    for (std::uint32_t y = 0; y < 60; ++y) {
        steady_rows += px(f, 966, y)[0] > 120 && px(f, 954, y)[2] > 120 && px(f, 960, y)[1] > 120 &&
                       px(f, 960, y)[0] < 60 && px(f, 960, y)[2] < 60;
    }
    // At time 0 the band is above the picture; only rare twitching rows move.
    EXPECT_GE(steady_rows, 54);

    // Inside the band the grain follows the 1/30 s tick.
    const BgraFrame grey = uniform(200, 120, 128);
    auto at = [&](double t) {
        BgraFrame g = grey;
        render_vhs(g, 1.0f, t);
        return g;
    };
    const double tick = 100.0 / 30.0;  // the band is mid-picture here
    const BgraFrame a = at(tick + 0.001), b = at(tick + 0.002), c = at(tick - 0.001);
    int far = 0;
    for (std::size_t i = 0; i < a.data.size(); ++i) {
        ASSERT_LE(std::abs(int(a.data[i]) - int(b.data[i])), 2);  // same tick: same grain
        far += std::abs(int(a.data[i]) - int(c.data[i])) > 3;
    }
    EXPECT_GT(far, 1000);
}

TEST(Rain, LayoutDarkeningAndSeed) {
    struct Case {
        std::uint32_t w, h;
        float s, amount;
        RainLayout want;
    };
    const Case cases[] = {
        {1920, 1080, 1.0f, 1.0f, {200, 65, 2}},
        {1280, 720, 1.0f, 1.0f, {200, 44, 1}},
        {1920, 1080, 0.0f, 0.25f, {15, 65, 2}},
        {2700, 100, 1.0f, 2.0f, {400, 6, 3}},
    };
    for (const Case& c : cases) {
        const RainLayout got = rain_layout(c.w, c.h, c.s, c.amount);
        EXPECT_EQ(got.drops, c.want.drops) << c.w;
        EXPECT_EQ(got.length, c.want.length) << c.h;
        EXPECT_EQ(got.thickness, c.want.thickness) << c.w;
    }
    BgraFrame f = uniform(320, 180, 100);
    render_rain(f, no_settings(), 1.0f, 0.0);
    int dark = 0, lit = 0;
    for (std::size_t i = 0; i < f.data.size(); i += 4) {
        dark += f.data[i] == 88;  // 100 x 0.88, rounded
        lit += f.data[i] > 88;
        ASSERT_GE(f.data[i], 88);
    }
    EXPECT_GT(dark, 320 * 180 * 8 / 10);
    EXPECT_GT(lit, 100);

    // Angle 0 stands the streaks upright: another picture than the default slant.
    EffectParams straight;
    straight.has_angle = true;
    straight.angle = 0.0f;
    BgraFrame v = uniform(300, 400, 0);
    render_rain(v, straight, 1.0f, 0.7);
    BgraFrame slanted = uniform(300, 400, 0);
    render_rain(slanted, no_settings(), 1.0f, 0.7);
    EXPECT_NE(v.data, slanted.data);
}

TEST(Snow, SizeAngleAndStrength) {
    auto lit = [](const EffectParams& p, float s, double t) {
        BgraFrame f = uniform(640, 360, 0);
        render_snow(f, p, s, t);
        int n = 0;
        for (std::size_t i = 0; i < f.data.size(); i += 4) n += f.data[i] > 0;
        return n;
    };
    EffectParams big;
    big.size = 2.0f;
    const int one = lit(no_settings(), 1.0f, 0.5), two = lit(big, 1.0f, 0.5);
    EXPECT_GT(two * 2, 5 * one);  // twice the radius: about four times the area
    EXPECT_LT(two, 6 * one);

    EffectParams diagonal;
    diagonal.has_angle = true;
    diagonal.angle = 45.0f;
    BgraFrame a = uniform(640, 360, 0), b = uniform(640, 360, 0);
    render_snow(a, no_settings(), 1.0f, 0.0);
    render_snow(b, diagonal, 1.0f, 0.0);
    EXPECT_EQ(a.data, b.data);  // no fall yet, so no drift
    render_snow(a, no_settings(), 1.0f, 3.0);
    render_snow(b, diagonal, 1.0f, 3.0);
    EXPECT_NE(a.data, b.data);
}

TEST(OldFilm, ChangesByTickAndKeepsAlpha) {
    const BgraFrame source = noise_frame(320, 180);
    auto at = [&](double t) {
        BgraFrame f = source;
        render_old_film(f, 1.0f, t);
        return f;
    };
    const BgraFrame a = at(1.0 / 24 * 10 + 0.001);
    EXPECT_EQ(at(1.0 / 24 * 10 + 0.04).data, a.data);  // the same tick
    EXPECT_NE(at(1.0 / 24 * 11 + 0.001).data, a.data);
    for (std::size_t i = 3; i < a.data.size(); i += 4) ASSERT_EQ(a.data[i], source.data[i]);

    // The corners darken by the full vignette, the centre not at all: on a mid grey the
    // centre ends up brighter than the corner by far more than the grain.
    BgraFrame grey = uniform(320, 180, 160);
    render_old_film(grey, 1.0f, 0.2);
    int centre = 0, corner = 0;
    for (std::uint32_t y = 85; y < 95; ++y) {
        for (std::uint32_t x = 155; x < 165; ++x) centre += px(grey, x, y)[1];
    }
    for (std::uint32_t y = 0; y < 10; ++y) {
        for (std::uint32_t x = 0; x < 10; ++x) corner += px(grey, x, y)[1];
    }
    EXPECT_GT(centre / 100 - corner / 100, 35);
}

TEST(FilmBurn, EdgesBurnMiddleStays) {
    // Without a colour, a black pixel at burn 1 takes the weights 0.87, 0.9 and 1.0.
    const std::array<float, 3> k = film_burn_weights(no_settings(), 1.0f);
    EXPECT_EQ(tavelin::media::detail::screen_f32(0, k[0]), 222);
    EXPECT_EQ(tavelin::media::detail::screen_f32(0, k[1]), 230);
    EXPECT_EQ(tavelin::media::detail::screen_f32(0, k[2]), 255);

    const BgraFrame source = uniform(400, 200, 0, 123);
    BgraFrame f = source;
    render_film_burn(f, no_settings(), 1.0f, 0.0);
    for (std::uint32_t y = 61; y < 139; ++y) {
        for (std::uint32_t x = 121; x < 279; ++x) {
            ASSERT_TRUE(std::equal(px(f, x, y), px(f, x, y) + 4, px(source, x, y)));
        }
    }
    // At the very edge the burn is s x pulse = 0.9 at time 0: red 0.9 x 255 + 0.5.
    EXPECT_EQ(px(f, 0, 100)[2], 230);
    for (std::size_t i = 3; i < f.data.size(); i += 4) ASSERT_EQ(f.data[i], 123);
    EXPECT_GT(changed_pixels(f, source), 1000);
}
