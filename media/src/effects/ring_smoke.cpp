/*
 * Renders a pulsing energy ring and drifting smoke. Both work in two passes: they first fill a
 * coarse intensity field, one job per grid row, and then composite_field samples it for each frame
 * pixel and mixes in the colour. The costly maths thus runs per grid cell and not per pixel. The
 * ring adds light by screening, while the smoke blends the picture towards its own colour using
 * summed value_noise layers.
 */
#include <algorithm>
#include <cmath>

#include "effects/renderers.h"
#include "pixel_math.h"
#include "tavelin/media/effect_hash.h"

namespace tavelin::media::effects {

namespace {

constexpr float kTwoPi = 6.2831855f;

float lerp(float p, float q, float w) {
    return (q - p) * w + p;
}

}  // namespace

// Hashes a value for each corner of the unit cell around (x, y) and blends the four with
// smoothstep weights, so the result has no creases at cell borders.
float value_noise(float x, float y, std::uint64_t key) {
    const float flx = std::floor(x), fly = std::floor(y);
    // The unsigned cast wraps negative cells modulo 2^64, and ix + 1 wraps with it: cell -1 has
    // cell 0 as its right neighbour, so the noise runs on unbroken across zero.
    const auto ix = static_cast<std::uint64_t>(detail::saturate_i64(flx));
    const auto iy = static_cast<std::uint64_t>(detail::saturate_i64(fly));
    const float fx = x - flx, fy = y - fly;
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    auto V = [key](std::uint64_t a, std::uint64_t b) { return effect_unit(b ^ 0x5bd1, key ^ a); };
    const float top = lerp(V(ix, iy), V(ix + 1, iy), sx);
    const float bottom = lerp(V(ix, iy + 1), V(ix + 1, iy + 1), sx);
    return lerp(top, bottom, sy);
}

float energy_ring_pulse(double t) {
    return std::sin(4.0f * static_cast<float>(t)) * 0.2f + 0.8f;
}

void render_energy_ring(BgraFrame& frame, const EffectParams& p, float s, double t) {
    Field field = make_field(frame.width, frame.height);
    const float cx = p.has_centre ? p.centre_x : 0.5f;
    const float cy = p.has_centre ? p.centre_y : 0.5f;
    // Measured in grid cells, as are all distances in the fill below.
    const float R = float(std::min(field.gw, field.gh)) * 0.26f * p.size;
    const float band = 0.07f * R, glow_w = 0.3f * R;
    const float phi1 = effect_unit(1, p.key) * kTwoPi;
    const float phi2 = effect_unit(2, p.key) * kTwoPi;
    const auto tau = static_cast<float>(t);
    const float pulse = energy_ring_pulse(t);
    const float ox = float(field.gw) * cx, oy = float(field.gh) * cy;
    fill_field(field, [&](std::uint32_t j, float* row) {
        const float y = float(j) - oy;
        for (std::uint32_t i = 0; i < field.gw; ++i) {
            const float x = float(i) - ox;
            const float d = std::sqrt(x * x + y * y);
            // Cells far outside the ring keep the 0 they were made with.
            if (d > 1.9f * R) continue;
            const float th = std::atan2(y, x);
            // The angle multiples 5, 9 and 17 must be whole numbers, or the ring would show a
            // break where atan2 jumps from pi to -pi. The radius stays within 0.895 R and 1.105 R.
            const float rr = (1.0f + 0.05f * std::sin(2.1f * tau + 5.0f * th + phi1) +
                              0.035f * std::sin(-3.3f * tau + 9.0f * th + phi2) +
                              0.02f * std::sin(5.0f * tau + 17.0f * th)) *
                             R;
            const float e = std::abs(d - rr);
            const float eb = e / band;
            const float b = std::exp(-(eb * eb));
            const float g = std::exp(-e / glow_w);
            const float q = d / rr;
            const float inner = d < rr ? 0.12f * (q * q) : 0.0f;
            row[i] = (0.45f * g + b + inner) * pulse * s;
        }
    });
    const Colour3 c = colour_or(p, {{1.0f, 0.9f, 0.2f}});
    const Colour3 hot = lighter(c, 0.5f);
    composite_field(frame, field, [&](std::uint8_t* px, float f) {
        if (!(f > 0.004f)) return;
        // Moves from the plain colour to the hot one as f goes from 0.6 to 1.2; f = 0.9 gives m =
        // 0.5. Cells on the ring line reach 1.45 * pulse * s, so the core can turn hot.
        float m = detail::unit((f - 0.6f) / 0.6f);
        m = m * m * (3.0f - 2.0f * m);
        for (int k = 0; k < 3; ++k) {
            px[k] = detail::screen_f32(px[k], (c.c[k] + (hot.c[k] - c.c[k]) * m) * f);
        }
    });
}

void render_smoke(BgraFrame& frame, const EffectParams& p, float s, double t) {
    Field field = make_field(frame.width, frame.height);
    const auto tau = static_cast<float>(t);
    float wx = 0.45f, wy = -0.75f;
    if (p.has_angle) {
        // The angle is in degrees: 0 drifts the smoke down the picture and 90 to the right.
        const float a = p.angle * 0.017453292f;
        wx = std::sin(a);
        wy = std::cos(a);
    }
    const float k = 2.6f / std::max(p.size, 0.25f);
    const float aspect = float(frame.width) / float(frame.height);
    // A larger amount lowers the threshold and lets more noise through as smoke.
    const float th = std::clamp(0.62f - 0.22f * p.amount, 0.2f, 0.7f);
    const float gw = float(field.gw), gh = float(field.gh);
    fill_field(field, [&](std::uint32_t j, float* row) {
        const float Y = (float(j) / gh) * k - wy * tau * 0.2f;
        for (std::uint32_t i = 0; i < field.gw; ++i) {
            // The aspect factor keeps noise cells square in the picture. Subtracting the wind term
            // moves the pattern along the wind.
            const float X = (float(i) / gw) * k * aspect - wx * tau * 0.2f;
            // The weights add up to 1. The layers share one key, so their different scales and
            // shifts keep them from repeating the same lattice values in step.
            const float n = 0.55f * value_noise(X, Y, p.key) +
                            0.3f * value_noise(2.1f * X + 5.3f, 2.1f * Y - 3.1f, p.key) +
                            0.15f * value_noise(4.3f * X - 2.7f, 4.3f * Y + 8.9f, p.key);
            // For amount 1 the threshold is 0.4; noise of 0.56 gives e = 0.5 and a cell of 0.4 s.
            // The 0.8 cap lets some picture show through the thickest smoke.
            const float e = detail::unit((n - th) / ((th + 0.32f) - th));
            row[i] = e * e * (3.0f - 2.0f * e) * 0.8f * s;
        }
    });
    const Colour3 c = colour_or(p, {{0.82f, 0.82f, 0.8f}});
    composite_field(frame, field, [&](std::uint8_t* px, float f) {
        if (!(f > 0.004f)) return;
        for (int q = 0; q < 3; ++q) {
            px[q] = detail::to_byte(c.c[q] * 255.0f * f + px[q] * (1.0f - f) + 0.5f);
        }
    });
}

}  // namespace tavelin::media::effects
