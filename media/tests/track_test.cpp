#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "tavelin_test/support.h"

#include "tavelin/media/stabilize.h"
#include "tavelin/media/track.h"

extern "C" {
#include <libavutil/error.h>
}

using namespace tavelin::media;

namespace {

// Noise on a coarse grid brought up smoothly, so correlation falls off gently around its peak
// (as on real footage) and the neighbour walk climbs to it.
GreyImage texture(std::uint32_t w, std::uint32_t h, unsigned seed = 3) {
    std::mt19937 rng(seed);
    const std::uint32_t cw = w / 5, ch = h / 5;
    std::vector<float> coarse(std::size_t(cw) * ch);
    for (float& v : coarse) v = float(rng() % 256);
    return GreyImage{w, h, resize_grey(coarse, cw, ch, w, h)};
}

GreyImage window(const GreyImage& big, std::uint32_t x0, std::uint32_t w, std::uint32_t h) {
    return GreyImage{w, h, crop_grey(big, x0, 0, w, h)};
}

}  // namespace

TEST(TrackPoint, FollowsAPanBothWays) {
    // The camera pans 3 px a frame to the right, so a thing drifts 3 px left each frame.
    const GreyImage big = texture(420, 240);
    std::vector<GreyImage> frames;
    for (std::uint32_t i = 0; i < 30; ++i) frames.push_back(window(big, i * 3, 320, 240));
    const std::size_t start = 12;
    const TrackBox box{0.5, 0.5, 0.15, 0.2};
    const auto out = track_point(frames, start, box);
    ASSERT_EQ(out.size(), frames.size());
    const double x0 = out[start].x * 320;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double want = x0 - 3.0 * (double(i) - double(start));
        EXPECT_TRUE(out[i].found) << i;
        EXPECT_NEAR(out[i].x * 320, want, 1.0) << i;
        EXPECT_NEAR(out[i].y * 240, 120.0, 1.0) << i;
        EXPECT_NEAR(out[i].scale, 1.0, 1e-9) << i;
    }
}

TEST(TrackPoint, StartOutsideOrSingleFrame) {
    const std::vector<GreyImage> one = {texture(64, 48)};
    EXPECT_TRUE(track_point(one, 1, {}).empty());
    const auto out = track_point(one, 0, {0.5, 0.5, 0.25, 0.25});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (TrackedBox{0.5, 0.5, 1.0, true}));
}

TEST(TrackPoint, BoxesAreMovedInsideTheFrame) {
    const std::vector<GreyImage> one = {texture(100, 80)};
    // w = h = 0 gives a 10 x 10 template; at the corner it is moved inside.
    const auto corner = track_point(one, 0, {0.0, 0.0, 0.0, 0.0});
    EXPECT_DOUBLE_EQ(corner[0].x, 5.0 / 100);
    EXPECT_DOUBLE_EQ(corner[0].y, 5.0 / 80);
    // A box wider than the frame is cut to half of it.
    const auto wide = track_point(one, 0, {1.0, 0.5, 3.0, 0.1});
    EXPECT_DOUBLE_EQ(wide[0].x, 75.0 / 100);
}

TEST(TrackPoint, IdenticalFramesMatchInPlaceAndFlatOnesAreLost) {
    const GreyImage f = texture(160, 120);
    const std::vector<GreyImage> same = {f, f, f};
    for (const TrackedBox& b : track_point(same, 1, {0.4, 0.6, 0.2, 0.2})) {
        EXPECT_TRUE(b.found);
        EXPECT_NEAR(b.x * 160, 64.0, 0.02);  // up to the sub-pixel fit's rounding
        EXPECT_NEAR(b.y * 120, 72.0, 0.02);
        EXPECT_EQ(b.scale, 1.0);
    }
    const GreyImage flat{160, 120, std::vector<float>(160 * 120, 90.0f)};
    const std::vector<GreyImage> flats = {flat, flat, flat};
    const auto lost = track_point(flats, 0, {0.5, 0.5, 0.2, 0.2});
    EXPECT_TRUE(lost[0].found);
    EXPECT_FALSE(lost[1].found);
    EXPECT_FALSE(lost[2].found);
    EXPECT_EQ(lost[2].x, 0.5);  // the last accepted place is repeated
}

TEST(TrackPoint, FramesOfAnotherSizeOrTinyFramesAreNotFound) {
    const GreyImage f = texture(160, 120);
    const std::vector<GreyImage> mixed = {f, texture(120, 160), f};
    const auto out = track_point(mixed, 0, {0.5, 0.5, 0.2, 0.2});
    EXPECT_FALSE(out[1].found);
    EXPECT_TRUE(out[2].found);
    const GreyImage tiny = texture(18, 30);
    const std::vector<GreyImage> small = {tiny, tiny, tiny};
    const auto t = track_point(small, 1, {0.5, 0.5, 0.5, 0.5});
    EXPECT_FALSE(t[0].found);
    EXPECT_TRUE(t[1].found);
    EXPECT_FALSE(t[2].found);
}

