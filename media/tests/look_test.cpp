/*
 * Runs small frames through apply_look and compares the bytes with fixed values, with
 * film_emulation or log_to_display worked out per pixel, or with detail::look_kernel called
 * directly. Pixels are stored blue, green, red, alpha, so index 2 is red and index 0 is blue
 * wherever bytes are read. The film tests build their Look with film(), and single colours go
 * through look_rgb, which also checks that alpha survives. Noise frames serve where position or
 * block layout matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "frame_fixtures.h"
#include "look_kernel.h"
#include "tavelin/media/look.h"

using namespace tavelin::media;
using tavelin::core::FilmLookPreset;
using tavelin::core::LogProfile;
using tavelin::core::Look;
using tavelin::media::test::crop;
using tavelin::media::test::make_frame;
using tavelin::media::test::noise_frame;
using tavelin::media::test::px;
using tavelin::media::test::same_alpha;

namespace {

// Red, green, blue bytes of one pixel after the look.
std::array<int, 3> look_rgb(const Look& look, int r, int g, int b) {
    BgraFrame f = make_frame(1, 1, [&](auto, auto, std::uint8_t* p) {
        p[0] = std::uint8_t(b), p[1] = std::uint8_t(g), p[2] = std::uint8_t(r), p[3] = 77;
    });
    apply_look(f, look);
    // 77 is neither 0 nor 255, so a step that clears alpha or makes it opaque shows up in each
    // test that uses this helper.
    EXPECT_EQ(f.data[3], 77);
    return {f.data[2], f.data[1], f.data[0]};
}

// The film is the one departure from the defaults, so its effect can be read without tone or
// colour changes.
Look film(FilmLookPreset preset, float strength = 1.0f) {
    Look l;
    l.film_look = preset;
    l.film_strength = strength;
    return l;
}

}  // namespace

TEST(FilmEmulation, GivesTheFilmBytesOfEachPreset) {
    struct Case {
        FilmLookPreset preset;
        std::array<int, 3> in, out;
    };
    // Black and white pin the ends of each curve: WarmPrint lifts black to 13 in blue and lowers
    // white to 236 there, so both ends are tinted, while ClassicBw narrows the range to 4..248
    // with equal channels.
    const Case cases[] = {
        {FilmLookPreset::WarmPrint, {128, 128, 128}, {131, 132, 131}},
        {FilmLookPreset::WarmPrint, {0, 0, 0}, {0, 4, 13}},
        {FilmLookPreset::WarmPrint, {255, 255, 255}, {255, 248, 236}},
        {FilmLookPreset::SoftFilm, {0, 0, 0}, {0, 2, 5}},
        {FilmLookPreset::SoftFilm, {255, 255, 255}, {249, 249, 249}},
        {FilmLookPreset::TealOrange, {0, 0, 0}, {0, 6, 18}},
        {FilmLookPreset::TealOrange, {255, 255, 255}, {255, 248, 229}},
        {FilmLookPreset::ClassicBw, {0, 0, 0}, {4, 4, 4}},
        {FilmLookPreset::ClassicBw, {255, 255, 255}, {248, 248, 248}},
    };
    for (const Case& c : cases) {
        const auto got = look_rgb(film(c.preset), c.in[0], c.in[1], c.in[2]);
        EXPECT_EQ(got, c.out) << int(c.preset) << " on " << c.in[0] << "," << c.in[1] << ","
                              << c.in[2];
    }
    // The ClassicBw rows above start from grey, so a coloured input is needed to show the
    // conversion itself.
    const auto bw = look_rgb(film(FilmLookPreset::ClassicBw), 204, 153, 128);
    EXPECT_EQ(bw[0], bw[1]);
    EXPECT_EQ(bw[1], bw[2]);
}

TEST(FilmEmulation, TheKernelsBlocksGiveEachPixelsOwnEmulation) {
    // 37 columns: two whole blocks and a short one in every row.
    const BgraFrame source = noise_frame(37, 5, 11);
    for (FilmLookPreset preset : {FilmLookPreset::WarmPrint, FilmLookPreset::SoftFilm,
                                  FilmLookPreset::TealOrange, FilmLookPreset::ClassicBw}) {
        for (float strength : {1.0f, 0.35f}) {
            // apply_look writes in place, so each setting needs a fresh copy; source stays as the
            // input for the expected values.
            BgraFrame f = source;
            apply_look(f, film(preset, strength));
            for (std::size_t i = 0; i < f.data.size(); i += 4) {
                // The tone step of a look with no tone: v times 1/255.
                const float k = 1.0f / 255.0f;
                const Rgb in{source.data[i + 2] * k, source.data[i + 1] * k, source.data[i] * k};
                const Rgb out = film_emulation(in, preset, strength);
                // Rounds to nearest by adding a half and cutting; the min caps 1.0, which reaches
                // 255.5, at 255. There is no lower bound because film_emulation is held to 0 or
                // more by the range test below.
                auto byte = [](float v) { return int(std::min(v * 255.0f + 0.5f, 255.0f)); };
                ASSERT_EQ((std::array<int, 3>{f.data[i + 2], f.data[i + 1], f.data[i]}),
                          (std::array<int, 3>{byte(out.r), byte(out.g), byte(out.b)}))
                    << int(preset) << " " << strength << " at " << i / 4;
            }
        }
    }
}

TEST(FilmEmulation, SkinWeight) {
    struct Case {
        int r, g, b;
        float lo, hi;
    };
    const Case cases[] = {
        {204, 153, 128, 0.9f, 1.0f},  // skin
        {128, 128, 128, 0.0f, 0.0f},  // grey has no chroma
        {128, 153, 204, 0.0f, 0.0f},  // blue above red
        {255, 0, 0, 0.0f, 0.0f},      // far too saturated
        {0, 200, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const float k = detail::film_skin_weight(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
        EXPECT_GE(k, c.lo) << c.r << "," << c.g << "," << c.b;
        EXPECT_LE(k, c.hi) << c.r << "," << c.g << "," << c.b;
    }
}

// Strength is a straight mix, so 0.5 has to land midway between the input and the full result. The
// inputs are a cool colour, a skin tone that brings the skin weight into play, and both ends of
// the range.
TEST(FilmEmulation, StrengthMixesWithTheInput) {
    const Rgb inputs[] = {{0.2f, 0.5f, 0.7f}, {0.8f, 0.6f, 0.5f}, {0.0f, 0.0f, 0.0f}, {1, 1, 1}};
    for (auto preset : {FilmLookPreset::WarmPrint, FilmLookPreset::SoftFilm,
                        FilmLookPreset::TealOrange, FilmLookPreset::ClassicBw}) {
        for (const Rgb& in : inputs) {
            const Rgb full = film_emulation(in, preset, 1.0f);
            const Rgb half = film_emulation(in, preset, 0.5f);
            if (preset == FilmLookPreset::ClassicBw) {
                // Grey at every strength: the mix is with the input's luma.
                const float y = 0.2126f * in.r + 0.7152f * in.g + 0.0722f * in.b;
                // For the first input the luma is 0.0425 + 0.3576 + 0.0505 = 0.4507, and half
                // strength lies midway between that and the full grey.
                EXPECT_NEAR(half.r, (full.r + y) / 2, 1e-6f);
                EXPECT_EQ(half.r, half.b);
                continue;
            }
            EXPECT_NEAR(half.r, (full.r + in.r) / 2, 1e-6f);
            EXPECT_NEAR(half.g, (full.g + in.g) / 2, 1e-6f);
            EXPECT_NEAR(half.b, (full.b + in.b) / 2, 1e-6f);
        }
    }
}

TEST(FilmEmulation, OutputStaysInRangeForWildInputs) {
    // Red and blue take each pair of these values, 36 per preset, with green held at 0.5.
    const float wild[] = {-3.0f, 7.0f, NAN, INFINITY, -INFINITY, 0.5f};
    for (auto preset : {FilmLookPreset::WarmPrint, FilmLookPreset::SoftFilm,
                        FilmLookPreset::TealOrange, FilmLookPreset::ClassicBw})
        for (float r : wild)
            for (float b : wild) {
                const Rgb o = film_emulation({r, 0.5f, b}, preset, 1.0f);
                // Both comparisons are false for NaN, so a NaN that gets through fails here just
                // like a value out of range.
                for (float v : {o.r, o.g, o.b}) EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
            }
}

// apply_look draws no bars, film_strength means nothing without a film_look, and a strength of 0
// or below mixes in none of the film.
TEST(Look, SettingsThatDoNotRenderLeaveEveryByte) {
    const std::function<void(Look&)> cases[] = {
        [](Look&) {},
        [](Look& l) { l.bars = 1.0f; },
        [](Look& l) { l.bars_ratio = tavelin::core::FilmBarRatio::Scope239; },
        [](Look& l) { l.bars_y_offset = 0.7f; },
        [](Look& l) { l.film_strength = 0.1f; },
        // A film look at strength 0 runs the kernel, whose film step then does nothing.
        [](Look& l) { l.film_look = FilmLookPreset::TealOrange, l.film_strength = 0.0f; },
        [](Look& l) { l.film_look = FilmLookPreset::WarmPrint, l.film_strength = -2.0f; },
    };
    const BgraFrame before = noise_frame(33, 21);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Look look;
        cases[i](look);
        BgraFrame f = before;
        apply_look(f, look);
        EXPECT_EQ(f.data, before.data) << "case " << i;
    }
}

TEST(Look, ToneAndColourSteps) {
    Look exposure;
    // Exposure 1.0 multiplies by 2.8284271, which is 2 to the power 1.5.
    exposure.exposure = 1.0f;
    // 50 x 2.8284271 = 141.42, then + 0.5 and cut.
    EXPECT_EQ(look_rgb(exposure, 50, 20, 80), (std::array<int, 3>{141, 57, 226}));

    Look grey;
    grey.saturation = -1.0f;
    const auto g = look_rgb(grey, 200, 100, 50);
    EXPECT_EQ(g[0], g[1]);
    EXPECT_EQ(g[1], g[2]);
    // 42.52 + 71.52 + 3.61 = 117.65; the tolerance of 1 leaves room for rounding to a byte.
    EXPECT_NEAR(g[0], 0.2126 * 200 + 0.7152 * 100 + 0.0722 * 50, 1.0);

    // A strength of 3 is held to 1, so both calls must give the same bytes.
    Look hard = film(FilmLookPreset::SoftFilm, 3.0f);
    EXPECT_EQ(look_rgb(hard, 90, 140, 30),
              look_rgb(film(FilmLookPreset::SoftFilm, 1.0f), 90, 140, 30));

    Look warm;
    warm.temperature = 0.5f;  // 0.06 more red and 0.06 less blue: 15.3 bytes
    // Red is 115.3 + 0.5 cut to 115, and blue is 84.7 + 0.5 cut to 85; green takes no part in
    // temperature.
    EXPECT_EQ(look_rgb(warm, 100, 100, 100), (std::array<int, 3>{115, 100, 85}));
}

TEST(Look, VignetteDarkensTheCornerAndSparesTheCentre) {
    Look look;
    look.vignette = 0.5f;
    BgraFrame f = make_frame(
        10, 10, [](auto, auto, std::uint8_t* p) { p[0] = p[1] = p[2] = 200, p[3] = 255; });
    apply_look(f, look);
    EXPECT_EQ(px(f, 0, 0)[2], 130);  // 200 x 0.65
    EXPECT_EQ(px(f, 5, 5)[2], 200);
    // Within the top row the corner lies farther from the centre than column 5, so it must come
    // out darker.
    EXPECT_LT(px(f, 9, 0)[0], px(f, 5, 0)[0]);
}

TEST(Look, RegionMatchesTheSameRowsAndColumnsOfTheWholePicture) {
    // Vignette depends on where a pixel lies in the whole picture, so a region matches just when
    // its offset and the full 70 x 41 size are taken into account.
    Look look;
    look.contrast = 0.2f, look.vignette = 0.6f, look.split = 0.4f, look.shadows = -0.2f;
    look.film_look = FilmLookPreset::TealOrange;
    const BgraFrame source = noise_frame(70, 41, 3);
    BgraFrame whole = source;
    apply_look(whole, look);
    struct Place {
        std::uint32_t x, y, w, h;
    };
    // The whole frame, an inner window, one that ends at the bottom right corner (50 + 20 = 70, 24
    // + 17 = 41) and a single column. Starts such as 5 and 17 also move pixels to other places
    // within the kernel's blocks.
    for (const Place p :
         {Place{0, 0, 70, 41}, Place{5, 3, 20, 17}, Place{50, 24, 20, 17}, Place{17, 0, 1, 41}}) {
        BgraFrame region = crop(source, p.x, p.y, p.w, p.h);
        apply_look_region(region, look, p.x, p.y, 70, 41);
        EXPECT_EQ(region.data, crop(whole, p.x, p.y, p.w, p.h).data) << p.x << "," << p.y;
    }
}

TEST(Look, TablePathGivesTheKernelsBytes) {
    // None of these looks sets saturation or a film, whose results depend on all three channels of
    // a pixel and so do not fit one table per channel.
    const std::function<void(Look&)> cases[] = {
        [](Look& l) { l.exposure = 0.7f; },
        [](Look& l) { l.brightness = -0.4f, l.contrast = 0.6f; },
        [](Look& l) { l.fade = 0.8f, l.tint = -0.9f; },
        [](Look& l) { l.temperature = 1.0f, l.exposure = -0.3f, l.contrast = -0.5f; },
        [](Look& l) { l.vignette = -0.5f, l.tint = 0.4f; },
    };
    const BgraFrame source = noise_frame(97, 19, 11);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Look look;
        cases[i](look);
        BgraFrame tables = source, kernel = source;
        apply_look(tables, look);
        detail::look_kernel(kernel, look, 0, 0, 97, 19);
        EXPECT_EQ(tables.data, kernel.data) << "case " << i;
        // Without this, two paths that both did nothing would also agree.
        EXPECT_NE(tables.data, source.data) << "case " << i;
        EXPECT_TRUE(same_alpha(tables, source));
    }
}

TEST(Look, AlphaNeverChanges) {
    // Tone, saturation, vignette, split, log and film are on together, so alpha has to survive
    // them all in one run.
    Look look;
    look.exposure = 0.3f, look.highlights = 0.5f, look.saturation = 0.8f, look.vignette = 1.0f;
    look.split = -0.7f, look.film_look = FilmLookPreset::ClassicBw;
    look.log_profile = LogProfile::AppleLog;
    const BgraFrame source = noise_frame(40, 37, 5);
    BgraFrame f = source;
    apply_look(f, look);
    EXPECT_TRUE(same_alpha(f, source));
    EXPECT_NE(f.data, source.data);
}

TEST(Look, WidthZeroAndShortBuffersAreLeftAlone) {
    Look look;
    look.exposure = 1.0f;
    BgraFrame empty = blank_frame(0, 5);
    apply_look(empty, look);
    EXPECT_TRUE(empty.data.empty());
    BgraFrame short_frame = noise_frame(8, 8);
    // 8 x 8 pixels take 256 bytes. With 100 the frame is refused as a whole: even the 25 pixels
    // still there stay as they were.
    short_frame.data.resize(100);
    const auto before = short_frame.data;
    apply_look(short_frame, look);
    EXPECT_EQ(short_frame.data, before);
}

TEST(LogToDisplay, DecodesEachProfile) {
    // S-Log3 code 420 is scene grey 0.18, which Rec. 709 shows at about 0.409.
    EXPECT_NEAR(log_to_display(LogProfile::SonySLog3, 420.0f / 1023.0f), 0.4094f, 0.001f);
    EXPECT_EQ(log_to_display(LogProfile::AppleLog, 0.0f), 0.0f);
    EXPECT_EQ(log_to_display(LogProfile::CanonCLog3, 0.07305936f), 0.0f);
    for (auto profile : {LogProfile::AppleLog, LogProfile::SonySLog3, LogProfile::CanonCLog3}) {
        // Starts below 0 so that a first value of exactly 0 passes. The curve may stay level
        // between neighbouring codes but must not fall.
        float last = -1.0f;
        for (int j = 0; j <= 255; ++j) {
            const float v = log_to_display(profile, j / 255.0f);
            EXPECT_GE(v, last) << int(profile) << " at " << j;
            EXPECT_LE(v, 1.0f);
            last = v;
        }
        // Highlights roll off below full white instead of clipping.
        EXPECT_GT(log_to_display(profile, 1.0f), 0.9f);
    }
}

TEST(Look, LogProfileAloneIsOneTable) {
    Look look;
    look.log_profile = LogProfile::SonySLog3;
    // One row holds each byte value once, so the log curve is checked at all 256 inputs.
    BgraFrame f = make_frame(256, 1, [](std::uint32_t x, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = std::uint8_t(x), p[3] = 9;
    });
    apply_look(f, look);
    for (int x = 0; x < 256; ++x) {
        // The curve is sampled at x / 255 and rounded once, so the look must not add a rounding
        // step of its own.
        const int want = int(log_to_display(LogProfile::SonySLog3, x / 255.0f) * 255.0f + 0.5f);
        ASSERT_EQ(px(f, x, 0)[1], want) << x;
        ASSERT_EQ(px(f, x, 0)[3], 9);
    }
}
