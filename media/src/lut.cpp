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

// Entries padded to four floats, so that one lerp handles a whole colour at once.
using Vec4 = float __attribute__((vector_size(16)));

using Padded = std::vector<Vec4>;

std::shared_ptr<const Padded> padded_entries(const CubeLut& lut) {
    if (lut.padded) {
        auto kept = std::static_pointer_cast<const Padded>(lut.padded);
        if (kept->size() == lut.entries.size()) return kept;
    }
    auto out = std::make_shared<Padded>(lut.entries.size());
    for (std::size_t i = 0; i < out->size(); ++i)
        (*out)[i] = Vec4{lut.entries[i][0], lut.entries[i][1], lut.entries[i][2], 0.0f};
    return out;
}

Vec4 lerp(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * t;
}

std::uint8_t unit_byte(float v) {
    return detail::to_byte(detail::unit(v) * 255.0f + 0.5f);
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
            u = detail::unit(u);  // not a number counts as 0
            const float p = u * top;
            const std::uint64_t i = std::min<std::uint64_t>(std::uint64_t(p), n - 2);
            axes[c][v] = {i, p - float(i)};
        }
    }
    return axes;
}

namespace {

void map_pixels(const Vec4* e, std::size_t n, const std::array<LutAxis, 3>& axes,
                std::span<std::uint8_t> pixels) {
    const std::size_t nn = n * n;
    const std::size_t len = pixels.size() & ~std::size_t(3);
    std::uint8_t* p = pixels.data();
    for (std::size_t i = 0; i < len; i += 4) {
        const LutAxisEntry& ar = axes[0][p[i + 2]];
        const LutAxisEntry& ag = axes[1][p[i + 1]];
        const LutAxisEntry& ab = axes[2][p[i]];
        const Vec4* c = e + (ar.index + n * ag.index + nn * ab.index);
        const float fr = ar.fraction, fg = ag.fraction, fb = ab.fraction;
        // Red first, then green, then blue.
        const Vec4 c0 = lerp(lerp(c[0], c[1], fr), lerp(c[n], c[n + 1], fr), fg);
        const Vec4 c1 = lerp(lerp(c[nn], c[nn + 1], fr), lerp(c[nn + n], c[nn + n + 1], fr), fg);
        const Vec4 o = lerp(c0, c1, fb);
        p[i + 2] = unit_byte(o[0]);
        p[i + 1] = unit_byte(o[1]);
        p[i] = unit_byte(o[2]);
    }
}

}  // namespace

void lut_kernel(const CubeLut& lut, const std::array<LutAxis, 3>& axes,
                std::span<std::uint8_t> pixels) {
    if (!lut_ok(lut)) return;
    const auto entries = padded_entries(lut);
    map_pixels(entries->data(), lut.size, axes, pixels);
}

void prepare_lut(CubeLut& lut) {
    lut.padded.reset();
    if (lut_ok(lut)) lut.padded = padded_entries(lut);
}

void apply_lut(const CubeLut& lut, BgraFrame& frame) {
    if (!lut_ok(lut) || frame.width == 0) return;
    const std::size_t row_bytes = frame.row_bytes();
    const std::size_t len = std::min(frame.data.size(), row_bytes * frame.height);
    const auto axes = lut_axis_tables(lut);
    const auto entries = padded_entries(lut);
    detail::for_each_chunk(frame.data.data(), len, row_bytes,
                           [&](std::uint8_t* p, std::size_t n, std::size_t) {
                               map_pixels(entries->data(), lut.size, axes, {p, n});
                           });
}

}  // namespace tavelin::media
