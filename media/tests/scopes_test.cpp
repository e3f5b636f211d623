/*
 * Checks how video_scopes sorts a picture's sampled pixels into a waveform, a vectorscope and four
 * histograms, and how scope_step spaces those samples. Single-colour pictures from solid make each
 * answer one known bin, which only_full finds while rejecting strays. Both grids are flat lists,
 * indexed as level * 128 + column for the waveform and row * 64 + column for the vectorscope.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frame_fixtures.h"
#include "tavelin/media/scopes.h"

using namespace tavelin::media;
using namespace tavelin::media::test;

namespace {

BgraFrame solid(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                std::uint8_t a = 255) {
    return make_frame(w, h, [=](auto, auto, std::uint8_t* p) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    });
}

// The only bin at 1 in a list where every other bin is 0.
int only_full(const std::vector<float>& v) {
    // -1 means no full bin and -2 a stray value, so neither can pass for an expected index. A
    // second 1 also gives -2, because at is already set.
    int at = -1;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == 1.0f && at < 0)
            at = int(i);
        else if (v[i] != 0.0f)
            return -2;
    }
    return at;
}

}  // namespace

TEST(VideoScopes, SamplingStepAndVisits) {
    EXPECT_EQ(scope_step(1920 * 1080), 34u);
    std::size_t visits = 0;
    for (std::size_t i = 0; i < 1920u * 1080u; i += scope_step(1920 * 1080)) ++visits;
    // 2,073,600 / 34 is 60,988.2, and counting the sample at index 0 makes it 60,989.
    EXPECT_EQ(visits, 60989u);
    EXPECT_EQ(scope_step(200 * 200), 1u);
    // Even an empty picture needs a step of 1: with 0, a loop like the one above would never
    // advance.
    EXPECT_EQ(scope_step(0), 1u);
}

TEST(VideoScopes, SolidColoursLandInTheirBins) {
    struct Case {
        std::uint8_t r, g, b;
        int level, vrow, vcol, red, green, blue, luma;
    };
    // With four values to a bin, 255 falls in bin 63 and 128 in bin 32. Colours without tint sit
    // at the vectorscope's centre, row 32 and column 32.
    for (const Case c :
         {Case{128, 128, 128, 32, 32, 32, 32, 32, 32, 32}, Case{255, 0, 0, 13, 0, 24, 63, 0, 0, 13},
          Case{255, 255, 255, 63, 32, 32, 63, 63, 63, 63}, Case{0, 0, 0, 0, 32, 32, 0, 0, 0, 0}}) {
        const VideoScopes s = video_scopes(solid(256, 100, c.r, c.g, c.b));
        // Every column of the waveform holds the same level.
        for (int col = 0; col < 128; ++col)
            EXPECT_EQ(s.waveform[c.level * 128 + col], 1.0f) << int(c.r) << " " << col;
        EXPECT_EQ(only_full(s.vectorscope), c.vrow * 64 + c.vcol) << int(c.r) << int(c.g);
        EXPECT_EQ(only_full(s.red), c.red);
        EXPECT_EQ(only_full(s.green), c.green);
        EXPECT_EQ(only_full(s.blue), c.blue);
        EXPECT_EQ(only_full(s.luma), c.luma);
    }
}

TEST(VideoScopes, EmptyAndTransparentPicturesGiveZeros) {
    // Alpha 0 must keep a pixel out of the counts, although its colour here is not black.
    for (const BgraFrame& f : {BgraFrame{}, solid(30, 30, 200, 10, 10, 0)}) {
        const VideoScopes s = video_scopes(f);
        ASSERT_EQ(s.waveform.size(), 8192u);
        ASSERT_EQ(s.vectorscope.size(), 4096u);
        for (const auto* v : {&s.waveform, &s.vectorscope, &s.red, &s.green, &s.blue, &s.luma}) {
            ASSERT_EQ(v == &s.waveform || v == &s.vectorscope ? v->size() : 64u, v->size());
            EXPECT_TRUE(std::all_of(v->begin(), v->end(), [](float x) { return x == 0.0f; }));
        }
    }
}

TEST(VideoScopes, ColumnsAndSquareRootNormalising) {
    // Left column white, the rest black: white gets a quarter of black's count per bin column,
    // and the last column of a 1920-wide picture lands in waveform column 127.
    BgraFrame f = make_frame(1920, 2, [](std::uint32_t x, auto, std::uint8_t* p) {
        // White is x = 1919 alone: 1919 * 128 / 1920 is 127.9, hence waveform column 127.
        p[0] = p[1] = p[2] = x == 1919 ? 255 : 0;
        p[3] = 255;
    });
    const VideoScopes s = video_scopes(f);
    EXPECT_GT(s.waveform[63 * 128 + 127], 0.0f);
    EXPECT_EQ(s.waveform[63 * 128 + 126], 0.0f);
    // Luma: 3838 black samples against 2 white: sqrt(2) / sqrt(3838).
    EXPECT_EQ(s.luma[0], 1.0f);
    EXPECT_NEAR(s.luma[63], std::sqrt(2.0f) / std::sqrt(3838.0f), 1e-6);
}
