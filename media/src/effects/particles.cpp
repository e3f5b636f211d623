/*
 * Draws three particle effects: bursts of sparks, rising embers and orbiting motes. No particle is
 * stored; its position and brightness are recomputed from the frame time and hashed draws, so
 * frames can be rendered in any order. The draws fix a particle's character, while time moves it
 * along a closed formula. Trails use the same formula at earlier times. Light is laid on the frame
 * through the shared glow and line primitives, and the embers also get a glow along the bottom
 * edge.
 */
#include <algorithm>
#include <cmath>

#include "effects/renderers.h"
#include "pixel_math.h"
#include "tavelin/media/effect_hash.h"

namespace tavelin::media::effects {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

}  // namespace

// Runs six emitters, each with its own period of 0.9 to 1.5 s for draws from 0 to 1. The cycle
// number goes into the hash, so an emitter's next burst has a new place and new directions.
void render_electric_sparks(BgraFrame& frame, const EffectParams& p, float s, double t) {
    const Colour3 c = colour_or(p, {{1.0f, 0.9f, 0.55f}});
    const Colour3 trail = lighter(c, 0.3f);
    const float W = float(frame.width), H = float(frame.height);
    const float rc = std::max(0.0035f * H * p.size, 0.7f);
    const float rf = 0.05f * H * p.size;
    const float step = std::max(0.7f * rc, 0.6f);
    const float lag = 0.05f * p.size;
    const std::uint32_t n = detail::saturate_u32((14.0f * s + 10.0f) * p.amount);
    for (std::uint64_t i = 0; i < 6; ++i) {
        const double period = 0.9f + 0.6f * effect_unit(p.key ^ 0x3d, i);
        const double x = t / period;
        const double cycle = std::floor(x);
        const auto age = static_cast<float>((x - cycle) * period);
        // A burst lives 0.5 s. This test also keeps the base of the power below, 1 - 2a, from
        // going negative.
        if (age > 0.5f) continue;
        const float a = age;
        const std::uint64_t h = effect_hash(p.key ^ 0x4d, 1000 * i + detail::saturate_u64(cycle));
        const float ux = effect_unit(1, h), uy = effect_unit(2, h);
        const Point P = p.has_centre ? Point{(ux - 0.5f) * 0.05f * W + p.centre_x * W,
                                             (uy - 0.5f) * 0.05f * H + p.centre_y * H}
                                     : Point{ux * W, (0.15f + 0.7f * uy) * H};
        glow_dot(frame, c, P, rf, std::max(1.0f - a / 0.1f, 0.0f) * 0.8f * s);
        // Tested after the flash is drawn, so a count of zero still leaves the flash.
        if (n == 0) continue;
        const float intensity = std::pow(1.0f - 2.0f * a, 1.5f) * s;
        // Held at 0 so that a young spark's trail begins at the burst point instead of at a time
        // before it.
        const float a2 = std::max(a - lag, 0.0f);
        for (std::uint32_t j = 0; j < n; ++j) {
            const float th = kTwoPi * effect_unit(j + 10, h);
            const float v = (0.3f + 0.55f * effect_unit(j + 400, h)) * H;
            const float ct = std::cos(th), st = std::sin(th);
            // Outward travel slows with age while the fall grows with its square. For v = 0.5 H at
            // 0.5 s the spark is 0.125 H out along its direction and 0.175 H lower from the fall.
            auto pos = [&](float al) {
                return Point{P.x + ct * v * al * (1.0f - al),
                             P.y + (st * v * al * (1.0f - al) + 0.7f * H * (al * al))};
            };
            const Point head = pos(a);
            dotted_line(frame, trail, pos(a2), head, rc, intensity, step);
            glow_dot(frame, c, head, 4.0f * rc, 0.6f * intensity);
        }
    }
}

void embers_bottom_glow(BgraFrame& frame, const Colour3& c, float s) {
    const std::uint32_t H = frame.height;
    const std::uint32_t band = detail::saturate_u32(0.25f * float(H));
    detail::each_row(frame, [&](std::uint8_t* px, std::uint32_t y) {
        // Added in 64 bits so the sum cannot wrap. For H = 400 the band is 100 rows and rows 0 to
        // 299 are skipped; row 350 gets q = 0.5 and a glow of 0.05 s. With a band of 0 no row
        // passes, so the division is never reached.
        if (std::uint64_t(y) + band < H) return;
        const float q =
            float(std::uint64_t(y) + band - H) / float(std::max<std::uint32_t>(band, 1));
        const float g = q * q * 0.2f * s;
        for (std::uint32_t x = 0; x < frame.width; ++x, px += 4) {
            for (int k = 0; k < 3; ++k) px[k] = detail::screen_f32(px[k], c.c[k] * g);
        }
    });
}

