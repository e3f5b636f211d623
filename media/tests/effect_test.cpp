/*
 * Applies clip effects to small synthetic frames at chosen times and compares single pixels with
 * values worked out by hand. Further tests check the record behind an effect: its defaults, its
 * name, the settings its kind shows, and the limits effect_params puts on it before a renderer
 * sees it. The last test pins the hash to exact values. Pixels are four bytes in the order blue,
 * green, red, alpha. Effects write into the frame they are given, so each check starts from a
 * fresh frame or a copy.
 */
#include <gtest/gtest.h>

#include "frame_fixtures.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/effect_hash.h"

using namespace tavelin::media;
using namespace tavelin::media::test;

namespace {

// Opaque black, so that whatever an effect adds can be read straight from the blue byte.
BgraFrame black(std::uint32_t w = 8, std::uint32_t h = 4) {
    return make_frame(w, h, [](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = 0;
        p[3] = 255;
    });
}

// Strength is assigned after construction because effect_with_kind would already limit it. This
// way 1.7 reaches apply_clip_effect as it is, and the limit there is what gets tested.
ClipEffect strobe(float strength = 1.0f, float mix = 1.0f, float speed = 1.0f) {
    ClipEffect e = effect_with_kind(ClipEffectKind::Strobe, 1.0f);
    e.strength = strength;
    e.mix = mix;
    e.speed = speed;
    return e;
}

}  // namespace

TEST(ClipEffect, StrobeMixSpeedAndStrength) {
    // A strobe flash at its start moves black to 0.65 x 255 + 0.5 = 166; 0.2 s later
    // 0.65 x exp(-2.8) gives 10.
    struct Case {
        ClipEffect effect;
        double tau;
        std::uint8_t blue, alpha;
    };
    // Brightness falls by exp(-14 T) from the start of a flash: at T = 0.1 it is 0.65 x 0.247 x
    // 255 + 0.5, cut to 41. At 0.8 s and speed 1 the next flash starts, hence 166 again. The mix
    // shift also cuts: 166 x 64 / 256 = 41.5 gives 41.
    const Case cases[] = {
        {strobe(), 0.0, 166, 255},           {strobe(), 0.8, 166, 255}, {strobe(), 0.2, 10, 255},
        {strobe(1.7f), 0.0, 166, 255},        // strength reaches the renderer as 1
        {strobe(0.01f), 0.0, 2, 255},         // faint but present
        {strobe(1, 0.5f), 0.0, 83, 255},      // w = 128: (166 x 128) >> 8
        {strobe(1, 0.25f), 0.0, 41, 255},     // w = 64
        {strobe(1, 0.0f), 0.0, 0, 255},       // mix 0: unchanged
        {strobe(1, 0.9995f), 0.0, 166, 255},  // full mix, no blend
        {strobe(1, 1, 5.0f), 0.2, 10, 255},   // speed limit 1: T = tau
        {strobe(1, 1, 0.1f), 0.8, 10, 255},   // speed at least 0.25: T = 0.2
        {strobe(1, 1, 2.0f), 0.1, 41, 255},   // limited to 1: T = 0.1, not 0.2 (which gives 10)
        {strobe(0.0f), 0.0, 0, 255},
    };
    for (const Case& c : cases) {
        BgraFrame f = black();
        apply_clip_effect(c.effect, f, c.tau);
        EXPECT_EQ(f.data[0], c.blue) << "strength " << c.effect.strength << " mix " << c.effect.mix
                                     << " speed " << c.effect.speed << " at " << c.tau;
        EXPECT_EQ(f.data[3], c.alpha);
    }
    // A frame one pixel wide comes back unchanged, even at time 0 where the same strobe lifts the
    // 8 x 4 frame to 166.
    BgraFrame line = black(1, 1000);
    const BgraFrame before = line;
    apply_clip_effect(strobe(), line, 0.0);
    EXPECT_EQ(line.data, before.data);
}

