/*
 * Checks the tables and mappings behind speed ramps. ramp_time_table splits a source span into 240
 * equal steps and adds up the timeline time they take, so entry 240 is the total. ramp_source_time
 * and ramp_timeline_time stretch that table to the clip's duration and undo each other. Lists of
 * two or more speeds are held between 0.2 and 5, while a single speed is used as given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/clip.h"

using namespace tavelin::core;

namespace {

TEST(Ramp, TableOfConstantAndHeldSpeeds) {
    const RampTable one = ramp_time_table({2.0}, 12.0);
    EXPECT_DOUBLE_EQ(one[0], 0.0);
    EXPECT_NEAR(one[240], 6.0, 1e-12);
    // One speed is not held: 10 plays ten times fast.
    EXPECT_NEAR(ramp_time_table({10.0}, 10.0)[240], 1.0, 1e-12);
    // No speeds: speed 1.
    EXPECT_NEAR(ramp_time_table({}, 3.0)[240], 3.0, 1e-12);
    // Two equal speeds beyond 5 are held at 5.
    EXPECT_NEAR(ramp_time_table({10.0, 10.0}, 10.0)[240], 2.0, 1e-12);
    // A linear ramp 1 → 3: the table's steps shrink as the speed rises.
    const RampTable up = ramp_time_table({1.0, 3.0}, 240.0);
    EXPECT_GT(up[1] - up[0], up[240] - up[239]);
    // A span of 240 makes each step one second of source. Its speed is sampled at the middle of
    // the step, 0.5 / 240 of the way from 1 to 3.
    EXPECT_NEAR(up[1], 1.0 / (1.0 + 2.0 * 0.5 / 240.0), 1e-12);
}

TEST(Ramp, SourceAndTimelineTimesAreInverse) {
    const std::vector<double> speeds = {0.5, 2.0, 1.0};
    const double duration = 8.0;
    // The ramp alone would need about 9.7 s for this span of 12, so the mapping has to squeeze it
    // into 8 s for the ends to meet.
    const double span = duration * 1.5;
    for (double t : {0.0, 0.1, 1.0, 3.3, 7.99, 8.0}) {
        const double s = ramp_source_time(speeds, span, duration, t);
        EXPECT_NEAR(ramp_timeline_time(speeds, span, duration, s), t, 1e-9) << t;
    }
    // Held within the clip.
    EXPECT_DOUBLE_EQ(ramp_source_time(speeds, span, duration, -1.0), 0.0);
    EXPECT_NEAR(ramp_source_time(speeds, span, duration, 99.0), span, 1e-9);
    EXPECT_DOUBLE_EQ(ramp_timeline_time(speeds, span, duration, std::nan("")), 0.0);
    // A zero-length clip gives no NaN.
    EXPECT_FALSE(std::isnan(ramp_source_time(speeds, 0.0, 0.0, 0.0)));
}

TEST(Ramp, HoldWithinLetsTheLowerBoundWinWhenBoundsCross) {
    EXPECT_EQ(hold_within(5.0, 0.0, 1.0), 1.0);
    EXPECT_EQ(hold_within(-5.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(hold_within(0.5, 0.0, 1.0), 0.5);
    // With crossed bounds std::clamp would be undefined; here the lower one wins.
    EXPECT_EQ(hold_within(0.5, 1.0, -1.0), 1.0);
    EXPECT_EQ(hold_within(std::nan(""), 0.0, 1.0), 0.0);
}

TEST(Ramp, FiveEqualSpeedsMapLinearly) {
    const std::vector<double> twos(5, 2.0);
    const RampTable t = ramp_time_table(twos, 4.0);
    for (int i = 1; i <= 240; ++i) EXPECT_NEAR(t[i] - t[i - 1], (4.0 / 240) / 2, 1e-15);
    EXPECT_NEAR(t[240], 2.0, 1e-12);
    for (double x : {0.0, 0.3, 1.0, 1.7, 2.0})
        EXPECT_NEAR(ramp_source_time(twos, 4.0, 2.0, x), 2 * x, 1e-12) << x;
    EXPECT_NEAR(ramp_timeline_time(twos, 4.0, 2.0, 4.0), 2.0, 1e-12);
    EXPECT_NEAR(ramp_timeline_time(twos, 4.0, 2.0, 9.0), 2.0, 1e-12);
}

TEST(Ramp, HeroStepsAreFourTimesLongerInTheMiddle) {
    const std::vector<double> hero = {1, 1, 0.25, 1, 1};
    // Five speeds make four stretches of 60 steps each, so the middle of the step after entry 120
    // lies 0.5 / 60 of the way from 0.25 to 1.
    const RampTable t = ramp_time_table(hero, 240.0);
    // The middle step samples speed 0.25 + 0.75 / 120 there.
    EXPECT_NEAR((t[121] - t[120]) / (t[1] - t[0]), 1 / 0.25625, 1e-9);
    EXPECT_NEAR(t[1] - t[0], 1.0, 1e-12);
}

TEST(Ramp, MappingsAreInverseOnPresetRamps) {
    for (const auto& preset : speed_ramp_presets()) {
        const std::vector<double> p(preset.speeds.begin(), preset.speeds.end());
        const double span = 6.0;
        const double total = ramp_time_table(p, span)[240];
        // Rounding to 30 frames a second puts the duration up to 1/60 s off the table's total, and
        // the mappings have to stay inverse all the same.
        const double duration = std::round(total * 30) / 30;  // a frame-rounded duration
        for (int i = 0; i <= 50; ++i) {
            const double x = duration * i / 50;
            const double s = ramp_source_time(p, span, duration, x);
            EXPECT_NEAR(ramp_timeline_time(p, span, duration, s), x, 1e-9) << preset.key << x;
        }
    }
}

TEST(Ramp, ClipSpeedAndOffsets) {
    MediaClip m;
    m.duration = 2.0;
    m.speed = 2.0;
    m.source_in = 10.0;
    m.speed_ramp = std::vector<double>{10, 10, 10};  // acts as 5
    EXPECT_DOUBLE_EQ(m.speed_at(1.0), 5.0);
    EXPECT_NEAR(ramp_time_table(*m.speed_ramp, 4.0)[240], 0.8, 1e-12);
    // Source 12 is 2 s into the 4 s span, which is 0.4 in the table; stretched from 0.8 to the
    // clip's 2 s, that is 0.4 * 2 / 0.8 = 1.0.
    EXPECT_NEAR(m.offset_at_source_time(12.0), 1.0, 1e-9);
    // A one-element list is no ramp.
    m.speed_ramp = std::vector<double>{3.0};
    // The clip's plain speed of 2 counts instead, so source 13 lies (13 - 10) / 2 = 1.5 into the
    // clip.
    EXPECT_EQ(m.speed_at(1.0), 2.0);
    EXPECT_DOUBLE_EQ(m.offset_at_source_time(13.0), 1.5);
    // Along "slow-fast" the speed rises from the clamped start towards 3.
    m.speed_ramp = std::vector<double>{0.1, 0.5, 1, 2, 3};
    EXPECT_DOUBLE_EQ(m.speed_at(0.0), 0.2);
    EXPECT_DOUBLE_EQ(m.speed_at(2.0), 3.0);
    EXPECT_DOUBLE_EQ(ramp_speed_at_fraction({}, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(ramp_speed_at_fraction({9.0}, 0.5), 9.0);
    EXPECT_DOUBLE_EQ(ramp_speed_at_fraction({1.0, 3.0}, 0.25), 1.5);
    EXPECT_DOUBLE_EQ(ramp_speed_at_fraction({1.0, 3.0}, 7.0), 3.0);
}

TEST(Ramp, PresetLookupTolerance) {
    struct Case {
        std::vector<double> speeds;
        std::optional<std::string_view> key;
    };
    // Speeds match a preset within a small tolerance: 0.0000005 off still counts, 0.00001 does
    // not. A list of four speeds matches none, and neither does a flat 1 throughout.
    const Case cases[] = {
        {{1, 1, 1, 2.0000005, 3}, "flash-out"}, {{1, 1, 1, 2.00001, 3}, std::nullopt},
        {{1, 1, 0.25, 1, 1}, "hero"},           {{1, 1, 1, 2}, std::nullopt},
        {{1, 1, 1, 1, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        MediaClip m;
        m.speed_ramp = c.speeds;
        EXPECT_EQ(speed_ramp_preset_of(m), c.key);
    }
    EXPECT_EQ(speed_ramp_presets()[1].label, "Slow → fast");
}

TEST(Ramp, ZeroSpanIsAllZeros) {
    // With no span the table's total is 0, and fitting it to a duration of 1 must still give 0 and
    // not NaN.
    const RampTable t = ramp_time_table({1, 2}, 0.0);
    for (double v : t) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(ramp_source_time({1, 2}, 0.0, 1.0, 0.5), 0.0);
}

}  // namespace
