// The inspector's two small curves sampled into points.
#include "inspector/graph_points.h"

#include <gtest/gtest.h>

namespace tavelin::app {
namespace {

TEST(SpeedRampGraphPoints, HeightsOnTheLogScale) {
    struct Case {
        std::vector<double> speeds;
        float height;
    };
    const Case flat[] = {
        {{}, 0.5f},
        {{1.0}, 0.5f},
        {{5.0}, 1.0f},
        {{9.0, 9.0}, 1.0f},
        {{0.2}, 0.0f},
        {{0.05, 0.05}, 0.0f},
        {std::vector<double>(5, 1.0), 0.5f},
    };
    for (const Case& c : flat) {
        const auto points = speed_ramp_graph_points(c.speeds);
        ASSERT_EQ(points.size(), 41u);
        EXPECT_EQ(points.front().x, 0.0f);
        EXPECT_EQ(points.back().x, 1.0f);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].y, c.height, 1e-6) << c.speeds.size() << " at " << i;
            EXPECT_FLOAT_EQ(points[i].x, float(i) / 40.0f);
        }
    }
    // Equal ratios take equal heights: 2× lies as far above the middle as 0.5× below it.
    const auto up = speed_ramp_graph_points({2.0});
    const auto down = speed_ramp_graph_points({0.5});
    EXPECT_NEAR(up[0].y - 0.5f, 0.5f - down[0].y, 1e-6);
    // A ramp rises from its first speed to its last.
    const auto ramp = speed_ramp_graph_points({0.5, 4.0});
    EXPECT_LT(ramp.front().y, ramp.back().y);
}

TEST(KeyGraphPoints, SamplesTheValueOverTheClipWithinTheRange) {
    core::MediaClip m;
    m.id = "m";
    m.duration = 4.0;
    core::Clip clip(m);
    clip.set_keyframe("opacity", 0.0, 0.0);
    clip.set_keyframe("opacity", 4.0, 1.0);
    const auto points = key_graph_points(clip, "opacity", 4.0, {0.0, 1.0});
    ASSERT_EQ(points.size(), 65u);
    EXPECT_EQ(points.front(), (GraphPoint{0.0f, 0.0f}));
    EXPECT_EQ(points.back().x, 1.0f);
    EXPECT_NEAR(points.back().y, 1.0f, 1e-6);
    EXPECT_NEAR(points[32].x, 0.5f, 1e-7);

    // Values beyond the range are held at its ends, never dropped.
    const auto narrow = key_graph_points(clip, "opacity", 4.0, {0.25, 0.75});
    ASSERT_EQ(narrow.size(), 65u);
    EXPECT_EQ(narrow.front().y, 0.0f);
    EXPECT_EQ(narrow.back().y, 1.0f);

    // A clip of no length is sampled within its first microsecond: flat at its start value.
    const auto still = key_graph_points(clip, "opacity", 0.000001, {0.0, 1.0});
    for (const GraphPoint& p : still) EXPECT_NEAR(p.y, 0.0f, 1e-5);

    // An empty range: above low is the top, below it the bottom.
    core::MediaClip s;
    s.id = "s";
    s.duration = 2.0;
    core::Clip scaled(s);
    scaled.set_keyframe("scale", 0.0, 2.0);
    scaled.set_keyframe("scale", 2.0, 2.0);
    EXPECT_EQ(key_graph_points(scaled, "scale", 2.0, {1.0, 1.0})[10].y, 1.0f);
    EXPECT_EQ(key_graph_points(scaled, "scale", 2.0, {3.0, 3.0})[10].y, 0.0f);
}

}  // namespace
}  // namespace tavelin::app