TEST(TrackPoint, ZoomChangesTheScaleByAtMostOneStepAFrame) {
    // The picture grows 4 % a frame around its centre: the scale follows, one 1.05 step at most.
    const GreyImage base = texture(200, 200, 9);
    std::vector<GreyImage> frames;
    double z = 1.0;
    for (int i = 0; i < 6; ++i, z *= 1.04) {
        const std::uint32_t side = std::uint32_t(std::lround(200 / z));
        const std::uint32_t o = (200 - side) / 2;
        GreyImage crop{side, side, {}};
        crop.values.resize(std::size_t(side) * side);
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x)
                crop.values[std::size_t(y) * side + x] = base.at(o + x, o + y);
        frames.push_back({200, 200, resize_grey(crop.values, side, side, 200, 200)});
    }
    const auto out = track_point(frames, 0, {0.5, 0.5, 0.3, 0.3});
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_LE(out[i].scale, out[i - 1].scale * 1.05 + 1e-9) << i;
        EXPECT_GE(out[i].scale, 0.5);
    }
    EXPECT_GT(out.back().scale, 1.1);
}

TEST(SearchTemplate, ExactPatchScoresOne) {
    const GreyImage f = texture(80, 60);
    const auto t = crop_grey(f, 30, 20, 12, 10);
    const TemplateMatch m = search_template(f, t, 12, 10, 12, 10, 8, 36 + 3, 25 + 2);
    EXPECT_EQ(m.bx, 30);
    EXPECT_EQ(m.by, 20);
    EXPECT_NEAR(m.score, 1.0f, 1e-4);
    EXPECT_NEAR(m.xs, 30.0, 0.5);
}

TEST(ResizeGrey, CopiesEqualSizesAndInterpolatesOthers) {
    const std::vector<float> v = {0, 10, 20, 30};  // 2 x 2
    EXPECT_EQ(resize_grey(v, 2, 2, 2, 2), v);
    const auto up = resize_grey(v, 2, 2, 4, 1);
    EXPECT_FLOAT_EQ(up[0], 10.0f);  // row sy = 0.5: the mean of the two rows at the left
    EXPECT_FLOAT_EQ(up[3], 20.0f);
}

TEST(NearestFrame, TakesTheEarlierOnATie) {
    const std::vector<double> times{0.0, 0.5, 1.0, 1.5};
    EXPECT_EQ(nearest_frame(times, 0.75), 1u);
    EXPECT_EQ(nearest_frame(times, 0.8), 2u);
    EXPECT_EQ(nearest_frame(times, -3.0), 0u);
    EXPECT_EQ(nearest_frame(times, 9.0), 3u);
    EXPECT_FALSE(nearest_frame({}, 1.0));
}

// A still 64 x 64 test pattern sliding right over black at 60 px a second, from x 40 at 0 s.
TEST(SampleAndTrack, FollowsAPatternAcrossARealFile) {
    tavelin::test::TempDir dir;
    const std::string file = (dir / "slide.mp4").string();
    ASSERT_EQ(
        tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi",
                                  "-i", "color=c=black:s=320x180:r=30:d=2", "-f", "lavfi", "-i",
                                  "testsrc=s=64x64:r=30:d=2", "-filter_complex",
                                  "[1]trim=end_frame=1,loop=loop=-1:size=1,setpts=N/30/TB[s];"
                                  "[0][s]overlay=x='40+60*t':y=58:shortest=1",
                                  "-pix_fmt", "yuv420p", file}),
        0);
    // The box on the pattern's centre at 1 s: x (40 + 60 + 32) / 320, y 90 / 180.
    const TrackBox box{132.0 / 320.0, 0.5, 0.1, 0.17};
    auto path = sample_and_track(file, 0.5, 1.5, 1.0, box);
    ASSERT_TRUE(path);
    ASSERT_GE(path->size(), 20u);
    for (std::size_t i = 1; i < path->size(); ++i)
        EXPECT_GE((*path)[i].time - (*path)[i - 1].time, 1.0 / 31.0 - 1e-9);
    EXPECT_NEAR(path->front().time, 0.5, 0.04);
    for (const TrackedPoint& p : *path) {
        EXPECT_TRUE(p.found) << p.time;
        EXPECT_NEAR(p.x, (72.0 + 60.0 * p.time) / 320.0, 0.02) << p.time;
        EXPECT_NEAR(p.y, 0.5, 0.02) << p.time;
    }
    EXPECT_FALSE(sample_and_track((dir / "missing.mp4").string(), 0, 1, 0, box));

    // A stop flag raised while the frames come in ends the reading at the next frame; one
    // raised before anything starts reads nothing.
    std::atomic<bool> stop{false};
    std::size_t taken = 0;
    auto ended = for_each_steady_frame(
        file, 320, 0.0, 2.0,
        [&](SampledGrey&&) {
            if (++taken == 3) stop = true;
        },
        &stop);
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error(), AVERROR_EXIT);
    EXPECT_EQ(taken, 3u);
    auto early = sample_and_track(file, 0.5, 1.5, 1.0, box, &stop);
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error(), AVERROR_EXIT);
    EXPECT_EQ(steady_clip(file, 0.0, 2.0, 0.5, &stop).error(), AVERROR_EXIT);
}
