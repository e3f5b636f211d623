#include <algorithm>
#include <cmath>

#include "effects/renderers.h"
#include "pixel_math.h"
#include "tavelin/media/effect_hash.h"

namespace tavelin::media::effects {

std::uint32_t sparkle_star_count(float s, float amount) {
    return detail::round_to_u32((26.0f * s + 12.0f) * amount);
}

// Stars are drawn one after another on the calling thread: a later star screens over an
// earlier one, so the order is part of the picture.
void render_sparkle(BgraFrame& frame, const EffectParams& p, float s, double t) {
    const std::uint32_t n = sparkle_star_count(s, p.amount);
    const Colour3 colour = colour_or(p, {{0.9f, 0.97f, 1.0f}});
    const float wf = float(frame.width), hf = float(frame.height);
    const auto tf = static_cast<float>(t);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint64_t b = i ^ p.key;
        const float x = effect_unit(1, b) * wf;
        const float v = (effect_unit(3, b) * 0.02f + 0.015f) * tf;
        float q = std::fmod(effect_unit(2, b) - v, 1.0f);
        if (q < 0.0f) q += 1.0f;
        const float y = q * hf;
        const float phase = (2.0f * effect_unit(4, b) + 1.5f) * tf + effect_unit(5, b) * 6.28f;
        const float bright = 0.35f + 0.65f * (0.5f + 0.5f * std::sin(phase));
        const float rad =
            (effect_unit(6, b) * 0.016f + 0.01f) * hf * (0.5f + 0.5f * bright) * p.size;
        const float arm = 4.0f * rad;
        const std::uint32_t x0 = detail::saturate_u32(std::floor(x - arm));
        const std::uint32_t x1 =
            std::min(detail::saturate_u32(std::ceil(x + arm)), frame.width - 1);
        const std::uint32_t y0 = detail::saturate_u32(std::floor(y - arm));
        const std::uint32_t y1 =
            std::min(detail::saturate_u32(std::ceil(y + arm)), frame.height - 1);
        if (x0 > x1 || y0 > y1) continue;
        const float core = std::max(0.18f * rad, 0.6f);
        const float c2 = core * core;
        const float g2 = 0.5f * rad * rad;
        for (std::uint32_t py = y0; py <= y1; ++py) {
            const float dy = float(py) - y;
            const float dy2 = dy * dy;
            const float vfall = std::max(1.0f - std::abs(dy) / arm, 0.0f);
            const float hfall = std::exp(-dy2 / c2);
            std::uint8_t* row = frame.row(py);
            for (std::uint32_t px = x0; px <= x1; ++px) {
                const float dx = float(px) - x;
                const float dx2 = dx * dx;
                const float glow = std::exp(-(dx2 + dy2) / g2);
                const float hray = std::max(1.0f - std::abs(dx) / arm, 0.0f) * hfall;
                const float vray = vfall * std::exp(-dx2 / c2);
                const float a = std::min(0.8f * (hray + vray) + glow, 1.0f) * bright * s;
                if (!(a > 0.004f)) continue;
                std::uint8_t* pix = row + px * 4;
                for (int k = 0; k < 3; ++k) pix[k] = detail::screen_f32(pix[k], colour.c[k] * a);
            }
        }
    }
}

}  // namespace tavelin::media::effects
