// Switching an effect to another kind keeps what the new kind understands and starts the rest
// from the new kind's defaults.
#include <gtest/gtest.h>

#include "tavelin/media/effect.h"

using namespace tavelin::media;
using K = ClipEffectKind;

namespace {

// The fields are assigned after construction, so a case can start from a speed that the kind it
// switches to does not accept, such as 0.1 for Sparkle.
ClipEffect of(K kind, float strength, float speed, float mix = 1.0f, float ease = 0.0f) {
    ClipEffect e = effect_with_kind(kind, strength);
    e.speed = speed;
    e.mix = mix;
    e.ease = ease;
    return e;
}

TEST(SwitchKind, KeepsStrengthSpeedMixAndFadeWithinTheNewKind) {
    struct Case {
        const char* what;
        std::optional<ClipEffect> from;
        K to;
        float strength, speed, mix, ease;
    };
    // Each row's last four numbers are the expected strength, speed, mix and ease. For Vhs to
    // Glitch, mix 0.3 goes back to 1 because Glitch has no mix control, while the ease of 0.6
    // survives.
    const Case cases[] = {
        {"a slow glitch to sparkle is raised to 0.25", of(K::Glitch, 0.7f, 0.1f), K::Sparkle, 0.7f,
         0.25f, 1.0f, 0.0f},
        {"a fast sparkle to strobe is lowered to 1", of(K::Sparkle, 1.0f, 1.8f), K::Strobe, 1.0f,
         1.0f, 1.0f, 0.0f},
        {"a fast sparkle to lightning is lowered to 1.5", of(K::Sparkle, 1.0f, 1.8f), K::Lightning,
         1.0f, 1.5f, 1.0f, 0.0f},
        {"nothing to any kind is a new effect", std::nullopt, K::Snow, 1.0f, 1.0f, 1.0f, 0.0f},
        {"mirror has no strength: back to full", of(K::Glitch, 0.4f, 1.0f), K::Mirror, 1.0f, 1.0f,
         1.0f, 0.0f},
        {"mix and fade go along", of(K::Vhs, 0.5f, 1.5f, 0.3f, 0.6f), K::Snow, 0.5f, 1.5f, 0.3f,
         0.6f},
        {"a kind without speed or mix keeps its own", of(K::Vhs, 0.5f, 0.5f, 0.3f, 0.6f), K::Glitch,
         0.5f, 0.5f, 1.0f, 0.6f},
        {"a kind without speed leaves speed at 1", of(K::Vhs, 0.5f, 0.5f), K::RgbSplit, 0.5f, 1.0f,
         1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const ClipEffect e = switch_kind(c.from, c.to);
        EXPECT_EQ(e.kind, c.to) << c.what;
        EXPECT_FLOAT_EQ(e.strength, c.strength) << c.what;
        EXPECT_FLOAT_EQ(e.speed, c.speed) << c.what;
        EXPECT_FLOAT_EQ(e.mix, c.mix) << c.what;
        EXPECT_FLOAT_EQ(e.ease, c.ease) << c.what;
    }
}

// Amount, angle and seed are settings that both Snow and Rain use, yet they go back to Rain's
// defaults.
TEST(SwitchKind, TheOtherSettingsStartAnewEvenWhenBothKindsUseThem) {
    ClipEffect snow = effect_with_kind(K::Snow, 1.0f);
    snow.amount = 2.0f;
    snow.size = 1.5f;
    snow.angle = 25.0f;
    snow.seed = 9;
    // Snow shows neither colour nor centre, but a record can still hold them. Rain does use a
    // colour, so a leftover one would tint it after the switch.
    snow.colour = std::array<std::uint8_t, 3>{1, 2, 3};
    snow.centre = std::array<float, 2>{0.25f, 0.5f};
    // Set against the default of a new effect, so true at the end proves the record was rebuilt
    // rather than copied.
    snow.handheld = false;
    const ClipEffect rain = switch_kind(snow, K::Rain);
    EXPECT_FLOAT_EQ(rain.amount, 1.0f);
    EXPECT_FLOAT_EQ(rain.size, 1.0f);
    // No angle is not the same as angle 0: rain at 0 falls upright, while rain without an angle
    // has its default slant.
    EXPECT_FALSE(rain.angle);
    EXPECT_FALSE(rain.colour);
    EXPECT_FALSE(rain.centre);
    EXPECT_EQ(rain.seed, 0u);
    EXPECT_TRUE(rain.handheld);
}

}  // namespace
