/*
 * Holds three screen-fault looks: torn bands, colour fringes that grow towards the corners, and a
 * tube picture with scan lines, a rolling bar and dark edges. The first two move samples sideways
 * within a row and so read from a copy of it; the third only rescales each pixel where it stands.
 * glitch_tick ties the tearing to steps of 12 per unit of time.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/renderers.h"
#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/effect_hash.h"

namespace tavelin::media::effects {

namespace {

std::uint64_t glitch_tick(double t) {
    return detail::saturate_u64(std::floor(t * 12.0));
}

}  // namespace

// Of the 100 possible remainders, 65 tear. render_glitch makes the opposite test on the same hash,
// so both have to change together for this answer to hold.
bool glitch_tick_tears(double t) {
    return effect_hash(7, glitch_tick(t)) % 100 <= 64;
}

void render_glitch(BgraFrame& frame, float s, double t) {
    const std::uint64_t n = glitch_tick(t);
    if (effect_hash(7, n) % 100 > 64) return;
    const std::uint32_t w = frame.width, h = frame.height;
    const float m = 0.06f * float(w) * s;
    const std::int64_t o = detail::round_to_i64(0.004f * float(w) * s);
    const std::size_t row = frame.row_bytes();
    const std::int64_t last = std::int64_t(w) - 1;
    detail::each_row(frame, [&](std::uint8_t* p, std::uint32_t y) {
        // Splits the height into 36 bands whose rows share one shift; at 1080 rows a band is 30
        // high.
        const std::uint64_t band = std::uint64_t(y) * 36 / h;
        if (effect_unit(n, band) >= 0.35f * s) return;
        const std::int64_t d =
            detail::round_to_i64((2.0f * effect_unit(n ^ 0xabc, band) - 1.0f) * m);
        const std::vector<std::uint8_t> copy(p, p + row);
        for (std::int64_t x = 0; x < std::int64_t(w); ++x, p += 4) {
            const std::uint8_t* mid = copy.data() + std::clamp<std::int64_t>(x - d, 0, last) * 4;
            // Blue and red are taken o columns to either side of green. With d = 10 and o = 4,
            // column 50 gets blue from 36, green from 40 and red from 44; past the ends the border
            // pixel repeats.
            p[0] = copy[std::clamp<std::int64_t>(x - d - o, 0, last) * 4];
            p[1] = mid[1];
            p[2] = copy[std::clamp<std::int64_t>(x - d + o, 0, last) * 4 + 2];
            p[3] = mid[3];
        }
    });
}

void render_chromatic_aberration(BgraFrame& frame, float s) {
    const std::uint32_t w = frame.width;
    const float cx = float(w) * 0.5f, cy = float(frame.height) * 0.5f;
    const float r = std::sqrt(cx * cx + cy * cy);
    const float k = float(w) * 0.012f * s;
    const std::size_t row = frame.row_bytes();
    const std::int64_t last = std::int64_t(w) - 1;
    // The rounded, limited column without a library call per pixel: v - trunc(v) is exact.
    auto column = [last](float v) -> std::int64_t {
        if (!(v > 0.0f)) return 0;
        if (v >= float(last)) return last;
        const auto i = static_cast<std::int64_t>(v);
        // v is below last here, so i + 1 can't pass the last column. Halves go up: 2.5 gives 3.
        return v - float(i) >= 0.5f ? i + 1 : i;
    };
    detail::each_row(frame, [&](std::uint8_t* p, std::uint32_t y) {
        const float dy = float(y) - cy;
        const std::vector<std::uint8_t> copy(p, p + row);
        for (std::uint32_t x = 0; x < w; ++x, p += 4) {
            const float dx = float(x) - cx;
            const float q = std::sqrt(dx * dx + dy * dy) / r;
            // The shift grows with the square of the distance and takes its sign from the side of
            // the centre. At width 1000 and s = 1 it is 12 columns in the corner and 3 halfway
            // there.
            const float c = std::copysign(1.0f, dx) * (q * q) * k;
            p[0] = copy[column(float(x) - c) * 4];
            p[2] = copy[column(float(x) + c) * 4 + 2];
        }
    });
}

float old_tv_line_period(std::uint32_t height) {
    return std::max(float(height) / 200.0f, 2.0f);
}

void render_old_tv(BgraFrame& frame, float s, double t) {
    const double u = t * 0.25;
    // Runs from -0.1 to 1.1 of the height, so the bar, which reaches 0.04 to each side, enters and
    // leaves out of sight.
    const auto roll = static_cast<float>((u - std::trunc(u)) * 1.2 - 0.1);
    const float period = old_tv_line_period(frame.height);
    const float wf = float(frame.width), hf = float(frame.height);
    std::vector<float> vx(frame.width);
    for (std::uint32_t x = 0; x < frame.width; ++x) {
        const float dx = float(x) / wf - 0.5f;
        // The fourth power keeps the middle nearly flat and comes to 1 at the border, where d is
        // 0.5.
        vx[x] = 16.0f * (dx * dx) * (dx * dx);
    }
    detail::each_row(frame, [&](std::uint8_t* p, std::uint32_t y) {
        const float yf = float(y);
        const float scan = 1.0f + (-0.22f * s) * (0.5f + 0.5f * std::cos(6.2831855f * yf / period));
        const float ny = yf / hf;
        const float bar = std::max(1.0f - std::abs(ny - roll) / 0.04f, 0.0f) * 30.0f * s;
        const float dy = ny - 0.5f;
        const float vy = 16.0f * (dy * dy) * (dy * dy);
        for (std::uint32_t x = 0; x < frame.width; ++x, p += 4) {
            const float v = std::min(vx[x] + vy, 1.0f);
            const float f = (1.0f + (-0.6f * s) * v) * scan;
            // The bar is added after the darkening, so neither scan lines nor edges dim it.
            for (int k = 0; k < 3; ++k) p[k] = detail::to_byte(p[k] * f + bar);
        }
    });
}

}  // namespace tavelin::media::effects
