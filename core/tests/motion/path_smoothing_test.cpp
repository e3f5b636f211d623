/*
 * Checks the camera path made from detected positions, and the simplifier that thins a line of
 * points. smooth_track turns a position p into a target 0.5 - (p - 0.5) * scale, held between 1 -
 * scale / 2 and scale / 2, and moves towards it only when it lies outside a dead zone.
 * simplify_path drops points within 0.002 of the chord, and its result is compared with a
 * recursive reference on long paths.
 */
#include "tavelin/core/motion/path_smoothing.h"

#include "tavelin/core/motion/keyframe_curve.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace tavelin::core;

namespace {

std::vector<PathSample> steady(double from, double to, double p, double every = 0.1) {
    std::vector<PathSample> out;
    // Repeated adding piles up rounding error, so the slack of 1e-9 keeps the last sample from
    // being lost.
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

    // At scale 1 the bounds 1 - 1/2 and 1/2 meet at 0.5, so there is nowhere to move; a smaller
    // scale or NaN gives the same centre.
    for (double scale : {1.0, 0.5, std::nan("")})
        for (const auto& k : smooth_track({{0, 0.1}, {1, 0.9}, {2, 0.3}}, scale))
            EXPECT_EQ(k.value, 0.5) << scale;

    // The target is 0.5 + 0.25 * 2 = 1.0, right on the upper bound, and a camera that stands still
    // thins to its two end keys.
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
    // A single sample whose neighbours all say 0.5 must not move the camera, though its own target
    // lies far outside the dead zone.
    wild[20].p = 0.05;
    for (const auto& k : smooth_track(wild, 2)) EXPECT_EQ(k.value, 0.5);
}

TEST(SmoothTrack, LongGapsHoldUntilTwoSecondsBefore) {
    // Thinning may tilt a still stretch by up to its tolerance, no more.
    const auto far = smooth_track({{0, 0.5}, {10, 0.8}}, 2);
    // The target for 0.8 is held to 0, but the camera waits until 10 - 2 = 8 s before setting out.
    EXPECT_NEAR(*keyframe_value_at(far, 7.9), 0.5, 0.002);
    EXPECT_LT(*keyframe_value_at(far, 8.6), 0.47);
    // A gap shorter than 2 s leaves no time to wait, so the camera is well on its way by 0.5 s.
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
    // The dead zone lets the camera stop up to 0.07 away from its target.
    EXPECT_NEAR(keys.back().value, 0.5, 0.07 + 1e-9);
}

TEST(SmoothTrack, BadSamplesAreDroppedAndHugeSpansRefused) {
    // A time or position that isn't finite drops the whole sample; the two left are out of order
    // and get sorted.
    std::vector<PathSample> s = {
        {1, 0.3}, {std::nan(""), 0.9}, {0, 0.3}, {0.5, std::numeric_limits<double>::infinity()}};
    const auto keys = smooth_track(s, 2);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front().time, 0.0);
    EXPECT_EQ(keys.back().time, 1.0);
    EXPECT_TRUE(smooth_track({{0, 0.5}, {1e12, 0.5}}, 2).empty());

    // Out of order, the same path as in order.
    std::vector<PathSample> ordered;
    for (int i = 0; i < 60; ++i) ordered.push_back({i * 0.1, 0.5 + 0.3 * std::sin(i * 0.2)});
    std::vector<PathSample> shuffled = ordered;
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[3], shuffled[40]);
    EXPECT_EQ(smooth_track(shuffled, 2), smooth_track(ordered, 2));
}

TEST(SimplifyPath, LinesCollapseAndCornersStay) {
    std::vector<std::pair<double, double>> line;
    for (int i = 0; i <= 100; ++i) line.emplace_back(i * 0.05, 0.2 + i * 0.001);
    EXPECT_EQ(simplify_path(line),
              (std::vector<std::pair<double, double>>{line.front(), line.back()}));
    // The chord from 0 to 3 misses the point at 2 by 0.167, so the line splits there; the chord
    // from 0 to 2 then misses the point at 1 by 0.249.
    const std::vector<std::pair<double, double>> corner = {{0, 0}, {1, 0.001}, {2, 0.5}, {3, 0.5}};
    EXPECT_EQ(simplify_path(corner),
              (std::vector<std::pair<double, double>>{{0, 0}, {1, 0.001}, {2, 0.5}, {3, 0.5}}));
    // Within tolerance of the chord: gone.
    EXPECT_EQ(simplify_path({{0, 0}, {1, 0.0015}, {2, 0}}).size(), 2u);
}

// The textbook recursive form, for comparison.
void simplify_recursive(const std::vector<std::pair<double, double>>& q, std::size_t a,
                        std::size_t b, std::vector<char>& keep) {
    if (b - a < 2) return;
    const double dt = std::max(q[b].first - q[a].first, 1e-12);
    double worst = -1.0;
    std::size_t at = a;
    for (std::size_t k = a + 1; k < b; ++k) {
        const double line =
            q[a].second + (q[k].first - q[a].first) * (q[b].second - q[a].second) / dt;
        // The strict comparison keeps the first of equal deviations. The split point decides what
        // is kept later, so simplify_path must break ties the same way for the results to match.
        if (std::abs(q[k].second - line) > worst) {
            worst = std::abs(q[k].second - line);
            at = k;
        }
    }
    if (!(worst > 0.002)) return;
    keep[at] = 1;
    simplify_recursive(q, a, at, keep);
    simplify_recursive(q, at, b, keep);
}

TEST(SimplifyPath, KeepsWhatTheRecursiveRuleKeeps) {
    std::uint64_t seed = 12345;
    // The fixed seed and wrapping unsigned arithmetic give the same path on each run; the top 53
    // bits become a double in [0, 1).
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed >> 11) / static_cast<double>(1ull << 53);
    };
    for (double wobble : {0.001, 0.01, 0.2}) {
        std::vector<std::pair<double, double>> q;
        double v = 0.5;
        for (int i = 0; i < 3000; ++i) {
            v += (next() - 0.5) * wobble;
            q.emplace_back(i * 0.05, v);
        }
        std::vector<char> keep(q.size(), 0);
        keep.front() = keep.back() = 1;
        simplify_recursive(q, 0, q.size() - 1, keep);
        std::vector<std::pair<double, double>> want;
        for (std::size_t i = 0; i < q.size(); ++i)
            if (keep[i]) want.push_back(q[i]);
        EXPECT_EQ(simplify_path(q), want) << wobble;
    }
}

TEST(SimplifyPath, AZigZagSplitAtEveryPointFitsASmallThreadStack) {
    std::vector<std::pair<double, double>> zigzag;
    // The points jump by 0.01, five times the tolerance, so all of them must stay.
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
    // The join has to come before kept is read, and it keeps job and zigzag alive while the thread
    // uses them.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(kept, zigzag.size());
}

}  // namespace
