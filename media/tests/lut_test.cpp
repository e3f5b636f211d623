/*
 * Checks the 3D table lookup with identity tables, hand-worked ends, odd domains, malformed tables
 * and a comparison with ffmpeg. lut_axis_tables turns each of the 256 byte values into a lattice
 * index and a fraction per axis, and apply_lut uses the table to change the frame in place.
 * Entries are red, green, blue with red's position changing fastest, while frame bytes run blue,
 * green, red, alpha.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "frame_fixtures.h"
#include "media_fixtures.h"
#include "tavelin/media/lut.h"
#include "tavelin_test/support.h"

using namespace tavelin::media;
using tavelin::media::test::make_frame;
using tavelin::media::test::noise_frame;

namespace {

// Each entry equals its own lattice position, so the lookup should give back its input. Position
// (x, y, z) lands at x + n * (y + n * z). n must be at least 2: with 1, top is 0 and the entry
// becomes 0 / 0.
CubeLut identity_lut(std::uint64_t n) {
    CubeLut lut;
    lut.size = n;
    const float top = float(n - 1);
    for (std::uint64_t z = 0; z < n; ++z)
        for (std::uint64_t y = 0; y < n; ++y)
            for (std::uint64_t x = 0; x < n; ++x)
                lut.entries.push_back({float(x) / top, float(y) / top, float(z) / top});
    return lut;
}

// The seed fixes the sequence, so a failure repeats. Unrelated values in each entry make a swapped
// axis or channel show.
CubeLut random_lut(std::uint64_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    CubeLut lut;
    lut.size = n;
    lut.entries.resize(n * n * n);
    for (auto& e : lut.entries) e = {unit(rng), unit(rng), unit(rng)};
    return lut;
}

}  // namespace

TEST(Lut, IdentityTablesKeepEveryColour) {
    // 4096 x 4096 pixels hold each of the 2^24 colours once.
    const BgraFrame all =
        make_frame(4096, 4096, [](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
            // The low byte is blue, then green, then red: c = 4097 gives blue 1, green 16, red 0.
            // Alpha varies too and is part of the comparison.
            const std::uint32_t c = y * 4096 + x;
            p[0] = std::uint8_t(c), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c >> 16);
            p[3] = std::uint8_t(c * 7);
        });
    for (std::uint64_t n : {2, 17, 33, 65}) {
        BgraFrame f = all;
        apply_lut(identity_lut(n), f);
        ASSERT_TRUE(f.data == all.data) << "size " << n;
    }
}

TEST(Lut, AxisTablesAtTheDomainEnds) {
    const CubeLut lut = random_lut(9, 1);
    const auto axes = lut_axis_tables(lut);
    for (const auto& axis : axes) {
        // Nine points make eight cells, 0 to 7. Byte 255 uses the last cell with fraction 1 and
        // not index 8, so that index + 1 still names a lattice point.
        EXPECT_EQ(axis[255].index, 7u);
        EXPECT_EQ(axis[255].fraction, 1.0f);
        EXPECT_EQ(axis[0].index, 0u);
        EXPECT_EQ(axis[0].fraction, 0.0f);
    }
    BgraFrame white =
        make_frame(1, 1, [](auto, auto, std::uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 255; });
    apply_lut(lut, white);
    // White falls on the last lattice point of all three axes, so the output is the last entry
    // alone, rounded.
    const auto& last = lut.entries.back();
    EXPECT_EQ(white.data[2], int(last[0] * 255 + 0.5f));
    EXPECT_EQ(white.data[1], int(last[1] * 255 + 0.5f));
    EXPECT_EQ(white.data[0], int(last[2] * 255 + 0.5f));

    CubeLut narrow = lut;
    narrow.domain_min = {0.1f, 0.1f, 0.1f};
    narrow.domain_max = {0.9f, 0.9f, 0.9f};
    const auto n = lut_axis_tables(narrow);
    for (int v = 0; v < 256; ++v) {
        // 25 / 255 = 0.098 lies below the domain's 0.1 and is held at the first point; 26 / 255 =
        // 0.102 is the first byte inside.
        if (v <= 25) {
            EXPECT_TRUE(n[0][v].index == 0 && n[0][v].fraction == 0.0f) << v;
        }
        // 230 / 255 = 0.902 is the first byte above 0.9, so from there on the position is held at
        // the last point.
        if (v >= 230) {
            EXPECT_TRUE(n[1][v].index == 7 && n[1][v].fraction == 1.0f) << v;
        }
    }
    EXPECT_GT(n[2][128].fraction + n[2][128].index, 0.0f);
}

TEST(Lut, OddDomainsNeverIndexOutsideTheTable) {
    struct Case {
        float lo, hi;
    };
    const Case cases[] = {{NAN, 1.0f},      {0.0f, NAN},  {NAN, NAN},   {-INFINITY, INFINITY},
                          {INFINITY, 1.0f}, {0.5f, 0.5f}, {0.9f, 0.1f}, {-1e30f, 1e-30f}};
    for (const Case& c : cases) {
        CubeLut lut = random_lut(5, 2);
        lut.domain_min = {c.lo, c.lo, c.lo};
        lut.domain_max = {c.hi, c.hi, c.hi};
        for (const auto& axis : lut_axis_tables(lut))
            for (const auto& e : axis) {
                // Five points give cells 0 to 3; with index 4 the upper neighbour, index + 1,
                // would lie past the axis.
                ASSERT_LE(e.index, 3u) << c.lo << ".." << c.hi;
                ASSERT_TRUE(e.fraction >= 0.0f && e.fraction <= 1.0f) << c.lo << ".." << c.hi;
            }
        BgraFrame f = noise_frame(16, 4);
        apply_lut(lut, f);
    }
    // A not-a-number domain position counts as the first lattice point.
    CubeLut lut = random_lut(5, 2);
    lut.domain_min = {NAN, 0.0f, 0.0f};
    // In the usual 0..1 domain byte 200 would sit at 200 / 255 x 4 = 3.14, index 3, so the 0 comes
    // from the NaN.
    EXPECT_EQ(lut_axis_tables(lut)[0][200].index, 0u);
    EXPECT_EQ(lut_axis_tables(lut)[0][200].fraction, 0.0f);
}

TEST(Lut, OutOfRangeOutputsClampAndAlphaStays) {
    CubeLut lut;
    lut.size = 2;
    // All eight corners are equal, so any input gives the same colour: -1 is held at 0, 2 at 255,
    // and 0.5 becomes 127.5 + 0.5 = 128.
    lut.entries.assign(8, {-1.0f, 2.0f, 0.5f});
    BgraFrame f = noise_frame(10, 3);
    const BgraFrame before = f;
    apply_lut(lut, f);
    for (std::size_t i = 0; i < f.data.size(); i += 4) {
        ASSERT_EQ(f.data[i], 128);
        ASSERT_EQ(f.data[i + 1], 255);
        ASSERT_EQ(f.data[i + 2], 0);
        ASSERT_EQ(f.data[i + 3], before.data[i + 3]);
    }
}

TEST(Lut, TablesOfTheWrongShapeLeaveTheFrame) {
    CubeLut too_small = identity_lut(2);
    too_small.size = 1;
    CubeLut too_big = identity_lut(2);
    too_big.size = 257;
    CubeLut short_entries = random_lut(4, 3);
    // Four points per axis need 64 entries; 63 and 65 miss by one on either side.
    short_entries.entries.resize(63);
    CubeLut long_entries = random_lut(4, 3);
    long_entries.entries.resize(65);
    CubeLut empty;
    const BgraFrame before = noise_frame(12, 5);
    for (const CubeLut* lut : {&too_small, &too_big, &short_entries, &long_entries, &empty}) {
        BgraFrame f = before;
        apply_lut(*lut, f);
        EXPECT_EQ(f.data, before.data) << lut->size << " " << lut->entries.size();
        // The kernel has to refuse these shapes by itself, and lut_axis_tables has to return for
        // them too, even with no entries.
        lut_kernel(*lut, lut_axis_tables(*lut), f.data);
        EXPECT_EQ(f.data, before.data);
    }
}

TEST(Lut, MatchesFfmpegTrilinearLookup) {
    using tavelin::test::run_capture;
    using tavelin::test::TempDir;
    TempDir dir;
    const std::uint32_t w = 320, h = 240;
    // ffmpeg draws the picture as raw BGRA, so both lookups start from the same 320 x 240 x 4 =
    // 307200 bytes.
    const auto made = run_capture(tavelin::media::test::ffmpeg_args(
        {"-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1", "-f", "rawvideo",
         "-pix_fmt", "bgra", "-"}));
    ASSERT_EQ(made.code, 0) << made.err;
    ASSERT_EQ(made.out.size(), std::size_t(w) * h * 4);

    const CubeLut lut = random_lut(33, 21);
    std::string cube = "LUT_3D_SIZE 33\n";
    char line[96];
    for (const auto& e : lut.entries) {
        // Nine significant digits bring a float back unchanged, so ffmpeg reads the same table.
        // The lines keep the order of the entries, red fastest, as the .cube format expects.
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", e[0], e[1], e[2]);
        cube += line;
    }
    const auto cube_path = dir / "random.cube";
    tavelin::test::write_file(cube_path, cube);
    const auto peer =
        run_capture(tavelin::media::test::ffmpeg_args(
                        {"-f", "rawvideo", "-pix_fmt", "bgra", "-s", "320x240", "-i", "-", "-vf",
                         "lut3d=file=" + cube_path.string() + ":interp=trilinear", "-f", "rawvideo",
                         "-pix_fmt", "bgra", "-"}),
                    made.out);
    ASSERT_EQ(peer.code, 0) << peer.err;
    ASSERT_EQ(peer.out.size(), made.out.size());

    BgraFrame f = blank_frame(w, h);
    std::copy(made.out.begin(), made.out.end(), f.data.begin());
    apply_lut(lut, f);
    // Largest difference over all bytes, alpha included; one step is allowed for differences in
    // rounding.
    int worst = 0;
    for (std::size_t i = 0; i < f.data.size(); ++i)
        worst = std::max(worst, std::abs(int(f.data[i]) - int(std::uint8_t(peer.out[i]))));
    EXPECT_LE(worst, 1);
}
