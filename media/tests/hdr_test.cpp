/*
 * Checks the conversion of 16-bit planar pictures to 8-bit BGRA, both as a plain rescale and as
 * HDR tone mapping. Uniform builds one-colour pictures that go through planar16_to_frame or
 * tone_map_hdr, whose last argument chooses PQ when true and HLG when false. The lookup tables are
 * also checked alone, at codes with known results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tavelin/media/hdr.h"

using namespace tavelin::media;

namespace {

// A 16-bit planar picture whose pixels all hold the same samples, with padded rows.
struct Uniform {
    std::vector<std::uint8_t> planes[3];
    Planar16 view;
    Uniform(std::uint32_t w, std::uint32_t h, std::uint16_t r, std::uint16_t g, std::uint16_t b) {
        // Six bytes of padding make the stride differ from the row's own bytes: 12 instead of 6
        // for a width of 3.
        const std::size_t stride = w * 2 + 6;
        // The planes are stored green, blue, red, unlike the constructor's argument order.
        const std::uint16_t values[3] = {g, b, r};
        for (int p = 0; p < 3; ++p) {
            planes[p].resize(stride * h);
            for (std::size_t i = 0; i + 1 < planes[p].size(); i += 2) {
                // Each sample is written low byte first, the padding included.
                planes[p][i] = values[p] & 0xff;
                planes[p][i + 1] = values[p] >> 8;
            }
            view.planes[p] = planes[p];
            view.strides[p] = stride;
        }
    }
};

float luma(const std::uint8_t* bgra) {
    auto lin = [](std::uint8_t v) {
        const double e = v / 255.0;
        return e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(bgra[2]) + 0.7152 * lin(bgra[1]) + 0.0722 * lin(bgra[0]);
}

}  // namespace

TEST(Planar16ToFrame, RescalesEverySample) {
    struct Case {
        std::uint16_t in;
        std::uint8_t out;
    };
    // 65535 / 255 = 257, so the result is the sample over 257: 32896 gives 128 exactly, 32767
    // gives 127.5 less a trace and so 127, and 384 gives 1.49 and so 1.
    for (const Case c :
         {Case{65535, 255}, Case{0, 0}, Case{32896, 128}, Case{32767, 127}, Case{256 + 128, 1}}) {
        Uniform pic(3, 2, c.in, 0, 65535);
        const auto out = planar16_to_frame(pic.view, 3, 2);
        ASSERT_EQ(out.size(), 24u);
        EXPECT_EQ(out[2], c.out) << c.in;  // red
        EXPECT_EQ(out[1], 0);
        EXPECT_EQ(out[0], 255);
        EXPECT_EQ(out[23], 255);  // alpha of the last pixel
    }
    // Three different values, so that a mix-up of planes shows.
    Uniform rgb(1, 1, 1000, 2000, 3000);
    const Rgb16 v = read_planar16_pixel(rgb.view, 0, 0);
    EXPECT_EQ(v.r, 1000);
    EXPECT_EQ(v.g, 2000);
    EXPECT_EQ(v.b, 3000);
}

TEST(HdrTables, TransferCurvesAndEncoding) {
    const auto pq = hdr_decode_table(true);
    ASSERT_EQ(pq.size(), 65536u);
    // Code 38055 is 0.5807 of the range, which PQ maps to 203 nits. The table counts that as 1.0,
    // so the top code is 10000 / 203 = 49.3.
    EXPECT_NEAR(pq[38055], 1.0, 1e-4);
    EXPECT_NEAR(pq[65535], 10000.0 / 203.0, 1e-3);
    EXPECT_EQ(pq[0], 0.0f);
    const auto hlg = hdr_decode_table(false);
    // The lower half of HLG is a square law, e² / 3, which gives about 1 / 12 at the middle code.
    EXPECT_NEAR(hlg[32768], (32768 / 65535.0) * (32768 / 65535.0) / 3.0, 1e-6);
    EXPECT_NEAR(hlg[65535], 1.0, 1e-3);
    const auto enc = srgb_encode_table();
    ASSERT_EQ(enc.size(), 4096u);
    EXPECT_EQ(enc[0], 0);
    EXPECT_EQ(enc[4095], 255);
    // Entry 2048 stands for linear 0.5, which sRGB encodes as 0.735, or 187.5 of 255, rounded to
    // 188.
    EXPECT_EQ(enc[2048], 188);
}

TEST(ToneMapHdr, ReferenceWhiteGetsTheShoulderAndHlgWhiteIsWhite) {
    // PQ reference white (1.0 on all three) keeps luma 1.0 through the primaries and meets the
    // shoulder: 0.9264, not clipped.
    Uniform pq(2, 2, 38055, 38055, 38055);
    const auto out = tone_map_hdr(pq.view, 2, 2, true);
    // The tolerance leaves room for the 8-bit rounding of the output.
    EXPECT_NEAR(luma(out.data()), 0.9264, 0.01);
    EXPECT_LT(out[1], 255);
    EXPECT_EQ(out[3], 255);

    Uniform hlg(1, 1, 65535, 65535, 65535);
    const auto white = tone_map_hdr(hlg.view, 1, 1, false);
    // The HLG table ends at 1.0 too, but here that value must reach full white and not the
    // shoulder's 0.9264.
    EXPECT_EQ(white, (std::vector<std::uint8_t>{255, 255, 255, 255}));

    Uniform black(1, 1, 0, 0, 0);
    EXPECT_EQ(tone_map_hdr(black.view, 1, 1, true), (std::vector<std::uint8_t>{0, 0, 0, 255}));
    Uniform pure_green(1, 1, 0, 38055, 0);
    const auto g = tone_map_hdr(pure_green.view, 1, 1, true);
    EXPECT_GT(g[1], 200);  // BT.2020 green is outside BT.709: red and blue go negative, clipped
    EXPECT_EQ(g[2], 0);
    EXPECT_EQ(g[0], 0);
}
