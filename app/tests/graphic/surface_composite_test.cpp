/*
 * Draws one made-up surface onto a patterned backdrop twice, once through composite_surface and
 * once through a slow reference that inverts the placement for every frame pixel, then compares
 * the two frames byte by byte. Both runs begin from the same surface and backdrop data, so a
 * difference comes from the compositing itself. Each Placement supplies the angle, scale, opacity
 * and anchor of one run.
 */
#include "graphic/surface_composite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tavelin::app {
namespace {

using Canvas = std::vector<std::uint8_t>;

constexpr std::uint32_t kW = 120, kH = 100, kSw = 61, kSh = 43;

// A premultiplied surface with a clear margin, a solid block, a soft edge and a noisy corner:
// every kind of tile the compositing walks.
Canvas test_surface() {
    Canvas s(std::size_t(kSw) * kSh * 4, 0);
    std::uint32_t seed = 7;
    for (std::uint32_t y = 0; y < kSh; ++y)
        for (std::uint32_t x = 0; x < kSw; ++x) {
            std::uint8_t* p = s.data() + (std::size_t(y) * kSw + x) * 4;
            std::uint8_t a = 0;
            if (x >= 5 && x < 50 && y >= 4 && y < 36) a = 255;
            // The edge falls from 255 at x = 50 to 55 at x = 55, then drops to the clear margin.
            if (x >= 50 && x < 56 && y >= 4 && y < 36) a = std::uint8_t(255 - 40 * (x - 50));
            if (x < 12 && y >= 36) {
                // Unsigned overflow wraps by definition, so the noise is the same on every run.
                // The top byte is taken because the low bits of such a generator repeat quickly.
                seed = seed * 1103515245u + 12345u;
                a = std::uint8_t(seed >> 24);
            }
            p[3] = a;
            // No colour exceeds its alpha, as premultiplied data requires: a = 255 gives 191, 127
            // and 255.
            p[0] = std::uint8_t(a * 3 / 4), p[1] = std::uint8_t(a / 2), p[2] = a;
        }
    return s;
}

Canvas backdrop() {
    Canvas c(std::size_t(kW) * kH * 4);
    for (std::size_t i = 0; i < c.size(); i += 4)
        c[i] = std::uint8_t(i % 97), c[i + 1] = 40, c[i + 2] = std::uint8_t(i % 61), c[i + 3] = 255;
    return c;
}

// Every frame pixel samples the turned, scaled surface bilinearly, clear outside it.
Canvas sampled_by_hand(const Canvas& surf, CurvePoint pivot, float angle, CurvePoint anchor,
                       float scale, float opacity) {
    Canvas c = backdrop();
    const float ca = std::cos(angle), sa = std::sin(angle);
    auto tap = [&](long x, long y, int k) -> float {
        if (x < 0 || y < 0 || x >= long(kSw) || y >= long(kSh)) return 0;
        return surf[(std::size_t(y) * kSw + std::size_t(x)) * 4 + std::size_t(k)];
    };
    for (std::uint32_t py = 0; py < kH; ++py)
        for (std::uint32_t px = 0; px < kW; ++px) {
            // Works backwards from the frame: the pixel's centre relative to the anchor is
            // unscaled, turned back and moved to the pivot. The last 0.5 turns a centre position
            // into a texel index. With angle 0, scale 1, anchor 60.5 and pivot 30.5, pixel 60
            // gives u = 30 exactly.
            const double qx = (px + 0.5 - anchor.x) / scale, qy = (py + 0.5 - anchor.y) / scale;
            const double u = pivot.x + ca * qx + sa * qy - 0.5,
                         v = pivot.y - sa * qx + ca * qy - 0.5;
            // A plain cast would round towards zero. At u = -0.3 floor gives texel -1 and weight
            // 0.7, so the border blends with the clear outside.
            const double fu = std::floor(u), fv = std::floor(v);
            const auto iu = long(fu), iv = long(fv);
            const float tu = float(u - fu), tv = float(v - fv);
            float sample[4];
            for (int k = 0; k < 4; ++k)
                sample[k] = tap(iu, iv, k) * (1 - tu) * (1 - tv) +
                            tap(iu + 1, iv, k) * tu * (1 - tv) +
                            tap(iu, iv + 1, k) * (1 - tu) * tv + tap(iu + 1, iv + 1, k) * tu * tv;
            if (!(sample[3] > 0)) continue;
            std::uint8_t* p = c.data() + (std::size_t(py) * kW + px) * 4;
            // The share of the backdrop that stays: full alpha at opacity 0.4 leaves 0.6.
            const float k = 1 - sample[3] / 255.0f * opacity;
            auto byte = [](float f) { return std::uint8_t(std::clamp(f, 0.0f, 255.0f) + 0.5f); };
            for (int i = 0; i < 3; ++i) p[i] = byte(p[i] * k + sample[i] * opacity);
            p[3] = byte(255.0f - k * (255.0f - p[3]));
        }
    return c;
}

struct Placement {
    float angle, scale, opacity;
    CurvePoint anchor;
    const char* name;
};

// CTest names each case by what it places rather than its bytes.
void PrintTo(const Placement& c, std::ostream* os) {
    *os << c.name;
}

class SurfaceComposite : public ::testing::TestWithParam<Placement> {};

TEST_P(SurfaceComposite, GivesWhatSamplingEveryPixelGives) {
    const Placement& c = GetParam();
    const Canvas surf = test_surface();
    const CurvePoint pivot{30.5f, 21.5f};
    Canvas frame = backdrop();
    composite_surface(frame, kW, kH, {surf, kSw, kSh, pivot, c.angle}, c.anchor, c.scale,
                      c.opacity);
    const Canvas want = sampled_by_hand(surf, pivot, c.angle, c.anchor, c.scale, c.opacity);
    int worst = 0;
    std::size_t off = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        worst = std::max(worst, std::abs(int(frame[i]) - int(want[i])));
        off += frame[i] != want[i];
    }
    // Sample positions are stepped along a row instead of computed afresh: a byte may round
    // the other way, never more.
    EXPECT_LE(worst, 1);
    // The frame has 48,000 bytes, so fewer than 96 may differ at all.
    EXPECT_LT(off, want.size() / 500);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, SurfaceComposite,
    ::testing::Values(Placement{0, 1, 1, {60.5f, 50.5f}, "on whole pixels: blended straight"},
                      Placement{0, 1, 0.4f, {20.5f, 15.5f}, "straight, faded, cut by the frame"},
                      Placement{0, 1, 1, {60.3f, 50.8f}, "between pixels"},
                      Placement{0, 1.7f, 1, {60, 50}, "scaled up"},
                      Placement{0, 0.45f, 0.7f, {30, 70}, "scaled down"},
                      Placement{0.3f, 1, 1, {60, 50}, "turned a little"},
                      Placement{1.5708f, 1, 1, {60, 50}, "a quarter"},
                      Placement{-2.2f, 1.3f, 0.6f, {100, 10}, "turned back, scaled, at a corner"}));

}  // namespace
}  // namespace tavelin::app
