#include "tavelin/media/lut.h"

#include <algorithm>
#include <cmath>

#include "parallel.h"
#include "pixel_math.h"

namespace tavelin::media {
namespace {

bool lut_ok(const CubeLut& lut) {
    return lut.size >= 2 && lut.size <= 256 && lut.entries.size() == lut.size * lut.size * lut.size;
}

struct Vec3 {
    float r, g, b;
};

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Vec3 at(const std::array<float, 3>* e, std::size_t i) {
    return {e[i][0], e[i][1], e[i][2]};
}

std::uint8_t unit_byte(float v) {
    const float c = !(v > 0.0f) ? 0.0f : std::min(v, 1.0f);
    return detail::to_byte(c * 255.0f + 0.5f);
}

}  // namespace

std::array<LutAxis, 3> lut_axis_tables(const CubeLut& lut) {
    std::array<LutAxis, 3> axes{};
    const std::uint64_t n = std::max<std::uint64_t>(lut.size, 2);
    const float top = float(n - 1);
    for (int c = 0; c < 3; ++c) {
        const float lo = lut.domain_min[c];
        const float range = std::max(lut.domain_max[c] - lut.domain_min[c], 0.000001f);
        for (int v = 0; v < 256; ++v) {
            float u = (float(v) / 255.0f - lo) / range;
            u = !(u > 0.0f) ? 0.0f : std::min(u, 1.0f);  // not a number counts as 0
            const float p = u * top;
            const std::uint64_t i = std::min<std::uint64_t>(std::uint64_t(p), n - 2);
            axes[c][v] = {i, p - float(i)};
        }
    }
    return axes;
}

void lut_kernel(const CubeLut& lut, const std::array<LutAxis, 3>& axes,
                std::span<std::uint8_t> pixels) {
    if (!lut_ok(lut)) return;
    const std::size_t n = lut.size, nn = n * n;
    const std::array<float, 3>* e = lut.entries.data();
    const std::size_t len = pixels.size() & ~std::size_t(3);
    std::uint8_t* p = pixels.data();
    for (std::size_t i = 0; i < len; i += 4) {
        const LutAxisEntry& ar = axes[0][p[i + 2]];
        const LutAxisEntry& ag = axes[1][p[i + 1]];
        const LutAxisEntry& ab = axes[2][p[i]];
        const std::size_t base = ar.index + n * ag.index + nn * ab.index;
        const float fr = ar.fraction, fg = ag.fraction, fb = ab.fraction;
        const Vec3 c00 = lerp(at(e, base), at(e, base + 1), fr);
        const Vec3 c10 = lerp(at(e, base + n), at(e, base + n + 1), fr);
        const Vec3 c01 = lerp(at(e, base + nn), at(e, base + nn + 1), fr);
        const Vec3 c11 = lerp(at(e, base + nn + n), at(e, base + nn + n + 1), fr);
        const Vec3 c0 = lerp(c00, c10, fg);
        const Vec3 c1 = lerp(c01, c11, fg);
        const Vec3 o = lerp(c0, c1, fb);
        p[i + 2] = unit_byte(o.r);
        p[i + 1] = unit_byte(o.g);
        p[i] = unit_byte(o.b);
    }
}

void apply_lut(const CubeLut& lut, BgraFrame& frame) {
    if (!lut_ok(lut) || frame.width == 0) return;
    const std::size_t row_bytes = frame.row_bytes();
    const std::size_t len = std::min(frame.data.size(), row_bytes * frame.height);
    const auto axes = lut_axis_tables(lut);
    detail::for_each_chunk(frame.data.data(), len, row_bytes,
                           [&](std::uint8_t* p, std::size_t n, std::size_t) {
                               lut_kernel(lut, axes, {p, n});
                           });
}

}  // namespace tavelin::media