void render_embers(BgraFrame& frame, const EffectParams& p, float s, double t) {
    const Colour3 c = colour_or(p, {{0.1f, 0.5f, 1.0f}});
    embers_bottom_glow(frame, c, s);
    const Colour3 core = lighter(c, 0.55f);
    const std::uint32_t n = detail::saturate_u32((90.0f * s + 30.0f) * p.amount);
    const auto tau = static_cast<float>(t);
    const float W = float(frame.width), H = float(frame.height);
    for (std::uint32_t m = 0; m < n; ++m) {
        const std::uint64_t key = m ^ p.key;
        float r[10];
        // Slot 0 is never filled; the code below reads draws 1 to 9 only.
        for (int k = 1; k < 10; ++k) r[k] = effect_unit(k, key);
        float ph = r[3] + (0.06f + 0.12f * r[2]) * tau;
        // Keeps the fraction of the climb, so an ember starts over after reaching the top.
        ph = ph - std::trunc(ph);
        // Runs from 1.02 H, just below the picture, to -0.02 H, just above it, which puts the jump
        // back to the start outside the frame.
        const float y = (1.02f - 1.04f * ph) * H;
        float u = std::fmod(r[1] + 0.03f * std::sin(kTwoPi * r[5] + (0.6f + r[4]) * tau) +
                                (r[9] - 0.5f) * ph * 0.2f,
                            1.0f);
        // fmod keeps the sign of its input, so a sway past the left edge is brought round to the
        // right one.
        if (u < 0.0f) u += 1.0f;
        const float x = u * W;
        const float rb = (0.6f + 0.4f * (1.0f - ph)) * (0.005f + 0.01f * r[6]) * H * p.size;
        const float flicker = 0.65f + 0.35f * std::sin(kTwoPi * r[8] + (4.0f + 6.0f * r[7]) * tau);
        const float I = flicker * std::pow(1.0f - ph, 0.7f) * s;
        glow_dot(frame, c, {x, y}, 3.5f * rb, std::min(0.8f * I, 1.0f));
        glow_dot(frame, core, {x, y}, 1.3f * rb, std::min(I, 1.0f));
    }
}

std::uint32_t magic_particle_count(float s, float amount) {
    return detail::saturate_u32((48.0f * s + 24.0f) * amount);
}

// Moves motes on tilted ellipses about the centre. R is at most 0.48 of the shorter side, so with
// the default centre the orbits stay inside the picture.
void render_magic_particles(BgraFrame& frame, const EffectParams& p, float s, double t) {
    const std::uint32_t n = magic_particle_count(s, p.amount);
    if (n == 0) return;
    const float W = float(frame.width), H = float(frame.height);
    const Point C =
        p.has_centre ? Point{p.centre_x * W, p.centre_y * H} : Point{0.5f * W, 0.5f * H};
    const Colour3 c = colour_or(p, {{0.35f, 0.8f, 1.0f}});
    const Colour3 core = lighter(c, 0.55f);
    const auto tau = static_cast<float>(t);
    const float M = std::min(W, H);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint64_t key = i ^ p.key;
        float r[10];
        for (int k = 1; k < 10; ++k) r[k] = effect_unit(k, key);
        const float R = (0.08f + 0.4f * r[1]) * M;
        float omega = 0.3f + 0.9f * r[2];
        if (r[7] < 0.5f) omega = -omega;
        const float phi = kTwoPi * r[3];
        const float e = 0.55f + 0.45f * r[4];
        const float beta = kPi * r[5];
        const float rd = (0.004f + 0.006f * r[6]) * H * p.size;
        const float w = 0.5f + 0.5f * std::sin(kTwoPi * r[9] + (2.0f + 4.0f * r[8]) * tau);
        const float cb = std::cos(beta), sb = std::sin(beta);
        // Position at any time u: a point on an ellipse with half axes R and R * e, turned by
        // beta. Being a function of time alone, it also yields the tail without a history.
        auto pos = [&](float u) {
            const float th = omega * u + phi;
            const float A = R * std::cos(th);
            const float B = R * e * std::sin(th);
            return Point{C.x + cb * A - sb * B, C.y + sb * A + cb * B};
        };
        const Point now = pos(tau);
        glow_dot(frame, c, now, 3.0f * rd, 0.5f * s * w);
        glow_dot(frame, core, now, 1.2f * rd, s * w);
        // Six tail dots step back 0.035 s at a time, 0.21 s in total. The last has 0.52 of the
        // head glow's radius and about 0.05 of its intensity; k stops short of 7, where the
        // brightness would reach 0.
        for (int k = 1; k <= 6; ++k) {
            const float fk = float(k);
            glow_dot(frame, c, pos(tau - 0.035f * fk), 3.0f * rd * (1.0f - 0.08f * fk),
                     0.5f * s * w * std::pow(1.0f - fk / 7.0f, 1.5f));
        }
    }
}

}  // namespace tavelin::media::effects
