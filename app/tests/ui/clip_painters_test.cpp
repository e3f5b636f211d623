// The clip face's waveform as a path: one flat 3 px top per bar that lies in view and in the
// clip, as tall as its peak at its volume.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/clip_painters.h"

namespace tavelin::ui {
namespace {

// Ten bars of 3 px at 30 px a second: bar i at 0.1 × i s, peaks 0.5 throughout.
WaveformStrip strip(double volume = 1.0) {
    WaveformStrip s;
    s.peaks = std::make_shared<const std::vector<float>>(std::vector<float>(40, 0.5f));
    s.volume_at = [volume](double) { return volume; };
    s.duration = 2.0;
    s.pixels_per_second = 30.0f;
    s.bar_limit = 20.0f;
    return s;
}

constexpr Rect kFace{10, 0, 30, 20};

// The bars' (left, top) pairs; fails on a top that is not flat over 3 px.
std::vector<std::pair<float, float>> bars(const PathBuilder& path) {
    std::vector<std::pair<float, float>> out;
    const auto& steps = path.steps();
    for (std::size_t i = 1; i + 1 < steps.size() - 2; i += 2) {
        EXPECT_EQ(steps[i].p.y, steps[i + 1].p.y) << i;
        EXPECT_FLOAT_EQ(steps[i + 1].p.x - steps[i].p.x, 3.0f) << i;
        out.emplace_back(steps[i].p.x, steps[i].p.y);
    }
    return out;
}

TEST(WaveformPath, FlatTopsOverExactlyTheBarsInView) {
    struct Case {
        Rect mask;
        float first, last;
        std::size_t count;
    };
    const Case cases[] = {
        {{0, 0, 1000, 100}, 10, 37, 10},
        // Bars 3 and 4 reach into the mask from x 19 to 25.
        {{19, 0, 6, 100}, 19, 22, 2},
    };
    for (const Case& c : cases) {
        const auto path = waveform_path(strip(), kFace, c.mask);
        ASSERT_TRUE(path);
        const auto b = bars(*path);
        ASSERT_EQ(b.size(), c.count) << c.mask.x;
        EXPECT_FLOAT_EQ(b.front().first, c.first);
        EXPECT_FLOAT_EQ(b.back().first, c.last);
        // Down at the first bar's left edge, back down at the last one's right edge.
        const auto& steps = path->steps();
        EXPECT_EQ(steps.front().p, (Point{c.first, 20}));
        EXPECT_EQ(steps[steps.size() - 2].p, (Point{c.last + 3, 20}));
        EXPECT_EQ(steps.back().kind, PathBuilder::Step::Close);
        for (const auto& [x, top] : b) EXPECT_FLOAT_EQ(top, 10.0f) << x;
    }
}

TEST(WaveformPath, BarsStopAtTheClipsEndAndNarrowFacesHaveNone) {
    WaveformStrip s = strip();
    // At 1 px a second the second bar starts 3 s in, past the clip's end.
    s.pixels_per_second = 1.0f;
    const auto one = waveform_path(s, kFace, {0, 0, 1000, 100});
    ASSERT_TRUE(one);
    EXPECT_EQ(bars(*one).size(), 1u);
    EXPECT_FALSE(waveform_path(strip(), {10, 0, 2, 20}, {0, 0, 1000, 100}));
    EXPECT_FALSE(waveform_path(strip(), kFace, {500, 0, 10, 100}));
}

TEST(WaveformPath, HeightsFollowPeakAndVolumeWithinTheirLimits) {
    struct Case {
        double volume;
        float peak;
        float top;
    };
    // Muted: a 1 px line; louder than 1.5 draws as 1.5; never above the limit.
    const Case cases[] = {{0.0, 0.5f, 19}, {1.0, 0.5f, 10}, {3.0, 0.5f, 5}, {3.0, 1.0f, 0}};
    for (const Case& c : cases) {
        WaveformStrip s = strip(c.volume);
        s.peaks = std::make_shared<const std::vector<float>>(std::vector<float>(40, c.peak));
        const auto path = waveform_path(s, kFace, {0, 0, 1000, 100});
        ASSERT_TRUE(path);
        EXPECT_FLOAT_EQ(bars(*path).front().second, c.top) << c.volume << " " << c.peak;
    }
    // Source time past the peaks: a 1 px line.
    WaveformStrip late = strip();
    late.source_in = 100;
    EXPECT_FLOAT_EQ(bars(*waveform_path(late, kFace, {0, 0, 1000, 100})).front().second, 19);
}

}  // namespace
}  // namespace tavelin::ui
