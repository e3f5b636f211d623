/*
 * Moves or repeats the picture itself: a handheld camera shake, a drifting ghost copy and two
 * mirrors. The shake takes its sway and turn from shake_noise, smooth noise that depends only on
 * key and time. Shake and ghost copy the frame first, because they read pixels from places that
 * other row jobs may already have overwritten. The mirrors work in place, since their source and
 * target pixels never overlap.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "effects/renderers.h"
#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/effect_hash.h"

namespace tavelin::media::effects {

namespace {

// One layer of smooth noise: whole numbers on the time line get hashed values, mapped from 0..1 to
// -1..1, and a smoothstep joins neighbours. Staying in double keeps the fraction exact enough at
// large times.
double octave(std::uint64_t q, double p) {
    const double fl = std::floor(p);
    const auto i = static_cast<std::uint64_t>(detail::saturate_i64(fl));
    const double u = p - fl;
    auto g = [q](std::uint64_t j) {
        return 2.0 * static_cast<double>(effect_unit(31 * q, j ^ q)) - 1.0;
    };
    const double a = g(i), b = g(i + 1);
    return a + (b - a) * u * u * (3.0 - 2.0 * u);
}

}  // namespace

double shake_noise(std::uint64_t key, double t, double frequency) {
    const double x = t * frequency;
    const double o1 = octave(key, x);
    const double o2 = octave(key ^ 0x5a5a5a5a5a5a5a5aull, 2.13 * x);
    const double o3 = octave(key ^ 0xa5a5a5a5a5a5a5a5ull, 4.37 * x);
    // Dividing by 1 + 0.5 + 0.25 = 1.75 keeps the sum in the range of a single layer.
    return (o1 + 0.5 * o2 + 0.25 * o3) / 1.75;
}

void render_handheld_shake(BgraFrame& frame, float s, double t) {
    const std::uint32_t w = frame.width, h = frame.height;
    if (!(s > 0.0f) || w < 4 || h < 4) return;
    const double e = s;
    const double f = 1.2 * e + 0.8;
    // Degrees, at most 0.8 at full strength; converted to radians below.
    const double turn = (0.65 * e + 0.15) * e;
    const double nx = shake_noise(0x1111, t, f);
    const double ny = shake_noise(0x2222, t, 1.17 * f);
    const double nr = shake_noise(0x3333, t, 0.73 * f);
    const double a = nr * turn * std::numbers::pi / 180.0;
    const double sa = std::sin(a), ca = std::cos(a);
    const double ox = nx * (0.012 * e + 0.005) * e;
    const double oy = ny * (0.01 * e + 0.005) * e;
    const double q = double(w) / double(h);
    // Smallest zoom at which the turned and shifted window still fits inside the picture's width;
    // zy does the same for the height. Without a turn, ox = 0.01 needs 1 / 0.98 = 1.020, and the
    // extra 1.01 below makes it 1.031. Changing the sway or turn formulas is safe for the borders
    // only while these two follow them.
    const double zx = (std::abs(ca) + std::abs(sa) / q) / std::max(1.0 - 2.0 * std::abs(ox), 0.5);
    const double zy = (std::abs(ca) + std::abs(sa) * q) / std::max(1.0 - 2.0 * std::abs(oy), 0.5);
    const double z = std::max(std::max(zx, zy), 1.01) * 1.01;
    const double cx = 0.5 * w, cy = 0.5 * h;
    const std::vector<std::uint8_t> source = frame.data;
    const float step_x = static_cast<float>(ca / z);
    const float step_y = static_cast<float>(-sa / z);
    const float max_x = float(w - 1), max_y = float(h - 1);
    const std::size_t row = frame.row_bytes();
    detail::each_row(frame, [&](std::uint8_t* p, std::uint32_t y) {
        const double A = (y + 0.5 - cy) / z;
        const double B = (0.5 - cx) / z;
        // Maps the centre of the row's first pixel back into the source through the inverse turn
        // and zoom. Restarting in double on each row keeps the rounding of the float steps from
        // building up down the frame.
        auto sx = static_cast<float>(ca * B + sa * A + cx - w * ox - 0.5);
        auto sy = static_cast<float>(-sa * B + ca * A + cy - h * oy - 0.5);
        for (std::uint32_t x = 0; x < w; ++x, p += 4) {
            // Written as a negated test so that NaN also becomes 0; the cast to unsigned below
            // needs a value that is not negative.
            const float lx = !(sx > 0.0f) ? 0.0f : std::min(sx, max_x);
            const float ly = !(sy > 0.0f) ? 0.0f : std::min(sy, max_y);
            const auto x0 = static_cast<std::uint32_t>(lx);
            const auto y0 = static_cast<std::uint32_t>(ly);
            // On the last column or row the neighbour is the pixel itself, so no read passes the
            // edge.
            const std::uint32_t x1 = std::min(x0 + 1, w - 1);
            const std::uint32_t y1 = std::min(y0 + 1, h - 1);
            const float fx = lx - float(x0), fy = ly - float(y0);
            const std::uint8_t* c00 = source.data() + y0 * row + x0 * 4;
            const std::uint8_t* c10 = source.data() + y0 * row + x1 * 4;
            const std::uint8_t* c01 = source.data() + y1 * row + x0 * 4;
            const std::uint8_t* c11 = source.data() + y1 * row + x1 * 4;
            for (int k = 0; k < 3; ++k) {
                const float v = c11[k] * fx * fy + c01[k] * (1.0f - fx) * fy +
                                c10[k] * fx * (1.0f - fy) + c00[k] * (1.0f - fx) * (1.0f - fy) +
                                0.5f;
                p[k] = detail::to_byte(v);
            }
            p[3] = 255;
            sx += step_x;
            sy += step_y;
        }
    });
}

void render_ghost(BgraFrame& frame, float s, double t) {
    const std::uint32_t w = frame.width, h = frame.height;
    // The ghost strays at most 2.5% of the width and 2% of the height: 48 pixels of 1920 at full
    // strength.
    const double fx = static_cast<double>(float(w) * 0.025f * s);
    const double fy = static_cast<double>(float(h) * 0.02f * s);
    const std::int64_t dx = detail::round_to_i64(std::sin(2.1 * t) * fx);
    const std::int64_t dy = detail::round_to_i64(std::cos(1.7 * t) * fy);
    const float a = 0.4f * s;
    const std::vector<std::uint8_t> source = frame.data;
    const std::size_t row = frame.row_bytes();
    detail::each_row(frame, [&](std::uint8_t* p, std::uint32_t y) {
        // Rows and columns shifted past a border repeat the edge pixel.
        const std::int64_t sy = std::clamp<std::int64_t>(std::int64_t(y) - dy, 0, h - 1);
        const std::uint8_t* src = source.data() + std::size_t(sy) * row;
        for (std::uint32_t x = 0; x < w; ++x, p += 4) {
            const std::int64_t sx = std::clamp<std::int64_t>(std::int64_t(x) - dx, 0, w - 1);
            const std::uint8_t* q = src + sx * 4;
            for (int k = 0; k < 3; ++k) p[k] = detail::to_byte(p[k] * (1.0f - a) + q[k] * a);
        }
    });
}

void render_mirror(BgraFrame& frame) {
    const std::uint32_t w = frame.width;
    detail::each_row(frame, [w](std::uint8_t* p, std::uint32_t) {
        // Copies the left half reversed onto the right. With w = 5, columns 0 and 1 go to 4 and 3,
        // and the middle column 2 stays.
        for (std::uint32_t j = 0; j < w / 2; ++j) std::memcpy(p + (w - 1 - j) * 4, p + j * 4, 4);
    });
}

void render_mirror_four(BgraFrame& frame) {
    // Must come first, so that the rows copied down are already mirrored left to right.
    render_mirror(frame);
    const std::uint32_t h = frame.height;
    // An odd height leaves the middle row alone: with h = 5, row 3 copies row 1 and row 4 copies
    // row 0.
    const std::uint32_t first = h - h / 2;
    const std::size_t row = frame.row_bytes();
    // The bottom rows read only top rows, which this step leaves alone.
    detail::for_each_index(h / 2, [&](std::size_t i) {
        const auto y = static_cast<std::uint32_t>(first + i);
        std::memcpy(frame.row(y), frame.row(h - 1 - y), row);
    });
}

}  // namespace tavelin::media::effects
