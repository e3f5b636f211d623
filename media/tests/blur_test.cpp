/*
 * Holds blur_frame and fast_blur to independent references. blur_frame must equal a slow, direct
 * average byte for byte, and come close to ffmpeg's boxblur. fast_blur must equal either
 * blur_frame itself or the same shrink, blur and enlarge steps written out with
 * scale_frame_region. Noise pictures make a misplaced sample or a wrong rounding show up in the
 * data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "frame_fixtures.h"
#include "tavelin/media/frame_ops.h"
#include "tavelin_test/support.h"

using namespace tavelin::media;
using namespace tavelin::media::test;

namespace {

// A direct box average over the window cut at the edges, each quotient rounded down, as the
// reference.
BgraFrame reference_blur(BgraFrame f, int r) {
    const int w = f.width, h = f.height;
    for (int pass = 0; pass < 2; ++pass) {
        // tmp takes the horizontal averages while f is still being read; the vertical half then
        // reads tmp and writes f. Averaging in place would feed already blurred pixels into their
        // neighbours' sums.
        BgraFrame tmp = f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k) {
                    int sum = 0, n = 0;
                    // n counts the pixels really inside the picture, so the divisor shrinks at the
                    // edges: with r = 3, x = 0 averages the 4 pixels 0 to 3, not 7.
                    for (int i = std::max(x - r, 0); i <= std::min(x + r, w - 1); ++i, ++n)
                        sum += px(f, i, y)[k];
                    tmp.row(y)[x * 4 + k] = sum / n;
                }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k) {
                    int sum = 0, n = 0;
                    for (int j = std::max(y - r, 0); j <= std::min(y + r, h - 1); ++j, ++n)
                        sum += px(tmp, x, j)[k];
                    f.row(y)[x * 4 + k] = sum / n;
                }
    }
    return f;
}

}  // namespace

TEST(BlurFrame, MatchesADirectBoxAverage) {
    struct Case {
        std::uint32_t w, h, r;
    };
    // Radius 30 on 9x4 makes every window span the whole row or column, and the 1x20 and 40x1
    // pictures leave one direction with nothing to average.
    for (const Case c :
         {Case{17, 11, 1}, Case{17, 11, 3}, Case{1, 20, 2}, Case{9, 4, 30}, Case{40, 1, 5}}) {
        const BgraFrame src = noise_frame(c.w, c.h, c.w * 31 + c.r);
        const BgraFrame got = blur_frame(src, c.r);
        EXPECT_EQ(got.data, reference_blur(src, c.r).data) << c.w << "x" << c.h << " r" << c.r;
        EXPECT_EQ(got.time, src.time);
    }
}

TEST(BlurFrame, RadiusZeroCopiesAndOnePixelWideBlursOnlyDownward) {
    const BgraFrame src = noise_frame(6, 5);
    EXPECT_EQ(blur_frame(src, 0).data, src.data);

    // A column of 0, 90, 0. Each row is a single pixel, so the horizontal step leaves it as it is
    // and the vertical one does all the work.
    const BgraFrame column = make_frame(
        1, 3, [](auto, auto y, std::uint8_t* p) { p[0] = p[1] = p[2] = p[3] = y == 1 ? 90 : 0; });
    const BgraFrame got = blur_frame(column, 1);
    // First pass: 45, 30, 45; second: (45 + 30) / 2 = 37.5 -> 37, (45 + 30 + 45) / 3 = 40.
    EXPECT_EQ(px(got, 0, 0)[0], 37);
    EXPECT_EQ(px(got, 0, 1)[0], 40);
    EXPECT_EQ(px(got, 0, 2)[0], 37);
}

TEST(BlurFrame, EmptyPictureComesBackEmpty) {
    BgraFrame empty;
    // A height without any pixels: the result must stay empty and not be sized from the height.
    empty.height = 5;
    EXPECT_TRUE(blur_frame(empty, 3).data.empty());
}

TEST(FastBlur, SmallRadiiAndSmallPicturesAreThePlainBlur) {
    const BgraFrame big = noise_frame(100, 80);
    EXPECT_EQ(fast_blur(big, 5).data, blur_frame(big, 5).data);
    // With a side of 63 even radius 20 isn't worked on a smaller copy, though the 1000-pixel side
    // would have room for it.
    const BgraFrame narrow = noise_frame(63, 1000);
    EXPECT_EQ(fast_blur(narrow, 20).data, blur_frame(narrow, 20).data);
}

TEST(FastBlur, LargeRadiusBlursAQuarterSizeCopy) {
    const BgraFrame src = noise_frame(1000, 1000);
    // The reference halves in two steps, 1000 to 500 to 250, while the radius goes 16 to 8 to 4.
    // Scaling straight to 250 could round differently and break the exact comparison.
    const BgraFrame half = scale_frame_region(src, 500, 500, 0, 500, 0, 500);
    const BgraFrame quarter = scale_frame_region(half, 250, 250, 0, 250, 0, 250);
    const BgraFrame expected =
        scale_frame_region(blur_frame(quarter, 4), 1000, 1000, 0, 1000, 0, 1000);
    const BgraFrame got = fast_blur(src, 16);
    EXPECT_EQ(got.data, expected.data);
    EXPECT_EQ(got.time, src.time);

    // 9 / 2 rounds down to 4 and the shrinking stops there, so the half-size copy from above
    // serves as the reference.
    const BgraFrame mid = fast_blur(src, 9);  // half size, radius 4
    EXPECT_EQ(mid.data, scale_frame_region(blur_frame(half, 4), 1000, 1000, 0, 1000, 0, 1000).data);
}

TEST(BlurFrame, AgreesWithFfmpegBoxblurAwayFromTheEdges) {
    tavelin::test::TempDir dir;
    const std::string raw = (dir / "src.bgra").string();
    const std::string blurred = (dir / "blur.bgra").string();
    const int w = 160, h = 120, r = 3;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::string rr = std::to_string(r) + ":2";  // radius, two passes
    // boxblur takes radius and power separately for luma, chroma and alpha, hence rr three times.
    // Planar gbrap gives it every channel at full size, so no colour conversion or subsampling
    // enters the comparison.
    const std::string filter = "format=gbrap,boxblur=" + rr + ":" + rr + ":" + rr + ",format=bgra";
    ASSERT_EQ(tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                                        "testsrc2=size=" + size + ":rate=1", "-frames:v", "1",
                                        "-pix_fmt", "bgra", "-f", "rawvideo", raw}),
              0);
    ASSERT_EQ(tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-f", "rawvideo", "-pix_fmt",
                                        "bgra", "-s", size, "-i", raw, "-vf", filter,

                                        "-f", "rawvideo", blurred}),
              0);
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    BgraFrame src = blank_frame(w, h);
    src.data = read(raw);
    const std::vector<std::uint8_t> theirs = read(blurred);
    // src.data was replaced by the file's bytes, so its size must be 160 * 120 * 4 = 76800 before
    // blur_frame and the index below rely on it.
    ASSERT_EQ(src.data.size(), std::size_t(w) * h * 4);
    ASSERT_EQ(theirs.size(), src.data.size());
    const BgraFrame ours = blur_frame(src, r);
    // ffmpeg rounds each of the four averages to the nearest, this blur rounds them down: ours
    // is never lighter and at most a level per average darker.
    int lighter = 0, darker = 0;
    // Two passes of radius 3 carry an edge's influence 6 pixels inward. Leaving out 2 * r on all
    // sides compares only pixels whose windows were never cut.
    for (int y = 2 * r; y < h - 2 * r; ++y)
        for (int x = 2 * r; x < w - 2 * r; ++x)
            for (int k = 0; k < 3; ++k) {
                const std::size_t i = (std::size_t(y) * w + x) * 4 + k;
                const int d = int(ours.data[i]) - int(theirs[i]);
                // Both maxima start at 0, so lighter keeps the largest positive difference and
                // darker the largest negative one, sign removed.
                lighter = std::max(lighter, d);
                darker = std::max(darker, -d);
            }
    EXPECT_LE(lighter, 0);
    EXPECT_LE(darker, 4);
    const int worst = std::max(lighter, darker);
    std::printf("largest difference to ffmpeg's boxblur: %d\n", worst);
}
