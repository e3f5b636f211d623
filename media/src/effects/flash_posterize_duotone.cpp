/*
 * Recolours pixels by tables instead of by position: the flash to grey, the posterize and the
 * duotone each put their formula into a PairTable indexed by luma and old byte, and apply_pairs
 * runs the pixels through it. The table is built anew on each call because the formulas depend on
 * strength, time or colour.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/renderers.h"
#include "parallel.h"
#include "pixel_math.h"

namespace tavelin::media::effects {

namespace {

// The weights add up to 256, so the result stays within 0 to 255 and is a valid table row.
int luma(const std::uint8_t* p) {
    return (29 * p[0] + 150 * p[1] + 77 * p[2]) >> 8;
}

// A colour byte's new value from its luma and itself, per channel: the per-pixel formula is
// worked out once for every pair, so a pixel costs its luma and three lookups.
struct PairTable {
    // Must stay declared before v, whose initialiser reads it to set the size.
    int channels;
    std::vector<std::uint8_t> v = std::vector<std::uint8_t>(std::size_t(channels) * 256 * 256);
    std::uint8_t* channel(int c, int l) {
        // With a single channel, c is ignored, so apply_pairs can ask for three tables and get the
        // same one three times.
        return v.data() + ((channels == 1 ? 0 : c) * 256 + l) * 256;
    }
};

// channels is 1 when the formula is the same for blue, green and red.
template <class Fn>
PairTable pair_table(int channels, Fn&& fn) {
    PairTable t{channels};
    for (int c = 0; c < channels; ++c) {
        for (int l = 0; l < 256; ++l) {
            std::uint8_t* row = t.channel(c, l);
            for (int v = 0; v < 256; ++v) row[v] = fn(c, l, v);
        }
    }
    return t;
}

void apply_pairs(std::span<std::uint8_t> pixels, PairTable& t) {
    const std::uint8_t* tables[3] = {t.channel(0, 0), t.channel(1, 0), t.channel(2, 0)};
    detail::for_each_chunk(pixels.data(), pixels.size(), detail::kColourChunk,
                           [&](std::uint8_t* p, std::size_t n, std::size_t) {
                               for (std::size_t i = 0; i + 4 <= n; i += 4) {
                                   // The row has to be taken before the first write, since luma
                                   // needs the old blue, green and red. Alpha is left alone.
                                   const int row = luma(p + i) * 256;
                                   p[i] = tables[0][row + p[i]];
                                   p[i + 1] = tables[1][row + p[i + 1]];
                                   p[i + 2] = tables[2][row + p[i + 2]];
                               }
                           });
}

}  // namespace

void render_bw_flash(std::span<std::uint8_t> pixels, float s, double t) {
    const double wave = std::sin(6.0 * t);
    if (!(wave > 0.0)) return;
    // The factor 1.6 flattens the top of the wave: from 0.625 up the flash is at full strength s.
    const float a = std::min(static_cast<float>(wave) * 1.6f, 1.0f) * s;
    PairTable table = pair_table(1, [a](int, int l, int v) {
        const auto L = float(l), c = float(v);
        return detail::to_byte(c + (L - c) * a + 0.5f);
    });
    apply_pairs(pixels, table);
}

void render_posterize(std::span<std::uint8_t> pixels, float s) {
    const float levels = 9.0f - 5.0f * s;
    // At s = 1 there are 4 levels and step is 85; a luma of 100 rounds to 85, so its ratio is
    // 0.85.
    const float step = 255.0f / (levels - 1.0f);
    const float k = 1.0f + 0.3f * s;
    float ratio[256];
    for (int l = 0; l < 256; ++l) {
        // Black counts as luma 1 to avoid dividing by zero.
        const auto L = float(std::max(l, 1));
        ratio[l] = std::max(std::round(L / step) * step, 0.0f) / L;
    }
    PairTable table = pair_table(1, [&](int, int l, int v) {
        const auto L = float(std::max(l, 1));
        return detail::to_byte(((float(v) - L) * k + L) * ratio[l]);
    });
    apply_pairs(pixels, table);
}

void render_duotone(std::span<std::uint8_t> pixels, const EffectParams& params, float s) {
    // Both ends are in blue, green, red order; luma 0 maps to dark and luma 255 to light.
    float dark[3] = {70.0f, 25.0f, 15.0f};
    float light[3] = {130.0f, 215.0f, 255.0f};
    if (params.has_colour) {
        for (int k = 0; k < 3; ++k) {
            dark[k] = 64.0f * params.colour[k];
            light[k] = 255.0f * params.colour[k];
        }
    }
    PairTable table = pair_table(3, [&](int c, int luma_value, int v) {
        const float l = float(luma_value) / 255.0f;
        const float target = dark[c] + (light[c] - dark[c]) * l;
        const auto x = float(v);
        return detail::to_byte(x + (target - x) * s + 0.5f);
    });
    apply_pairs(pixels, table);
}

}  // namespace tavelin::media::effects