TEST(ClipEffect, PixelateCellFollowsStrengthAndRgbSplitWidth) {
    // Red counts up with the column, so the mean of a cell tells which columns went into it.
    BgraFrame wide = make_frame(1920, 2, [](auto x, auto, std::uint8_t* p) {
        p[0] = p[1] = 0;
        p[2] = static_cast<std::uint8_t>(x % 256);
        p[3] = 255;
    });
    ClipEffect pix = effect_with_kind(ClipEffectKind::Pixelate, 1.0f);
    BgraFrame full = wide;
    apply_clip_effect(pix, full, 0.0);
    // The mean is 31.5 and is cut, not rounded. Full strength also has a cell edge on the centre,
    // but 960 = 15 x 64, so no narrower band is left at the start of the row.
    EXPECT_EQ(px(full, 0, 0)[2], 31);  // 64-pixel cells: mean of 0..63
    EXPECT_EQ(px(full, 63, 0)[2], 31);
    EXPECT_EQ(px(full, 64, 0)[2], 95);
    pix.strength = 0.25f;  // c = 1/90: 21-pixel cells, edges through the centre 960 = 45 x 21 + 15
    BgraFrame quarter = wide;
    apply_clip_effect(pix, quarter, 0.0);
    EXPECT_EQ(px(quarter, 0, 0)[2], 7);    // leading band 0..14
    EXPECT_EQ(px(quarter, 15, 0)[2], 25);  // 15..35

    BgraFrame split = make_frame(1000, 2, [](auto x, auto, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x % 200);
        p[1] = 0;
        p[2] = 0;
        p[3] = 255;
    });
    // Blue at column 100 is read from six columns to its left, where the ramp holds 94. A shift
    // the other way would give 106.
    apply_clip_effect(effect_with_kind(ClipEffectKind::RgbSplit, 0.5f), split, 0.0);
    EXPECT_EQ(px(split, 100, 0)[0], 94);  // 0.006 x 1000 = 6 pixels
}

// A default-constructed record and a new effect differ on purpose in this test: handheld is false
// in the first and true in the second. Strength is limited to 0..1 on creation, so 3 becomes 1 and
// -2 becomes 0.
TEST(ClipEffect, RecordDefaultsAndNewEffects) {
    const ClipEffect stored;
    EXPECT_EQ(stored.kind, ClipEffectKind::Glitch);
    EXPECT_FALSE(stored.handheld);
    EXPECT_EQ(stored.strength, 1.0f);
    EXPECT_EQ(stored.seed, 0u);
    EXPECT_FALSE(stored.colour.has_value());
    const ClipEffect made = effect_with_kind(ClipEffectKind::CameraShake, 3.0f);
    EXPECT_TRUE(made.handheld);
    EXPECT_EQ(made.strength, 1.0f);
    EXPECT_EQ(effect_with_kind(ClipEffectKind::Rain, -2.0f).strength, 0.0f);
    EXPECT_EQ(made.speed, 1.0f);
    EXPECT_EQ(made.mix, 1.0f);

    // The cast needs the kinds to be numbered from 0 without gaps. Two kinds sharing one name
    // would fail here, since a name leads back to a single kind.
    for (int i = 0; i < kClipEffectKindCount; ++i) {
        const auto kind = static_cast<ClipEffectKind>(i);
        EXPECT_EQ(clip_effect_kind_from_name(clip_effect_kind_name(kind)), kind);
    }
    EXPECT_EQ(clip_effect_kind_name(ClipEffectKind::MagicParticles), "magic-particles");
    EXPECT_EQ(clip_effect_kind_name(ClipEffectKind::ChromaticAberration), "chromatic-aberration");
    // Lookup is case-sensitive, and an unknown name gives an empty result rather than some default
    // kind.
    EXPECT_FALSE(clip_effect_kind_from_name("Glitch").has_value());
    EXPECT_EQ(effect_speed_limit(ClipEffectKind::Lightning), 1.5f);
    EXPECT_EQ(effect_speed_limit(ClipEffectKind::BwFlash), 1.0f);
    EXPECT_EQ(effect_speed_limit(ClipEffectKind::Smoke), 2.0f);
}

