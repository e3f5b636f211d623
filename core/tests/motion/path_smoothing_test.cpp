#include "tavelin/core/motion/path_smoothing.h"

#include "tavelin/core/motion/keyframe_curve.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <cmath>
#include <limits>

using namespace tavelin::core;

namespace {

std::vector<PathSample> steady(double from, double to, double p, double every = 0.1) {
    std::vector<PathSample> out;
    for (double t = from; t <= to + 1e-9; t += every) out.push_back({t, p});
    return out;
}

TEST(SmoothTrack, SmallCasesAndScaleBounds) {
    EXPECT_TRUE(smooth_track({}, 2).empty());
    const auto one = smooth_track({{3.0, 0.9}}, 2);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].time, 3.0);
    EXPECT_EQ(one[0].value, 0.0);  // 0.5 - 0.4 * 2 held to 1 - 2/2
    EXPECT_TRUE(one[0].linear);

    for (double scale : {1.0, 0.5, std::nan("")})
        for (const auto& k : smooth_track({{0, 0.1}, {1, 0.9}, {2, 0.3}}, scale))
            EXPECT_EQ(k.value, 0.5) << scale;

    const auto held = smooth_track(steady(0, 5, 0.25), 2);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].time, 0.0);
    EXPECT_NEAR(held[1].time, 5.0, 1e-9);
    EXPECT_EQ(held[0].value, 1.0);
    EXPECT_EQ(held[1].value, 1.0);
}

TEST(SmoothTrack, DeadZoneAndAWildDetection) {
    // Targets within 0.07 of the start never move the camera.
    auto near = steady(0, 4, 0.5);
    for (std::size_t i = 10; i < near.size(); ++i) near[i].p = 0.5 - 0.03;  // target 0.56
    for (const auto& k : smooth_track(near, 2)) EXPECT_EQ(k.value, 0.5);

    auto wild = steady(0, 4, 0.5);
    wild[20].p = 0.05;
    for (const auto& k : smooth_track(wild, 2)) EXPECT_EQ(k.value, 0.5);
}

TEST(SmoothTrack, LongGapsHoldUntilTwoSecondsBefore) {
    // Thinning may tilt a still stretch by up to its tolerance, no more.
    const auto far = smooth_track({{0, 0.5}, {10, 0.8}}, 2);
    EXPECT_NEAR(*keyframe_value_at(far, 7.9), 0.5, 0.002);
    EXPECT_LT(*keyframe_value_at(far, 8.6), 0.47);
    const auto near = smooth_track({{0, 0.5}, {0.8, 0.8}}, 2);
    EXPECT_LT(*keyframe_value_at(near, 0.5), 0.45);
}

TEST(SmoothTrack, ACameraStoppedByABoundDoesNotCarryOn) {
    // Pushed hard against 0 (the bound), then asked back: it never passes the bound and
    // comes back to rest near its target.
    std::vector<PathSample> s = steady(0, 1, 0.5);
    for (auto& x : steady(1.1, 3, 0.99)) s.push_back(x);
    for (auto& x : steady(3.1, 6, 0.5)) s.push_back(x);
    const auto keys = smooth_track(s, 2);
    double lowest = 1.0;
    for (const auto& k : keys) lowest = std::min(lowest, k.value);
    EXPECT_EQ(lowest, 0.0);
    for (const auto& k : keys) EXPECT_GE(k.value, 0.0);
    EXPECT_NEAR(keys.back().value, 0.5, 0.07 + 1e-9);
}

TEST(SmoothTrack, BadSamplesAreDroppedAndHugeSpansRefused) {
    std::vector<PathSample> s = {
        {1, 0.3}, {std::nan(""), 0.9}, {0, 0.3}, {0.5, std::numeric_limits<double>::infinity()}};
    const auto keys = smooth_track(s, 2);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front().time, 0.0);
    EXPECT_EQ(keys.back().time, 1.0);
    EXPECT_TRUE(smooth_track({{0, 0.5}, {1e12, 0.5}}, 2).empty());
}

TEST(SimplifyPath, LinesCollapseAndCornersStay) {
    std::vector<std::pair<double, double>> line;
    for (int i = 0; i <= 100; ++i) line.emplace_back(i * 0.05, 0.2 + i * 0.001);
    EXPECT_EQ(simplify_path(line),
              (std::vector<std::pair<double, double>>{line.front(), line.back()}));
    const std::vector<std::pair<double, double>> corner = {{0, 0}, {1, 0.001}, {2, 0.5}, {3, 0.5}};
    EXPECT_EQ(simplify_path(corner),
              (std::vector<std::pair<double, double>>{{0, 0}, {1, 0.001}, {2, 0.5}, {3, 0.5}}));
    // Within tolerance of the chord: gone.
    EXPECT_EQ(simplify_path({{0, 0}, {1, 0.0015}, {2, 0}}).size(), 2u);
}

TEST(SimplifyPath, AZigZagSplitAtEveryPointFitsASmallThreadStack) {
    std::vector<std::pair<double, double>> zigzag;
    for (int i = 0; i < 20000; ++i) zigzag.emplace_back(i * 0.05, (i % 2) * 0.01);
    std::size_t kept = 0;
    // Each split peels off one point: a recursive form would go 20,000 calls deep.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    struct Job {
        const std::vector<std::pair<double, double>>* in;
        std::size_t* out;
    } job{&zigzag, &kept};
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      auto* j = static_cast<Job*>(p);
                      *j->out = simplify_path(*j->in).size();
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(kept, zigzag.size());
}

}  // namespace
