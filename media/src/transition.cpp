/*
 * Applies the effects of one moment of a transition to a picture in place. render_transition
 * checks the buffer, returns early when nothing is active, then runs the effects in a fixed order:
 * colour and distortion first, then the shaped wipe, which lowers alpha, and last the squeeze,
 * which rebuilds the picture. The helpers rely on its size check, since they divide by width and
 * height.
 */
#include "tavelin/media/transition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/effect_hash.h"
#include "tavelin/media/frame_ops.h"

namespace tavelin::media {

namespace {

void light_leak(BgraFrame& picture, double leak, double position) {
    const double W = picture.width, H = picture.height;
    // Sweeps the band's centre from -0.3 to 1.3 while the picture spans 0 to about 1.1, so it
    // enters and leaves beyond the corners.
    const double q = 1.6 * position - 0.3;
    detail::each_row(picture, [&](std::uint8_t* p, std::uint32_t y) {
        for (std::uint32_t x = 0; x < picture.width; ++x, p += 4) {
            const double s = (x / W * 0.8 + y / H * 0.3 - q) / 0.28;
            const double g = std::exp(-s * s);
            const double b = (0.7 * g + 0.3) * leak;
            p[2] = detail::screen_f64(p[2], b);
            p[1] = detail::screen_f64(p[1], (0.3 * g * leak + 0.6) * b);
            p[0] = detail::screen_f64(p[0], (0.6 * g * leak + 0.2) * b);
        }
    });
}

// Spreads a burn from a point near the lower left corner. Its radius grows from 0.15 to 1.75 in
// picture fractions as burn goes from 0 to 1.
void film_burn(BgraFrame& picture, double burn) {
    const double W = picture.width, H = picture.height;
    const double r = 1.6 * burn + 0.15;
    detail::each_row(picture, [&](std::uint8_t* p, std::uint32_t y) {
        const double v = y / H;
        const double cv = std::cos(9.0 * v);
        for (std::uint32_t x = 0; x < picture.width; ++x, p += 4) {
            const double u = x / W;
            const double d = std::sqrt((u - 0.1) * (u - 0.1) + (v - 0.9) * (v - 0.9));
            // Strength is 1 up to a fifth of the radius and falls to 0 at the radius. The sine
            // term shifts that edge by up to 15% so it looks uneven; the next step smooths the
            // ramp.
            double k = detail::unit(((0.15 * std::sin(11.0 * u) * cv + 1.0) * d / r - 1.0) / -0.8);
            k = k * k * (3.0 - 2.0 * k);
            if (!(k > 0.0)) continue;
            p[2] = detail::screen_f64(p[2], k);
            p[1] = detail::screen_f64(p[1], (0.5 * k + 0.45) * k);
            p[0] = detail::screen_f64(p[0], 0.9 * k * k);
        }
    });
    // The fourth power holds the flash back until late: burn = 0.5 gives about 0.06, burn = 1
    // gives 0.95.
    flash_white(picture, static_cast<float>(burn * burn * burn * burn * 0.95));
}

// Shifts some of 30 horizontal bands sideways. The hash depends on seed and band alone, so rows of
// a band move together and the same seed repeats the pattern.
void glitch(BgraFrame& picture, double amount, std::uint32_t seed) {
    const std::uint32_t W = picture.width, H = picture.height;
    detail::each_row(picture, [&](std::uint8_t* p, std::uint32_t y) {
        const std::uint64_t band = std::uint64_t(y) * 30 / H;
        const std::uint64_t h = effect_hash(seed, band);
        // At amount = 0.5 the limit is 300 of 1000, so roughly three bands in ten move.
        if (!(double(h % 1000) < 600.0 * amount)) return;
        // Maps the hash to -1 to 1. With amount = 1 and a width of 1000 the shift reaches 120 px
        // either way.
        const double fraction = double((h >> 20) % 2001) / 1000.0 - 1.0;
        const std::int64_t shift = detail::round_to_i64(fraction * amount * W * 0.12);
        if (shift == 0) return;
        // Reading from a copy is needed because the shifted source and the target overlap in the
        // row.
        std::vector<std::uint8_t> copy(p, p + std::size_t(W) * 4);
        for (std::int64_t x = 0; x < std::int64_t(W); ++x) {
            const std::int64_t from = std::clamp<std::int64_t>(x - shift, 0, W - 1);
            std::memcpy(p + x * 4, copy.data() + from * 4, 4);
        }
    });
}

// Multiplies alpha by a coverage c per pixel and leaves colour alone. For most shapes c is the
// distance to the edge in pixels plus 0.5, which gives a border one pixel wide.
void shaped_wipe(BgraFrame& picture, WipeShape shape, double reveal, Direction direction) {
    const double W = picture.width, H = picture.height;
    const double R = std::max(reveal, 0.0);
    const double cx = W / 2, cy = H / 2;
    // Half the diagonal, so a circle at full reveal reaches the corners.
    const double D = std::sqrt(cx * cx + cy * cy);
    const double turn = 2.0 * std::numbers::pi;
    const bool across = direction == Direction::Left || direction == Direction::Right;
    const bool forward = direction == Direction::Right || direction == Direction::Down;
    detail::each_row(picture, [&](std::uint8_t* p, std::uint32_t y) {
        const double py = y + 0.5;
        for (std::uint32_t x = 0; x < picture.width; ++x, p += 4) {
            const double px = x + 0.5;
            double c = 1.0;
            switch (shape) {
                case WipeShape::Circle:
                    c = R * D - std::hypot(px - cx, py - cy) + 0.5;
                    break;
                case WipeShape::Clock: {
                    // Zero at twelve o'clock and growing clockwise: three o'clock gives 0.25. The
                    // left half comes out negative and is wrapped by adding 1.
                    double a = std::atan2(px - cx, -(py - cy)) / turn;
                    a = std::fmod(a, 1.0);
                    if (a < 0) a += 1.0;
                    // Angle times radius is arc length, which keeps the edge equally sharp at any
                    // distance from the centre.
                    c = std::max(std::hypot(px - cx, py - cy), 1.0) * (R - a) * turn + 0.5;
                    break;
                }
                case WipeShape::Blinds: {
                    const double slat = across ? W / 10 : H / 10;
                    const double pos = (across ? px : py) / slat;
                    const double f = pos - std::trunc(pos);
                    c = slat * (R - (forward ? f : 1.0 - f)) + 0.5;
                    break;
                }
                case WipeShape::Doors:
                    c = R * cx - std::abs(px - cx) + 0.5;
                    break;
                case WipeShape::Diagonal:
                    // The soft edge is 0.08 wide, and the factor 1.08 lets it clear the far
                    // corner: at R = 1 that corner gets (1.08 - 1) / 0.08 = 1.
                    c = (1.08 * R - 0.5 * (px / W + py / H)) / 0.08;
                    break;
                case WipeShape::Straight:
                    break;
            }
            c = detail::unit(c);
            if (c < 1.0) p[3] = detail::to_byte(c * p[3] + 0.5);
        }
    });
}

// Shrinks the picture and centres it on a blank frame of the same size and time. A side that
// rounds to 0 leaves the blank frame alone.
void squeeze(BgraFrame& picture, float sx, float sy) {
    const std::uint32_t W = picture.width, H = picture.height;
    const std::uint32_t nw = detail::round_to_u32(std::max(sx, 0.0f) * double(W));
    const std::uint32_t nh = detail::round_to_u32(std::max(sy, 0.0f) * double(H));
    BgraFrame out = blank_frame(W, H, picture.time);
    if (nw == 0 || nh == 0) {
        picture = std::move(out);
        return;
    }
    const BgraFrame small =
        (nw == W && nh == H) ? picture : scale_frame_region(picture, nw, nh, 0, nw, 0, nh);
    // A 40 px result in a 100 px frame starts at column 30. If one axis is stretched beyond the
    // frame, its offset is 0 and the excess is cut off.
    const std::uint32_t left = (W - std::min(nw, W)) / 2;
    const std::uint32_t top = (H - std::min(nh, H)) / 2;
    const std::uint32_t cols = std::min(nw, W - left);
    for (std::uint32_t y = 0; y < nh && top + y < H; ++y) {
        std::memcpy(out.row(top + y) + std::size_t(left) * 4, small.row(y), std::size_t(cols) * 4);
    }
    picture = std::move(out);
}

}  // namespace

void render_transition(BgraFrame& picture, const TransitionState& fx) {
    if (picture.width < 2 || picture.height < 2 ||
        picture.data.size() < std::size_t(picture.width) * picture.height * 4) {
        return;
    }
    const bool wipe_due = fx.reveal_shape != WipeShape::Straight && fx.reveal < 1.0f;
    const bool squeezed = fx.stretch_x < 1.0f || fx.stretch_y < 1.0f;
    // Written as !(x > 0) so that a NaN counts as inactive.
    if (!(fx.darken > 0) && !(fx.leak > 0) && !(fx.burn > 0) && !(fx.pixelate > 0) &&
        !(fx.split > 0) && !(fx.glitch > 0) && !squeezed && !wipe_due) {
        return;
    }
    fade_black(picture.data, fx.darken);
    if (fx.leak > 0) light_leak(picture, fx.leak, fx.leak_pos);
    if (fx.burn > 0) film_burn(picture, fx.burn);
    pixelate_frame(picture, fx.pixelate);
    rgb_split_frame(picture, fx.split);
    if (fx.glitch > 0) glitch(picture, fx.glitch, fx.glitch_seed);
    // Wiping before the squeeze makes the cut-out shape shrink along with the picture.
    if (wipe_due) shaped_wipe(picture, fx.reveal_shape, fx.reveal, fx.direction);
    if (squeezed) squeeze(picture, fx.stretch_x, fx.stretch_y);
}

}  // namespace tavelin::media