TEST(ClipEffect, WhichSettingsEachKindShows) {
    using S = EffectSetting;
    using K = ClipEffectKind;
    struct Row {
        K kind;
        std::vector<S> settings;
    };
    const Row rows[] = {
        {K::Ghost, {S::Strength, S::Speed, S::Fade}},
        {K::OldTv, {S::Strength, S::Speed, S::Mix, S::Fade}},
        {K::Posterize, {S::Strength, S::Mix, S::Fade}},
        {K::FilmBurn, {S::Strength, S::Speed, S::Colour, S::Mix, S::Fade}},
        {K::MirrorFour, {S::Mix, S::Fade}},
        {K::Sparkle,
         {S::Strength, S::Speed, S::Amount, S::Size, S::Colour, S::Reroll, S::Mix, S::Fade}},
        {K::NeonGlow, {S::Strength, S::Colour, S::Mix, S::Fade}},
        {K::Rain,
         {S::Strength, S::Speed, S::Amount, S::Direction, S::Colour, S::Reroll, S::Mix, S::Fade}},
        {K::Snow,
         {S::Strength, S::Speed, S::Amount, S::Size, S::Direction, S::Reroll, S::Mix, S::Fade}},
        {K::EnergyRing,
         {S::Strength, S::Speed, S::Size, S::Colour, S::Place, S::Reroll, S::Mix, S::Fade}},
        {K::ElectricSparks,
         {S::Strength, S::Speed, S::Amount, S::Size, S::Colour, S::Place, S::Reroll, S::Mix,
          S::Fade}},
        {K::Smoke,
         {S::Strength, S::Speed, S::Amount, S::Size, S::Direction, S::Colour, S::Reroll, S::Mix,
          S::Fade}},
    };
    for (const Row& row : rows) {
        // All ten settings are asked for each row, so a setting shown by mistake fails just as a
        // missing one does. The bound is written by hand and has to grow with EffectSetting.
        for (int s = 0; s < 10; ++s) {
            const auto setting = static_cast<S>(s);
            const bool listed =
                std::find(row.settings.begin(), row.settings.end(), setting) != row.settings.end();
            EXPECT_EQ(effect_uses_setting(row.kind, setting), listed)
                << clip_effect_kind_name(row.kind) << " setting " << s;
        }
    }
    // Exactly the four full-mix kinds lack the mix control.
    for (int i = 0; i < kClipEffectKindCount; ++i) {
        const auto k = static_cast<K>(i);
        const bool full_mix =
            k == K::Glitch || k == K::CameraShake || k == K::Heartbeat || k == K::Ghost;
        // Unequal booleans mean that exactly one holds: a kind either has the mix control or is
        // one of the four.
        EXPECT_NE(effect_uses_setting(k, S::Mix), full_mix) << clip_effect_kind_name(k);
    }
}

TEST(ClipEffect, ParamsCarryColourKeyCentreAndLimits) {
    ClipEffect e = effect_with_kind(ClipEffectKind::Sparkle, 1.0f);
    // Stored as red, green, blue but handed over blue first and scaled to 0..1: 51 / 255 = 0.2
    // stays in the middle while the outer two swap.
    e.colour = std::array<std::uint8_t, 3>{255, 51, 0};
    e.seed = 7;
    e.centre = std::array<float, 2>{1.4f, -0.2f};
    e.amount = 1.9f;
    e.size = 0.1f;
    const EffectParams p = effect_params(e);
    ASSERT_TRUE(p.has_colour);
    EXPECT_FLOAT_EQ(p.colour[0], 0.0f);  // blue first
    EXPECT_FLOAT_EQ(p.colour[1], 0.2f);
    EXPECT_FLOAT_EQ(p.colour[2], 1.0f);
    // The seed fills the upper 32 bits of the key and leaves the lower 32 at zero.
    EXPECT_EQ(p.key, 7ull << 32);
    EXPECT_FALSE(p.has_angle);
    EXPECT_EQ(p.centre_x, 1.0f);
    EXPECT_EQ(p.centre_y, 0.0f);
    EXPECT_EQ(p.amount, 1.5f);
    EXPECT_EQ(p.size, 0.25f);
    // The upper limit of amount depends on the kind: Sparkle stops at 1.5, while Rain lets the
    // same 1.9 through.
    e.kind = ClipEffectKind::Rain;
    EXPECT_EQ(effect_params(e).amount, 1.9f);
}

TEST(EffectHash, KnownValuesAndUnitRange) {
    // Zero passes through the shifts and multiplications as zero, so this input is not scrambled.
    EXPECT_EQ(effect_hash(0, 0), 0u);
    // Compiles only while effect_hash is constexpr, and shows that the order of its arguments
    // counts.
    static_assert(effect_hash(1, 0) != effect_hash(0, 1));
    // z = 0x9e3779b97f4a7c15 before the finaliser rounds.
    std::uint64_t z = 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    EXPECT_EQ(effect_hash(1, 0), z ^ (z >> 31));
    for (std::uint64_t i = 0; i < 1000; ++i) {
        const float u = effect_unit(i, i * 3);
        // One itself must not occur: a fraction just below it, such as 0.99999999, rounds up to 1
        // when stored as a float.
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}
