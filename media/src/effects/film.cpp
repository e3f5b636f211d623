/*
 * Draws two worn-film looks into a BGRA frame: aged stock with scratches, dust and grain, and a
 * glow that eats in from the edges. Both work out per-frame and per-column values first, then
 * visit the rows; a row callback only reads those shared values and writes its own pixels.
 * Randomness comes from hashes of the time step and position, so the same time gives the same
 * picture.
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

struct Speck {
    float x, y, r;
};

}  // namespace

void render_old_film(BgraFrame& frame, float s, double t) {
    const std::uint32_t w = frame.width;
    const float wf = float(w), hf = float(frame.height);
    // Time moves in 24 steps per unit of t, and whatever is hashed from n holds still within a
    // step.
    const std::uint64_t n = detail::saturate_u64(std::floor(t * 24.0));
    const float flicker = 1.0f + (effect_unit(99, n) - 0.5f) * 0.1f * s;
    const float lw = std::max(wf / 900.0f, 1.0f);
    std::vector<float> scratches;
    for (std::uint64_t i = 0; i < 2; ++i) {
        // n >> 2 changes once in four steps, and it keys both the presence and the place of a
        // scratch, so a scratch stays put for four steps while dust jumps at each one.
        if (effect_unit(300 + i, n >> 2) < 0.7f)
            scratches.push_back(effect_unit(200 + i, n >> 2) * wf);
    }
    std::vector<Speck> dust;
    // The loop count is also the size of here in the row callback; raise both together.
    for (std::uint64_t i = 0; i < 5; ++i) {
        if (effect_unit(400 + i, n) < 0.5f) {
            dust.push_back({effect_unit(500 + i, n) * wf, effect_unit(600 + i, n) * hf,
                            (effect_unit(700 + i, n) * 0.003f + 0.002f) * hf});
        }
    }
    const float g = 22.0f * s;
    const float dark = 1.0f - 0.75f * s;
    std::vector<float> ux2(w);
    for (std::uint32_t x = 0; x < w; ++x) {
        const float ux = float(x) / wf - 0.5f;
        ux2[x] = ux * ux;
    }
    detail::each_row(frame, [&](std::uint8_t* p, std::uint32_t y) {
        const float yf = float(y);
        const float vy = yf / hf - 0.5f;
        const float vy2 = vy * vy;
        // The row is mixed into the key because x is the only other input to the grain hash: with
        // n alone, all rows would show the same grain.
        const std::uint64_t grain_key = n ^ (std::uint64_t(y) << 20);
        // Only specks that reach this row can cover one of its pixels; their order is kept.
        Speck here[5];
        std::size_t specks = 0;
        for (const Speck& sp : dust) {
            if ((yf - sp.y) * (yf - sp.y) < sp.r * sp.r) here[specks++] = sp;
        }
        for (std::uint32_t x = 0; x < w; ++x, p += 4) {
            const float xf = float(x);
            const auto L = float((29 * p[0] + 150 * p[1] + 77 * p[2]) >> 8);
            const float target[3] = {0.78f * L, 0.95f * L, std::min(1.08f * L, 255.0f)};
            const float d = std::sqrt(ux2[x] + vy2);
            // The vignette begins at d = 0.25 / 1.3, about 0.19 from the centre, and is full from
            // about 0.58, before the corners at 0.71. At s = 1 it darkens to 0.65.
            const float v = detail::unit((1.3f * d - 0.25f) * 2.0f);
            const float vig = 1.0f + v * v * (3.0f - 2.0f * v) * (-0.35f * s);
            const float grain = (effect_unit(grain_key, x) - 0.5f) * g;
            float add = 0.0f;
            for (float xs : scratches) {
                if (std::abs(xf - xs) < lw) {
                    // The hash sees y in blocks of 8 rows, which breaks the scratch into short
                    // pieces. Leaving the loop at the first scratch that covers the pixel keeps
                    // two overlapping ones from adding up.
                    if (effect_unit(y >> 3, x) < 0.9f) add = 45.0f * s;
                    break;
                }
            }
            float c[3];
            for (int k = 0; k < 3; ++k) {
                const float c1 = p[k] + (target[k] - p[k]) * 0.8f * s;
                c[k] = c1 * flicker * vig + grain + add;
            }
            for (std::size_t i = 0; i < specks; ++i) {
                const Speck& sp = here[i];
                if ((xf - sp.x) * (xf - sp.x) + (yf - sp.y) * (yf - sp.y) < sp.r * sp.r) {
                    for (float& ck : c) ck *= dark;
                }
            }
            for (int k = 0; k < 3; ++k) p[k] = detail::to_byte(c[k]);
        }
    });
}

std::array<float, 3> film_burn_weights(const EffectParams& p, float a) {
    if (p.has_colour) {
        const float m = 0.4f + 0.6f * a;
        return {p.colour[0] * m * a, p.colour[1] * m * a, p.colour[2] * m * a};
    }
    return {(0.12f + 0.75f * a * a) * a, (0.35f + 0.55f * a) * a, a};
}

void render_film_burn(BgraFrame& frame, const EffectParams& p, float s, double t) {
    const auto tf = static_cast<float>(t);
    const float pulse = 0.9f + std::sin(9.0f * tf) * 0.1f * std::cos(5.3f * tf);
    const float wf = float(frame.width), hf = float(frame.height);
    // The wobble is a column term times a row term: each is worked out once.
    std::vector<float> us(frame.width), wobble(frame.width);
    for (std::uint32_t x = 0; x < frame.width; ++x) {
        us[x] = float(x) / wf;
        wobble[x] = std::sin(9.0f * us[x] + 1.7f * tf);
    }
    detail::each_row(frame, [&](std::uint8_t* px, std::uint32_t y) {
        const float v = float(y) / hf;
        const float ey = std::min(v, 1.0f - v);
        const float row_wobble = std::cos(7.0f * v - 1.3f * tf);
        for (std::uint32_t x = 0; x < frame.width; ++x, px += 4) {
            const float u = us[x];
            const float e = std::min({u, 1.0f - u, ey});
            // reach can't exceed 0.26 * (0.65 + 0.35) = 0.26, so pixels further in than 0.3 can be
            // skipped before the costlier steps.
            if (e > 0.3f) continue;
            const float reach = 0.26f * (0.65f + 0.35f * wobble[x] * row_wobble);
            // Runs from 1 at the edge to 0 at reach: e = 0.1 with reach = 0.2 gives 0.5. reach
            // stays at 0.078 or more, so the division never meets zero.
            const float k = detail::unit((e - reach) / (0.0f - reach));
            const float a = k * k * (3.0f - 2.0f * k) * s * pulse;
            if (a <= 0.003f) continue;
            const std::array<float, 3> kw = film_burn_weights(p, a);
            for (int c = 0; c < 3; ++c) px[c] = detail::screen_f32(px[c], kw[c]);
        }
    });
}

}  // namespace tavelin::media::effects
