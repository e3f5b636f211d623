/*
 * Checks video stabilizing stage by stage, then as a whole on a shaken clip. estimate_frame_motion
 * measures how the content moves between two grey frames, stabilize_path adds those motions into a
 * camera path, smooths it and yields a correction per frame plus one zoom, and steady_transform
 * applies them to a picture. Shifts are fractions of the frame size and correction turns are
 * degrees, whereas measured motions are pixels and radians. Synthetic textures with known shifts
 * supply the expected motions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>

#include "frame_fixtures.h"
#include "media_fixtures.h"
#include "tavelin/media/render_layer.h"
#include "tavelin/media/stabilize.h"
#include "tavelin/media/track.h"
#include "tavelin/media/video_reader.h"

using namespace tavelin::media;

namespace {

// Smooth noise: correlation falls off over a few pixels, like a photo.
GreyImage texture(std::uint32_t w, std::uint32_t h, unsigned seed = 5) {
    // The fixed seed gives the same texture on every run. Noise at a third of the size, scaled up,
    // makes neighbouring pixels alike; raw noise per pixel would match at the exact shift alone
    // and give a search nothing to follow.
    std::mt19937 rng(seed);
    const std::uint32_t cw = w / 3, ch = h / 3;
    std::vector<float> coarse(std::size_t(cw) * ch);
    for (float& v : coarse) v = float(rng() % 256);
    return GreyImage{w, h, resize_grey(coarse, cw, ch, w, h)};
}

GreyImage shifted(const GreyImage& big, std::int32_t x0, std::int32_t y0, std::uint32_t w,
                  std::uint32_t h) {
    // Nothing here checks the window, and a negative start would become a huge unsigned number, so
    // callers must keep it inside big. The furthest one below ends at column 30 + 7 + 240 = 277 of
    // 300.
    return GreyImage{w, h, crop_grey(big, std::uint32_t(x0), std::uint32_t(y0), w, h)};
}

std::vector<double> times_of(std::size_t n, double dt) {
    // Each time is a product, not a running sum, so rounding errors do not build up over long
    // lists.
    std::vector<double> t(n);
    for (std::size_t i = 0; i < n; ++i) t[i] = double(i) * dt;
    return t;
}

}  // namespace

TEST(FrameMotion, WholePixelShiftsAreFoundWithinHalfAPixel) {
    const GreyImage big = texture(300, 200);
    const GreyImage a = shifted(big, 30, 30, 240, 140);
    // The window moving right by s makes the content move left by s.
    for (const auto& [sx, sy] :
         {std::pair{0, 0}, std::pair{4, -2}, std::pair{-11, 11}, std::pair{7, 3}}) {
        const GreyImage b = shifted(big, 30 + sx, 30 + sy, 240, 140);
        const FrameMotion m = estimate_frame_motion(a, b);
        EXPECT_NEAR(m.tx, -sx, 0.5) << sx << "," << sy;
        EXPECT_NEAR(m.ty, -sy, 0.5) << sx << "," << sy;
        EXPECT_NEAR(m.turn, 0.0, 0.002);
    }
}

TEST(FrameMotion, UnmeasurablePairsGiveNoMotion) {
    const GreyImage big = texture(300, 200);
    // Three kinds of pair cannot be measured: frames only 49 pixels wide, frames of different
    // sizes, and flat pictures, where zero variance leaves a correlation without meaning. Each
    // gives the zero motion, which adds nothing to a path.
    EXPECT_EQ(estimate_frame_motion(shifted(big, 0, 0, 49, 100), shifted(big, 3, 0, 49, 100)),
              FrameMotion{});
    EXPECT_EQ(estimate_frame_motion(shifted(big, 0, 0, 100, 100), shifted(big, 0, 0, 100, 99)),
              FrameMotion{});
    const GreyImage flat{120, 120, std::vector<float>(120 * 120, 80.0f)};
    EXPECT_EQ(estimate_frame_motion(flat, flat), FrameMotion{});
    EXPECT_FALSE(match_block(flat, flat, 20, 20));
}

TEST(FrameMotion, BlocksBeyondElevenPixelsGiveNoVector) {
    const GreyImage big = texture(300, 200);
    const GreyImage a = shifted(big, 40, 40, 200, 120);
    // The search reaches 11 pixels: a window moved from 40 to 51 is still found, one moved to 52
    // is not. A missing vector is better than a wrong one at the edge of the search.
    EXPECT_TRUE(match_block(a, shifted(big, 51, 40, 200, 120), 60, 40));
    EXPECT_FALSE(match_block(a, shifted(big, 52, 40, 200, 120), 60, 40));
}

TEST(FrameMotion, AThingMovingOnItsOwnIsLeftOut) {
    const GreyImage big = texture(300, 200);
    const GreyImage a = shifted(big, 30, 30, 240, 140);
    GreyImage b = shifted(big, 33, 30, 240, 140);
    // A patch over the left third moves the other way.
    const GreyImage other = texture(80, 140, 11);
    GreyImage a2 = a;
    for (std::uint32_t y = 0; y < 140; ++y)
        for (std::uint32_t x = 0; x < 70; ++x) {
            // The patch moves right by 5 while the rest moves left by 3. It covers 70 of 240
            // columns, so a plain average would give about -0.7; the estimate has to drop the
            // blocks that disagree.
            a2.values[y * 240 + x] = other.at(x + 5, y);
            b.values[y * 240 + x] = other.at(x, y);
        }
    const FrameMotion m = estimate_frame_motion(a2, b);
    EXPECT_NEAR(m.tx, -3.0, 0.5);
    EXPECT_NEAR(m.ty, 0.0, 0.5);
}

TEST(StabilizePath, DegenerateInputsAndStillCameras) {
    const std::vector<FrameMotion> none(9);
    // There must be one motion fewer than there are times. Two frames are too few even with a
    // matching count, and ten frames with eight motions do not match; both give an empty path.
    EXPECT_TRUE(
        stabilize_path(times_of(2, 0.1), {none.data(), 1}, 256, 144, 0.5).corrections.empty());
    EXPECT_TRUE(
        stabilize_path(times_of(10, 0.1), {none.data(), 8}, 256, 144, 0.5).corrections.empty());
    const SteadyPath still = stabilize_path(times_of(10, 0.1), none, 256, 144, 0.5);
    ASSERT_EQ(still.corrections.size(), 10u);
    EXPECT_EQ(still.zoom, 1.0);
    for (const auto& c : still.corrections) EXPECT_EQ(c.offset_x, 0.0);
    EXPECT_EQ(still.corrections[3].time, 0.30000000000000004);
}

TEST(StabilizePath, APanNeedsNoCorrectionAtAll) {
    // Equal motions add up to a straight path, and a symmetric average of a straight line is the
    // line itself. The loop covers the first and last frames too, where a window simply cut short
    // would bend the line.
    const std::vector<FrameMotion> pan(199, FrameMotion{1.5f, -0.5f, 0.0001f});
    const SteadyPath p = stabilize_path(times_of(200, 1.0 / 30), pan, 256, 144, 1.0);
    for (const auto& c : p.corrections) {
        EXPECT_NEAR(c.offset_x, 0.0, 1e-9);
        EXPECT_NEAR(c.offset_y, 0.0, 1e-9);
        EXPECT_NEAR(c.turn, 0.0, 1e-9);
    }
    EXPECT_NEAR(p.zoom, 1.0, 1e-9);
}

TEST(StabilizePath, AJoltIsLimitedAndNarrowsTheSmoothing) {
    std::vector<FrameMotion> m(99);
    // One step of 100 pixels is 0.39 of the width and 0.2 radians is 11.5 degrees, against limits
    // of 0.05 and 1.5 degrees.
    m[50] = {100.0f, 0.0f, 0.2f};  // far beyond the limits
    const SteadyPath p = stabilize_path(times_of(100, 1.0 / 30), m, 256, 144, 1.0);
    for (const auto& c : p.corrections) {
        EXPECT_LE(std::abs(c.offset_x), 0.05);
        EXPECT_LE(std::abs(c.turn), 1.5);
    }
    const double A = 256.0 / 144.0;
    const double a = 1.5 * 0.017453292519943295;
    // This bounds both limits being reached at once. A shift of 0.05 bares a strip that needs a
    // zoom of 1 + 2 x 0.05 = 1.1, and a turn of 1.5 degrees needs cos + A sin = 1.046, so together
    // at most about 1.151.
    EXPECT_LE(p.zoom, (std::cos(a) + A * std::sin(a)) * 1.1 + 1e-12);
}

TEST(StabilizePath, ZoomOfTheLargestCorrection) {
    // Offsets of 0.05 alone give 1.1; 1.5 degrees alone on 16:9 give cos + 16/9 sin.
    const std::vector<double> t = times_of(3, 0.1);
    const std::vector<PathPoint> path(3);
    std::vector<PathPoint> smooth(3);
    // The correction is the smooth path minus the measured one: 8 pixels of 160 is 0.05, exactly
    // the limit.
    smooth[1].x = 0.05 * 160;
    EXPECT_DOUBLE_EQ(steady_corrections(t, path, smooth, 160, 90).zoom, 1.1);
    smooth[1] = {};
    // 0.2 radians is 11.5 degrees and is cut to 1.5 before the zoom is worked out. The shift was
    // cleared first so that the turn alone sets it.
    smooth[2].turn = 0.2;
    const double a = 1.5 * 0.017453292519943295;
    EXPECT_NEAR(steady_corrections(t, path, smooth, 160, 90).zoom,
                std::cos(a) + 16.0 / 9.0 * std::sin(a), 1e-12);
}

TEST(StabilizePath, StrengthSetsTheSmoothingWidth) {
    // A step of the camera: a narrow Gaussian corrects fewer frames than a wide one.
    std::vector<FrameMotion> m(299);
    m[150] = {4.0f, 0.0f, 0.0f};
    const auto touched = [&](double strength) {
        const SteadyPath p = stabilize_path(times_of(300, 0.1), m, 256, 144, strength);
        int n = 0;
        // The comparison adds 0 or 1, so n counts the frames moved by more than 0.0001 of the
        // width.
        for (const auto& c : p.corrections) n += std::abs(c.offset_x) > 1e-4;
        return n;
    };
    EXPECT_LT(touched(0.0), touched(1.0));
    // Strengths outside 0 to 1 act as the nearer end.
    EXPECT_EQ(touched(-3.0), touched(0.0));
    EXPECT_EQ(touched(7.0), touched(1.0));
}

TEST(RelaxWidths, MeanOfThirteenFactorsAndAFloor) {
    std::vector<double> sigma(20, 10.0), K(20, 1.0);
    K[0] = 0.8;
    const auto out = relax_widths(sigma, K);
    // The window is six frames either side, cut at the ends. Frame 0 averages seven factors, frame
    // 6 is the last to include K[0], and frame 7 no longer sees it.
    EXPECT_DOUBLE_EQ(out[0], 10.0 * (6.0 + 0.8) / 7.0);
    EXPECT_DOUBLE_EQ(out[6], 10.0 * (12.0 + 0.8) / 13.0);
    EXPECT_DOUBLE_EQ(out[7], 10.0);
    // 0.8 x 0.8 = 0.64 is raised to the minimum width of 0.75.
    EXPECT_EQ(relax_widths(std::vector<double>{0.8}, std::vector<double>{0.8})[0], 0.75);
}

TEST(SteadyWarp, IdentityAndEmptyFrames) {
    const BgraFrame f = test::noise_frame(33, 17);
    EXPECT_EQ(steady_transform(f, 0, 0, 0, 1).data, f.data);
    BgraFrame flat;
    flat.width = 0;
    flat.height = 4;
    flat.time = 2.5;
    EXPECT_EQ(steady_transform(flat, 0.1, 0, 1, 1.2).time, 2.5) << "a copy";
    EXPECT_TRUE(steady_transform(BgraFrame{}, 0.1, 0, 1, 1.2).data.empty());
    // A shift of a whole pixel moves the picture; the edge repeats.
    const BgraFrame s = steady_transform(f, 1.0 / 33, 0, 0, 1);
    // A positive shift moves the picture right, so output column 5 shows source column 4. Column 0
    // would need column -1 and repeats column 0 instead.
    EXPECT_EQ(std::memcmp(test::px(s, 5, 3), test::px(f, 4, 3), 4), 0);
    EXPECT_EQ(std::memcmp(test::px(s, 0, 3), test::px(f, 0, 3), 4), 0);
}

TEST(SteadyWarp, ReadsClampToTheFrame) {
    const BgraFrame f = test::noise_frame(5, 4);
    for (const auto& [x, y, ex, ey] :
         {std::tuple{-3, 1, 0, 1}, std::tuple{9, 2, 4, 2}, std::tuple{2, -1, 2, 0},
          std::tuple{1, 7, 1, 3}, std::tuple{-1, -1, 0, 0}, std::tuple{3, 2, 3, 2}}) {
        // Each axis is clamped by itself, so (9, 2) in a 5 x 4 frame reads (4, 2) and keeps its
        // row.
        const auto got = read_pixel_clamped(f, x, y);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(got[c], float(test::px(f, ex, ey)[c])) << x << "," << y;
    }
}

// Keyframes read from a file may hold anything; none of it may reach an integer unchecked.
TEST(SteadyWarp, ACorrectionThatIsNotANumberIsNone) {
    const BgraFrame f = test::noise_frame(12, 9);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each bad value falls back to its neutral one, 0 for shifts and turn and 1 for zoom, which
    // together leave the bytes unchanged. Converting NaN or a huge double to an integer is
    // undefined in C++.
    EXPECT_EQ(steady_transform(f, nan, nan, nan, nan).data, f.data);
    EXPECT_EQ(steady_transform(f, 0, inf, -inf, nan).data, f.data);
    // One unreadable value leaves the others working.
    EXPECT_EQ(steady_transform(f, 1.0 / 12, nan, 0, 1).data,
              steady_transform(f, 1.0 / 12, 0, 0, 1).data);
    // A shift far beyond the frame shows its edge pixels, as a shift of two frames does.
    EXPECT_EQ(steady_transform(f, 1e300, 0, 0, 1).data, steady_transform(f, 2.0, 0, 0, 1).data);
    // A zoom of 1e-300 has to act like 0.01, or dividing by it would overflow the sampling
    // positions.
    EXPECT_EQ(steady_transform(f, 0, -1e300, 0, 1e-300).data,
              steady_transform(f, 0, -2.0, 0, 0.01).data);
    EXPECT_EQ(steady_transform(f, 0.1, 0, 3e300, 1).data,
              steady_transform(f, 0.1, 0, std::fmod(3e300, 360.0), 1).data)
        << "a turn is a turn however many times round";
}

TEST(SteadyClip, TakesOutAKnownShake) {
    const std::string clip = test::fixture("shaken.mp4");
    if (clip.empty()) GTEST_SKIP() << "scikit-image's pictures are not installed";
    const auto steady = steady_clip(clip, 0.0, 10.0, 0.5);
    ASSERT_TRUE(steady);
    const auto& c = steady->corrections;
    ASSERT_GT(c.size(), 200u);
    // The correction follows the window's x.
    double sx = 0, sxx = 0, so = 0, soo = 0, sxo = 0;
    for (const auto& k : c) {
        // This is the left edge of the window that was moved across a still picture to make the
        // clip. When it goes right the content goes left, so offset_x has to rise with x to bring
        // it back.
        const double x = 96 + 40 * std::sin(2 * M_PI * 1.3 * k.time);
        sx += x;
        sxx += x * x;
        so += k.offset_x;
        soo += k.offset_x * k.offset_x;
        sxo += x * k.offset_x;
    }
    const double n = double(c.size());
    // Pearson correlation from the running sums. It ignores scale, so it tests that the correction
    // has the rhythm of the shake; the zoom limits below test its size.
    const double corr = (sxo - sx * so / n) / std::sqrt((sxx - sx * sx / n) * (soo - so * so / n));
    EXPECT_GE(corr, 0.9);
    EXPECT_GT(steady->zoom, 1.03);
    EXPECT_LE(steady->zoom, 1.1);

    // Warped by its corrections, the frames move less than a fifth as much.
    auto reader = VideoReader::open(clip, 256, 256);
    ASSERT_TRUE(reader);
    double before = 0, after = 0;
    std::optional<GreyImage> raw_prev, warped_prev;
    for (std::size_t i = 0; i < c.size(); i += 3) {
        auto f = reader->frame_at(c[i].time);
        ASSERT_TRUE(f);
        const GreyImage raw = grey_of(*f);
        const GreyImage warped =
            grey_of(steady_transform(*f, c[i].offset_x, c[i].offset_y, c[i].turn, steady->zoom));
        // Both previous images are set together at the end of each pass, so testing one covers the
        // other.
        if (raw_prev) {
            const FrameMotion a = estimate_frame_motion(*raw_prev, raw);
            const FrameMotion b = estimate_frame_motion(*warped_prev, warped);
            before += std::hypot(a.tx, a.ty);
            after += std::hypot(b.tx, b.ty);
        }
        raw_prev = raw;
        warped_prev = warped;
    }
    EXPECT_LT(after, before / 5) << before << " " << after;
}
