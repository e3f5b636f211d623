#include <algorithm>
#include <cmath>

#include "effects/renderers.h"
#include "parallel.h"
#include "pixel_math.h"

namespace tavelin::media::effects {

namespace {

template <class PixelFn>
void each_pixel(std::span<std::uint8_t> pixels, PixelFn&& fn) {
    detail::for_each_chunk(pixels.data(), pixels.size(), detail::kColourChunk,
                           [&](std::uint8_t* p, std::size_t n, std::size_t) {
                               for (std::size_t i = 0; i + 4 <= n; i += 4) fn(p + i);
                           });
}

int luma(const std::uint8_t* p) {
    return (29 * p[0] + 150 * p[1] + 77 * p[2]) >> 8;
}

}  // namespace

void render_bw_flash(std::span<std::uint8_t> pixels, float s, double t) {
    const double wave = std::sin(6.0 * t);
    if (!(wave > 0.0)) return;
    const float a = std::min(static_cast<float>(wave) * 1.6f, 1.0f) * s;
    each_pixel(pixels, [a](std::uint8_t* p) {
        const auto L = float(luma(p));
        for (int k = 0; k < 3; ++k) p[k] = detail::to_byte(p[k] + (L - p[k]) * a + 0.5f);
    });
}

void render_posterize(std::span<std::uint8_t> pixels, float s) {
    const float levels = 9.0f - 5.0f * s;
    const float step = 255.0f / (levels - 1.0f);
    const float k = 1.0f + 0.3f * s;
    each_pixel(pixels, [=](std::uint8_t* p) {
        const auto L = float(std::max(luma(p), 1));
        const float q = std::max(std::round(L / step) * step, 0.0f);
        const float ratio = q / L;
        for (int c = 0; c < 3; ++c) p[c] = detail::to_byte(((p[c] - L) * k + L) * ratio);
    });
}

void render_duotone(std::span<std::uint8_t> pixels, const EffectParams& params, float s) {
    float dark[3] = {70.0f, 25.0f, 15.0f};
    float light[3] = {130.0f, 215.0f, 255.0f};
    if (params.has_colour) {
        for (int k = 0; k < 3; ++k) {
            dark[k] = 64.0f * params.colour[k];
            light[k] = 255.0f * params.colour[k];
        }
    }
    each_pixel(pixels, [&](std::uint8_t* p) {
        const float l = float(luma(p)) / 255.0f;
        for (int c = 0; c < 3; ++c) {
            const float target = dark[c] + (light[c] - dark[c]) * l;
            p[c] = detail::to_byte(p[c] + (target - p[c]) * s + 0.5f);
        }
    });
}

}  // namespace tavelin::media::effects
