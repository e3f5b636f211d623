#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavelin/core/motion/keyframe_curve.h"
#include "tavelin/core/motion/ramp.h"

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
    EXPECT_NEAR(up[1], 1.0 / (1.0 + 2.0 * 0.5 / 240.0), 1e-12);
}

TEST(Ramp, SourceAndTimelineTimesAreInverse) {
    const std::vector<double> speeds = {0.5, 2.0, 1.0};
    const double duration = 8.0;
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
    EXPECT_EQ(hold_within(0.5, 1.0, -1.0), 1.0);
    EXPECT_EQ(hold_within(std::nan(""), 0.0, 1.0), 0.0);
}

TEST(KeyframeCurve, StepsLinearAndRepeatedTimes) {
    const std::vector<KeyPoint> p = {
        {0.0, 0.0, false}, {1.0, 10.0, true}, {1.0, 20.0, false}, {2.0, 40.0, false}};
    EXPECT_EQ(evaluate_curve(p, -1.0), 0.0);
    EXPECT_NEAR(evaluate_curve(p, 0.5), 10.0 * (3 - 2 * 0.5) * 0.25, 1e-12);  // eased
    EXPECT_EQ(evaluate_curve(p, 1.0), 10.0);  // the first of two equal times
    EXPECT_NEAR(evaluate_curve(p, 1.5), 20.0 + 20.0 * 0.5, 1e-12);
    EXPECT_EQ(evaluate_curve(p, 3.0), 40.0);
    // Just after the repeated time the curve continues from the second point.
    EXPECT_NEAR(evaluate_curve(p, 1.0 + 1e-9), 20.0, 1e-6);
}

}  // namespace
