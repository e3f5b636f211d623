#include <gtest/gtest.h>

#include "frame_fixtures.h"
#include "tavelin/media/segment.h"

using namespace tavelin::media;
using namespace tavelin::media::test;

namespace {

constexpr std::uint32_t N = kPersonGrid;

// Fills the rectangle [x0, x1) x [y0, y1) of a 256 x 256 grid.
void fill(std::vector<float>& g, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
          std::uint32_t y1, float v) {
    for (std::uint32_t y = y0; y < y1; ++y)
        for (std::uint32_t x = x0; x < x1; ++x) g[y * N + x] = v;
}

}  // namespace

TEST(PersonCleanUp, SmallAndMuchSmallerBlobsArePushedDown) {
    std::vector<float> g(N * N, 0.05f);
    fill(g, 10, 10, 110, 110, 0.9f);    // 10,000 cells: the person
    fill(g, 150, 10, 190, 60, 0.9f);    // 2,000: kept
    fill(g, 150, 100, 180, 150, 0.9f);  // 1,500: more than six times smaller
    fill(g, 220, 220, 230, 230, 0.9f);  // 100: a stray blob
    clean_person_scores(g);
    EXPECT_FLOAT_EQ(g[50 * N + 50], 0.9f);
    EXPECT_FLOAT_EQ(g[30 * N + 170], 0.9f);
    EXPECT_FLOAT_EQ(g[120 * N + 165], 0.15f);
    EXPECT_FLOAT_EQ(g[225 * N + 225], 0.15f);
    EXPECT_FLOAT_EQ(g[200 * N + 5], 0.05f);  // background stays below
}

TEST(PersonCleanUp, EnclosedHolesAreRaisedAndBorderGapsAreNot) {
    std::vector<float> g(N * N, 0.0f);
    fill(g, 20, 20, 120, 120, 0.95f);
    fill(g, 40, 40, 100, 100, 0.1f);  // a large hole inside the person
    fill(g, 60, 20, 62, 22, 0.5f);    // a weak cell inside: raised to 0.6
    fill(g, 200, 0, 256, 256, 0.9f);  // a band along the right border ...
    fill(g, 230, 0, 240, 100, 0.0f);  // ... with a gap that reaches the top edge
    clean_person_scores(g);
    EXPECT_GE(g[70 * N + 70], 0.85f);
    EXPECT_FLOAT_EQ(g[21 * N + 61], 0.6f);
    EXPECT_FLOAT_EQ(g[30 * N + 30], 0.95f);
    EXPECT_LE(g[50 * N + 235], 0.15f);
}

TEST(PersonCleanUp, MorphologyUsesASevenCellWindow) {
    std::vector<std::uint8_t> g(N * N, 0);
    g[100 * N + 100] = 1;
    const auto d = morph_grid(N, g, Morph::Dilate);
    EXPECT_EQ(d[103 * N + 103], 1);
    EXPECT_EQ(d[104 * N + 100], 0);
    EXPECT_EQ(d[97 * N + 97], 1);
    const auto e = morph_grid(N, d, Morph::Erode);
    EXPECT_EQ(e[100 * N + 100], 1);
    EXPECT_EQ(e[101 * N + 100], 0);
    // Erosion keeps cells at the grid edge (the window is cut, not padded with 0).
    std::vector<std::uint8_t> full(N * N, 1);
    EXPECT_EQ(morph_grid(N, full, Morph::Erode)[0], 1);
}

TEST(PersonCoverage, RadiusAndByteConversion) {
    EXPECT_EQ(guided_radius(1920, 1080), 10u);
    EXPECT_EQ(guided_radius(3840, 2160), 21u);
    EXPECT_EQ(guided_radius(320, 240), 2u);
    // A flat guide leaves a flat score where it is: the byte follows (Q - 0.3) / 0.4.
    const BgraFrame f = make_frame(40, 30, [](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = 100;
        p[3] = 255;
    });
    struct Case {
        float q;
        std::uint8_t byte;
    };
    for (const Case c :
         {Case{0.2f, 0}, Case{0.3f, 0}, Case{0.5f, 127}, Case{0.7f, 255}, Case{0.9f, 255}}) {
        const std::vector<float> p(N * N, c.q);
        const auto cov = coverage_from_scores(f, p);
        ASSERT_EQ(cov.size(), 1200u);
        EXPECT_EQ(cov[615], c.byte) << c.q;
    }
}

TEST(PersonCoverage, BoxMeanIsCutAtTheEdges) {
    const std::vector<float> v = {1, 2, 3, 4, 5, 6};  // 3 x 2
    const auto m = box_mean(v, 3, 2, 1);
    EXPECT_FLOAT_EQ(m[0], (1 + 2 + 4 + 5) / 4.0f);
    EXPECT_FLOAT_EQ(m[1], (1 + 2 + 3 + 4 + 5 + 6) / 6.0f);
}

TEST(PersonSegmentation, InputSamplesNearestPixelsAndEmptyFramesGiveNone) {
    EXPECT_FALSE(segment_person(BgraFrame{}));
    EXPECT_FALSE(person_coverage(BgraFrame{}));
    const BgraFrame one = make_frame(1, 1, [](auto, auto, std::uint8_t* p) {
        p[0] = 255;
        p[1] = 51;
        p[2] = 0;
        p[3] = 255;
    });
    const auto in = person_input(one);
    ASSERT_EQ(in.size(), 3u * N * N);
    EXPECT_EQ(in[N * N - 1], 0.0f);            // red plane
    EXPECT_FLOAT_EQ(in[N * N + 7], 0.2f);      // green
    EXPECT_FLOAT_EQ(in[3 * N * N - 1], 1.0f);  // blue
}

TEST(PersonSegmentation, WithoutAModelEveryCallGivesNone) {
    replace_person_model(std::vector<std::uint8_t>{});  // as if none were compiled in
    ASSERT_FALSE(person_model_available());
    const BgraFrame f = noise_frame(32, 32);
    EXPECT_FALSE(segment_person(f));
    EXPECT_FALSE(segment_person(f));
    replace_person_model(std::nullopt);
}
