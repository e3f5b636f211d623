/*
 * Checks the JSON form of a clip effect, whose optional settings are written only when they differ
 * from their defaults. Writing is tested by comparing exact text, so key order and number digits
 * count. Reading is tested with objects, arrays by position and wrong values, and the last test
 * joins both directions to show that left-out keys lose nothing.
 */
#include "tavelin/core/records/clip_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

// The parameter is a plain function pointer, so the lambdas passed to it must not capture
// anything.
ClipEffect effect(void (*change)(ClipEffect&)) {
    return with<ClipEffect>(change);
}

// Kind, strength and handheld are written even at their defaults; the other settings appear only
// when they differ. The comparison is exact: a speed one float step below 1 is written, while an
// ease of -0 equals 0 and is left out. NaN equals nothing, not even itself, so a NaN speed counts
// as changed, and it is written as null because JSON has no NaN.
TEST(ClipEffect, SettingsAtTheirDefaultsAreLeftOut) {
    const Case cases[] = {
        {"", R"({"kind":"glitch","strength":1.0,"handheld":false})"},
        {"vhs", R"({"kind":"vhs","strength":1.0,"handheld":false})"},
        {"speed 1.5, seed 7",
         R"({"kind":"glitch","strength":1.0,"handheld":false,"speed":1.5,"seed":7})"},
        {"just below 1",
         R"({"kind":"glitch","strength":1.0,"handheld":false,"speed":0.9999999403953552})"},
        {"ease -0", R"({"kind":"glitch","strength":1.0,"handheld":false})"},
        {"everything",
         R"({"kind":"smoke","strength":0.5,"handheld":true,"speed":2.0,"mix":0.25,"amount":3.0,)"
         R"("size":0.5,"colour":[255,128,0],"angle":90.0,"seed":1,"ease":0.30000001192092896,)"
         R"("centre":[0.5,0.25]})"},
        {"NaN speed and angle",
         R"({"kind":"glitch","strength":1.0,"handheld":false,"speed":null,"angle":null})"},
    };
    // These effects pair with the cases above by index. Add, remove or move entries in both arrays
    // together, or an effect is compared with another case's text.
    const ClipEffect effects[] = {
        ClipEffect{},
        effect([](ClipEffect& e) { e.kind = ClipEffectKind::Vhs; }),
        effect([](ClipEffect& e) {
            e.speed = 1.5f;
            e.seed = 7;
        }),
        effect([](ClipEffect& e) { e.speed = std::nextafter(1.0f, 0.0f); }),
        effect([](ClipEffect& e) { e.ease = -0.0f; }),
        effect([](ClipEffect& e) {
            // Values go by field order: kind, strength, handheld, speed, mix, amount, size,
            // colour, angle, seed, ease, centre. The written keys follow the same order, so moving
            // a field would break both this initializer and the expected text.
            e = ClipEffect{ClipEffectKind::Smoke,
                           0.5f,
                           true,
                           2.0f,
                           0.25f,
                           3.0f,
                           0.5f,
                           std::array<std::uint8_t, 3>{255, 128, 0},
                           90.0f,
                           1,
                           0.3f,
                           std::array<float, 2>{0.5f, 0.25f}};
        }),
        effect([](ClipEffect& e) {
            e.speed = std::numeric_limits<float>::quiet_NaN();
            e.angle = std::numeric_limits<float>::quiet_NaN();
        }),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(written(effects[i]), cases[i].result) << cases[i].input;
}

// Colour, angle and centre accept null as not set. The unknown key "opacity" is skipped, and a
// kind may also be a map from its name to null. The array row fills all twelve positions; its
// strength of 2 is kept, so reading does not clamp it to 1.
TEST(ClipEffect, ReadsObjectsAndArraysWithDefaultsForTheRest) {
    expect_reads<ClipEffect>({
        {"{}", ClipEffect{}},
        {"[]", ClipEffect{}},
        {R"({"colour":[255,128,0],"seed":4294967295,"centre":[0.5,0.25],"opacity":1})",
         effect([](ClipEffect& e) {
             e.colour = std::array<std::uint8_t, 3>{255, 128, 0};
             // 4294967295 is the largest value a u32 holds; one more is refused in the value
             // errors.
             e.seed = 4294967295u;
             e.centre = std::array<float, 2>{0.5f, 0.25f};
         })},
        {R"({"colour":null,"angle":null,"centre":null,"kind":{"ghost":null}})",
         effect([](ClipEffect& e) { e.kind = ClipEffectKind::Ghost; })},
        {R"(["magic-particles",2,true,1,1,1,1,null,null,3,0,null])", effect([](ClipEffect& e) {
             e.kind = ClipEffectKind::MagicParticles;
             e.strength = 2.0f;
             e.handheld = true;
             e.seed = 3;
         })},
        {R"({"angle":-45})", effect([](ClipEffect& e) { e.angle = -45.0f; })},
    });
    // A NaN angle is written as null, which reads back as no angle.
    ClipEffect nan_angle;
    nan_angle.angle = std::numeric_limits<float>::quiet_NaN();
    auto back = json::from_value<ClipEffect>(json::to_value(nan_angle));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_FALSE(back->angle);
}

// The rows pin the exact wording and sort refusals into two groups: a whole number outside the
// range is an invalid value, while anything with a decimal point is an invalid type, even 255.0 or
// 3.0. Colour needs exactly three numbers and centre exactly two; a short list names the needed
// length, a long one reports how many it had. Null is refused for speed and handheld, which have
// no unset state. Kind names use hyphens, so "rgb_split" is unknown.
TEST(ClipEffect, ValueErrors) {
    expect_value_errors<ClipEffect>({
        {R"({"colour":[256,0,0]})", "invalid value: integer `256`, expected u8"},
        {R"({"colour":[255,128]})", "invalid length 2, expected an array of length 3"},
        {R"({"colour":[255,255,255,0]})", "invalid length 4, expected fewer elements in array"},
        {R"({"colour":[1.5,0,0]})", "invalid type: floating point `1.5`, expected u8"},
        {R"({"colour":[255.0,0,0]})", "invalid type: floating point `255.0`, expected u8"},
        {R"({"colour":"#ffffff"})",
         "invalid type: string \"#ffffff\", expected an array of length 3"},
        {R"({"seed":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"seed":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"seed":3.0})", "invalid type: floating point `3.0`, expected u32"},
        {R"({"seed":7.5})", "invalid type: floating point `7.5`, expected u32"},
        {R"({"centre":[0.5]})", "invalid length 1, expected an array of length 2"},
        {R"({"centre":[0.5,0.5,0.5]})", "invalid length 3, expected fewer elements in array"},
        {R"({"centre":[0.5,"top"]})", "invalid type: string \"top\", expected f32"},
        {R"({"speed":null})", "invalid type: null, expected f32"},
        {R"({"handheld":null})", "invalid type: null, expected a boolean"},
        {R"({"kind":{"smoke":1}})", "invalid type: integer `1`, expected unit"},
        {R"({"kind":"rgb_split"})",
         "unknown variant `rgb_split`, expected one of `glitch`, `vhs`, `rgb-split`, "
         "`camera-shake`, `light-leak`, `film-burn`, `old-film`, `zoom-blur`, `mirror`, "
         "`mirror-four`, `bw-flash`, `strobe`, `sparkle`, `chromatic-aberration`, `pixelate`, "
         "`posterize`, `duotone`, `neon-glow`, `rain`, `snow`, `heartbeat`, `ghost`, `old-tv`, "
         "`blur-pulse`, `lightning`, `electric-sparks`, `embers`, `smoke`, `energy-ring`, "
         "`magic-particles`"},
        {R"(["glitch",1,false,1,1,1,1,null,null,0,0,null,0])",
         "invalid length 13, expected fewer elements in array"},
        {"null", "invalid type: null, expected struct ClipEffect"},
    });
    // This row goes through the text reader, which reports the position: column 16 is the closing
    // quote of the second "seed", so the repeat is refused at its key even though both values
    // agree.
    expect_text_results<ClipEffect>({
        {R"({"seed":1,"seed":1})", "duplicate field `seed` at line 1 column 16"},
    });
}

// This effect sets both optional arrays, a negative angle and a centre outside 0 to 1, so a sign
// or range lost on the way would show.
TEST(ClipEffect, WrittenEffectReadsBackEqual) {
    ClipEffect e{ClipEffectKind::EnergyRing,
                 0.75f,
                 true,
                 0.5f,
                 0.5f,
                 2.0f,
                 4.0f,
                 std::array<std::uint8_t, 3>{0, 10, 255},
                 -30.0f,
                 99,
                 1.0f,
                 std::array<float, 2>{-0.5f, 1.5f}};
    // Settings at their defaults come back from their left-out keys.
    ClipEffect sparse;
    // Only size joins the keys that are written regardless, so speed, mix, seed and the rest have
    // to be filled in by the reader.
    sparse.kind = ClipEffectKind::Rain;
    sparse.size = 2.0f;
    for (const ClipEffect& c : {ClipEffect{}, e, sparse}) {
        auto back = json::from_value<ClipEffect>(json::to_value(c));
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == c) << written(*back);
    }
}

}  // namespace
