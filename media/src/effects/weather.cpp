#include <algorithm>
#include <cmath>

#include "effects/renderers.h"
#include "pixel_math.h"
#include "tavelin/media/effect_hash.h"
#include "tavelin/media/frame_ops.h"

namespace tavelin::media::effects {

namespace {

constexpr float kDegree = 0.017453292f;

// The remainder in [0, m).
float rem_e(float a, float m) {
    const float r = std::fmod(a, m);
    return r < 0.0f ? r + m : r;
}

void screen_pixel(std::uint8_t* p, const float l[3]) {
    for (int k = 0; k < 3; ++k) p[k] = detail::screen_f32(p[k], l[k]);
}

}  // namespace

RainLayout rain_layout(std::uint32_t width, std::uint32_t height, float s, float amount) {
    RainLayout r;
    r.drops = detail::saturate_u64((s * 140.0f + 60.0f) * amount);
    r.thickness = detail::saturate_u32(std::max(float(width) / 900.0f, 1.0f));
    r.length = detail::saturate_u32(std::ceil(float(height) * 0.06f));
    return r;
}

void render_rain(BgraFrame& frame, const EffectParams& p, float s, double t) {
    fade_black(frame.data, 0.12f * s);
    const RainLayout layout = rain_layout(frame.width, frame.height, s, p.amount);
    if (layout.drops == 0 || layout.length == 0 || layout.thickness == 0) return;
    const float sl = p.has_angle ? std::tan(p.angle * kDegree) : 0.12f;
    float colour[3] = {1.0f, 0.95f, 0.9f};
    if (p.has_colour) std::copy(p.colour, p.colour + 3, colour);
    const float wf = float(frame.width), hf = float(frame.height);
    const auto tf = static_cast<float>(t);
    const auto L = float(layout.length);
    for (std::uint64_t i = 0; i < layout.drops; ++i) {
        const std::uint64_t k = i ^ p.key;
        const float v = (effect_unit(11, k) * 0.6f + 1.4f) * tf;
        const float y = (rem_e(effect_unit(12, k) + v, 1.2f) - 0.1f) * hf;
        const float xh = rem_e(v * sl * hf / wf + effect_unit(13, k), 1.0f) * wf;
        const float bd = effect_unit(14, k) * 0.2f + 0.25f;
        for (std::uint32_t j = 0; j < layout.length; ++j) {
            const float yy = y - float(j);
            if (!(yy >= 0.0f && yy < hf)) continue;
            const std::int64_t xs = detail::saturate_i64(xh - sl * float(j));
            const float a = (1.0f - float(j) / L) * bd * s;
            float l[3];
            for (int c = 0; c < 3; ++c) l[c] = detail::unit(colour[c] * a);
            const auto r = static_cast<std::uint32_t>(yy);
            for (std::uint32_t m = 0; m < layout.thickness; ++m) {
                const std::int64_t c = xs + m;
                if (c >= 0 && c < std::int64_t(frame.width)) screen_pixel(frame.row(r) + c * 4, l);
            }
        }
    }
}

void render_snow(BgraFrame& frame, const EffectParams& p, float s, double t) {
    const std::uint64_t n = detail::saturate_u64((s * 110.0f + 50.0f) * p.amount);
    if (n == 0) return;
    const float sl = p.has_angle ? std::tan(p.angle * kDegree) : 0.0f;
    const float wf = float(frame.width), hf = float(frame.height);
    const auto tf = static_cast<float>(t);
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t k = i ^ p.key;
        const float r = (effect_unit(21, k) * 0.005f + 0.002f) * hf * p.size;
        const float v = (effect_unit(22, k) * 0.1f + 0.05f) * tf;
        const float y = (rem_e(effect_unit(23, k) + v, 1.1f) - 0.05f) * hf;
        const float dr = p.has_angle ? v * sl * hf : 0.0f;
        const float sw = std::sin(effect_unit(26, k) * 6.28f + (effect_unit(25, k) + 0.6f) * tf);
        const float x = rem_e(sw * hf * 0.02f + effect_unit(24, k) * wf + dr, wf);
        const std::uint32_t x0 = detail::saturate_u32(std::floor(x - r));
        const std::uint32_t x1 = std::min(detail::saturate_u32(std::ceil(x + r)), frame.width - 1);
        const std::uint32_t y0 = detail::saturate_u32(std::floor(y - r));
        const std::uint32_t y1 = std::min(detail::saturate_u32(std::ceil(y + r)), frame.height - 1);
        if (x0 > x1 || y0 > y1) continue;
        for (std::uint32_t py = y0; py <= y1; ++py) {
            std::uint8_t* row = frame.row(py);
            const float dy = float(py) - y;
            for (std::uint32_t px = x0; px <= x1; ++px) {
                const float dx = float(px) - x;
                const float f = detail::unit(1.0f - std::sqrt(dx * dx + dy * dy) / r);
                const float a = std::sqrt(f) * 0.9f * s;
                if (!(a > 0.0f)) continue;
                const float l[3] = {std::min(a, 1.0f), std::min(a, 1.0f), std::min(a, 1.0f)};
                screen_pixel(row + px * 4, l);
            }
        }
    }
}

}  // namespace tavelin::media::effects
