// Drawing one prepared picture onto the canvas: blend modes, the reveal rectangle and the
// motion-blur samples.
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/compositor.h"

namespace tavelin::media {
namespace {

using Table = std::array<std::uint8_t, 65536>;

// Fills a mode's table the first time that mode is asked for; call_once makes other threads wait
// until it is complete, and from then on it is only read. The enum's value is the index, so an
// eighth mode needs both arrays widened. The canvas byte picks the row of 256 and the picture byte
// the column, the same order draw_layer looks up.
const Table& blend_table(BlendMode mode) {
    static std::array<Table, 7> tables;
    static std::array<std::once_flag, 7> once;
    const auto i = static_cast<std::size_t>(mode);
    std::call_once(once[i], [&] {
        for (int c = 0; c < 256; ++c)
            for (int p = 0; p < 256; ++p)
                tables[i][c * 256 + p] = blend_channel(mode, std::uint8_t(c), std::uint8_t(p));
    });
    return tables[i];
}

long round_half_away(double v) {
    return std::lround(v);
}

}  // namespace

// Works in 0..1 and rounds once at the end. Multiply with 128 on both sides gives 0.502 * 0.502 =
// 0.252, which is byte 64.
std::uint8_t blend_channel(BlendMode mode, std::uint8_t canvas, std::uint8_t picture) {
    const double c = canvas / 255.0;
    const double p = picture / 255.0;
    double v = p;
    switch (mode) {
        case BlendMode::Normal:
            v = p;
            break;
        case BlendMode::Screen:
            v = 1 - (1 - p) * (1 - c);
            break;
        case BlendMode::Multiply:
            v = c * p;
            break;
        case BlendMode::Overlay:
            v = c < 0.5 ? 2 * c * p : 1 - 2 * (1 - p) * (1 - c);
            break;
        case BlendMode::Add:
            v = std::min(c + p, 1.0);
            break;
        case BlendMode::Darken:
            v = std::min(c, p);
            break;
        case BlendMode::SoftLight: {
            if (p <= 0.5) {
                v = c - (1 - c) * (1 - 2 * p) * c;
            } else {
                // The cubic meets the square root at c = 0.25, where both give 0.5, so the tones
                // show no step there.
                const double d = c <= 0.25 ? ((16 * c - 12) * c + 4) * c : std::sqrt(c);
                v = c + (2 * p - 1) * (d - c);
            }
            break;
        }
    }
    return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// cx and cy are the picture's centre in canvas pixels, and the picture is drawn at its own size.
// What is drawn is the overlap of picture, canvas and reveal rectangle; each row writes its own
// stretch of the canvas, so the rows can run in any order.
void draw_layer(std::span<std::uint8_t> canvas, std::uint32_t width, std::uint32_t height,
                const BgraFrame& picture, const RevealRect& reveal, double cx, double cy,
                float alpha, BlendMode mode) {
    const long pw = picture.width, ph = picture.height;
    if (ph == 0 || pw == 0 || picture.data.size() < std::size_t(pw) * ph * 4) return;
    if (canvas.size() < std::size_t(width) * height * 4) return;
    const long left = round_half_away(cx - pw * 0.5);
    const long top = round_half_away(cy - ph * 0.5);
    // Clamping the fraction keeps an edge within 0..n, so the overlap below needs no separate test
    // against the canvas.
    auto edge = [](float f, std::uint32_t n) {
        return round_half_away(double(std::clamp(f, 0.0f, 1.0f)) * n);
    };
    const long x0 = std::max(left, edge(reveal.x0, width));
    const long x1 = std::min(left + pw, edge(reveal.x1, width));
    const long y0 = std::max(top, edge(reveal.y0, height));
    const long y1 = std::min(top + ph, edge(reveal.y1, height));
    if (x1 <= x0 || y1 <= y0) return;
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    const Table* table = mode == BlendMode::Normal ? nullptr : &blend_table(mode);
    const std::size_t span = std::size_t(x1 - x0);
    detail::for_each_index(std::size_t(y1 - y0), [&](std::size_t r) {
        const long cyr = y0 + long(r);
        std::uint8_t* dst = canvas.data() + (std::size_t(cyr) * width + std::size_t(x0)) * 4;
        // A picture hanging off the left has left below zero: with left = -10 and x0 = 0 the row
        // starts ten pixels in.
        const std::uint8_t* src = picture.row(std::uint32_t(cyr - top)) + (x0 - left) * 4;
        if (!table) {
            // At full alpha a row of opaque pixels comes out as the source bytes, so it is copied
            // whole; the scan stops at the first pixel that is not opaque.
            if (a >= 1.0f) {
                bool opaque = true;
                for (std::size_t i = 0; i < span && opaque; ++i) opaque = src[i * 4 + 3] == 255;
                if (opaque) {
                    std::memcpy(dst, src, span * 4);
                    return;
                }
            }
            for (std::size_t i = 0; i < span; ++i, dst += 4, src += 4) {
                // The colour is weighted by its alpha here, so the picture's colours must not be
                // premultiplied.
                const float k = src[3] / 255.0f * a;
                for (int c = 0; c < 3; ++c)
                    dst[c] = detail::to_byte(std::round(dst[c] * (1.0f - k) + src[c] * k));
                dst[3] = 255;
            }
            return;
        }
        for (std::size_t i = 0; i < span; ++i, dst += 4, src += 4) {
            // A whole-number weight from 0 to 256: 256 yields the table's value exactly and 0
            // leaves the canvas byte. At 128, v = 100 and a table value of 200 give (25600 + 12800
            // + 128) >> 8 = 150.
            const std::uint32_t k = src[3] == 255
                                        ? std::uint32_t(std::lround(a * 256.0f))
                                        : std::uint32_t(std::lround(src[3] / 255.0f * a * 256.0f));
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t v = dst[c];
                dst[c] = std::uint8_t((k * (*table)[v * 256 + src[c]] + v * (256 - k) + 128) >> 8);
            }
            dst[3] = 255;
        }
    });
}

std::vector<Offset> motion_blur_offsets(const RenderLayer& layer, double t, std::uint32_t width,
                                        std::uint32_t height) {
    const double c = std::clamp(layer.shutter_angle, 0.0, 360.0) / 360.0 * (1.0 / 30.0);
    if (c <= 0.0001) return {};
    const ClipView p = clip_view_at(layer, t - c / 2);
    const ClipView q = clip_view_at(layer, t + c / 2);
    const double w = width, h = height;
    // Motion across the shutter's opening in pixels: a scale change counts along the longer side,
    // a turn as the arc at half the shorter side.
    const double m = std::sqrt(
        std::pow(std::abs(q.x - p.x) * w, 2) + std::pow(std::abs(q.y - p.y) * h, 2) +
        std::pow(std::abs(q.scale - p.scale) * std::max(w, h), 2) +
        std::pow(std::abs(q.rotation - p.rotation) * std::numbers::pi / 180.0 * std::min(w, h) / 2,
                 2));
    // Written as a negation so that a motion that is not a number also ends here, before lround.
    if (!(m >= 0.5)) return {};
    // One sample per 2.5 pixels, held to 4..16: a motion of 19.2 pixels takes 8.
    long n = std::lround(m / 2.5);
    if (n < 5) n = 4;
    n = std::min(n, 16L);
    const ClipView now = clip_view_at(layer, t);
    std::vector<Offset> out;
    for (long i = 0; i < n; ++i) {
        // Samples sit in the middle of n equal slices, at 1/8, 3/8, 5/8 and 7/8 of the opening for
        // n = 4, so they lie evenly around t.
        const ClipView v = clip_view_at(layer, t - c / 2 + c * (double(i) + 0.5) / double(n));
        out.push_back({v.x - now.x, v.y - now.y});
    }
    return out;
}

void draw_layer_motion_blurred(std::span<std::uint8_t> canvas, std::uint32_t width,
                               std::uint32_t height, const BgraFrame& picture,
                               const RevealRect& reveal, double cx, double cy, float alpha,
                               BlendMode mode, const std::vector<Offset>& offsets) {
    if (offsets.empty()) return;
    std::vector<std::uint32_t> sums(canvas.size(), 0);
    std::vector<std::uint8_t> copy(canvas.size());
    // Each sample is drawn on a fresh copy of the untouched canvas; drawn over one another, the
    // later samples would cover the earlier ones instead of being averaged with them.
    for (const Offset& o : offsets) {
        std::memcpy(copy.data(), canvas.data(), canvas.size());
        draw_layer(copy, width, height, picture, reveal, cx + o.dx * width, cy + o.dy * height,
                   alpha, mode);
        for (std::size_t i = 0; i < copy.size(); ++i) sums[i] += copy[i];
    }
    const std::uint32_t n = std::uint32_t(offsets.size());
    for (std::size_t i = 0; i < canvas.size(); ++i) canvas[i] = std::uint8_t((sums[i] + n / 2) / n);
}

}  // namespace tavelin::media
