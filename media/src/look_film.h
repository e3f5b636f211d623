/*
 * Gives a colour the look of film stock, working from its luma. emulate picks the preset for one
 * colour and emulate_block does so for arrays of colours; both hand over to colour_film or
 * black_and_white, which share tone_curve. colour_film also asks skin_weight how much of the
 * shadow tint to hold back. Both mix their result with the input by strength, expected in 0..1,
 * and end clamped to 0..1. The two preset switches must be kept in step.
 */
#pragma once
// The four film looks: a film tone curve on luma, tinted shadows and highlights that spare
// skin, and a density step that darkens saturated colours. Inline, so the look kernel runs
// them over its blocks with the preset chosen once per block, not called for each pixel.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "pixel_math.h"
#include "tavelin/core/records/look.h"
#include "tavelin/media/look.h"

namespace tavelin::media::film {

// The constants below fill these fields by position, so reordering or inserting one shifts every
// value after it.
struct FilmConstants {
    float toe, bend, pivot, knee, span, protect;
    float shadow_r, shadow_g, shadow_b;
    float high_r, high_g, high_b;
    float density;
};

inline constexpr FilmConstants kWarmPrint{0.025f, 0.14f,  0.45f,  0.82f,  0.18f,  0.85f, -0.035f,
                                          0.015f, 0.055f, 0.045f, 0.012f, -0.04f, 0.35f};
// The negative bend flattens the middle tones where the other two steepen them, and the zero high
// values leave highlights untinted.
inline constexpr FilmConstants kSoftFilm{0.035f, -0.06f, 0.5f, 0.78f, 0.22f, 0.85f, -0.015f,
                                         0.008f, 0.022f, 0.0f, 0.0f,  0.0f,  0.3f};
inline constexpr FilmConstants kTealOrange{0.02f,  0.16f,  0.45f,  0.82f, 0.18f,  0.9f, -0.065f,
                                           0.025f, 0.075f, 0.065f, 0.02f, -0.06f, 0.35f};

// Three steps: toe lifts the blacks, bend turns the curve around pivot, which itself stays put,
// and levels above knee are pressed down. With the warm print values black ends at about 0.016 and
// white at about 0.976.
inline float tone_curve(float y, float toe, float bend, float pivot, float knee, float span) {
    const float inv = 1.0f - y;
    const float t1 = y + toe * (inv * inv * inv);
    const float t2 = t1 + bend * (t1 - pivot) * (1.0f - 2.0f * std::fabs(t1 - pivot));
    const float over = std::max(t2 - knee, 0.0f);
    return t2 - 0.1f * (over * over) / span;
}

inline float skin_weight(float r, float g, float b) {
    const float cb = -0.1146f * r - 0.3854f * g + 0.5f * b;
    const float cr = 0.5f * r - 0.4542f * g - 0.0458f * b;
    // Turns the chroma plane by 35 degrees, so that u runs along the skin direction and v across
    // it. A grey has no chroma, so its u is 0 and it gets no weight.
    const float u = 0.8192f * cr - 0.5736f * cb;
    const float v = 0.5736f * cr + 0.8192f * cb;
    if (!(u > 0.015f && b < r)) return 0.0f;
    // Despite its name this depends on strength of colour: it is 1 up to u = 0.28 and falls to 0
    // at 0.43, so vivid reds and oranges are not taken for skin.
    const float hue = 1.0f - std::min(std::max(u - 0.28f, 0.0f) / 0.15f, 1.0f);
    const float chroma = std::clamp(u / 0.05f, 0.0f, 1.0f);
    // Falls off with the distance from the skin direction and reaches 0 at |v| = 0.45 u. The
    // colour 0.8, 0.6, 0.5 has u = 0.128 and v close to 0, so its total weight is almost 1.
    const float cone = std::max(1.0f - std::fabs(v) / std::max(0.45f * u, 0.000001f), 0.0f);
    return detail::unit(hue * chroma * cone);
}

inline __attribute__((always_inline)) Rgb colour_film(Rgb in, const FilmConstants& k, bool soften,
                                                      float s) {
    using detail::unit;
    const float y = 0.2126f * in.r + 0.7152f * in.g + 0.0722f * in.b;
    const float skin = skin_weight(in.r, in.g, in.b);
    const float t3 = tone_curve(y, k.toe, k.bend, k.pivot, k.knee, k.span);
    // One factor for all three channels moves luma to the curve's value and keeps their
    // proportions. The floor avoids dividing by zero for black, which then gets only the tints.
    const float q = t3 / std::max(y, 0.0001f);
    const float shade = 1.0f - t3;
    // With protect at 0.85, full skin keeps 15 percent of the shadow tint; the highlight tint is
    // not held back.
    const float w = (1.0f - k.protect * skin) * (shade * shade);
    const float h = t3 * t3;
    float r = q * in.r + k.shadow_r * w + k.high_r * h;
    float g = q * in.g + k.shadow_g * w + k.high_g * h;
    float b = q * in.b + k.shadow_b * w + k.high_b * h;
    if (soften) {
        const float y2 = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        r = y2 + 0.9f * (r - y2);
        g = y2 + 0.9f * (g - y2);
        b = y2 + 0.9f * (b - y2);
    }
    // fmax and fmin pass over a value that is not a number.
    const float d = std::fmax(std::fmax(r, g), b) - std::fmin(std::fmin(r, g), b);
    // Darkens by the spread between the channels, less so in bright tones: density 0.35, d = 0.4
    // and t3 = 0.5 give 1 - 0.14 * 0.75 = 0.895. A grey has no spread and is not darkened.
    const float f = 1.0f - k.density * d * (1.0f - 0.5f * t3);
    const float r3 = unit(r * f);
    const float g3 = unit(g * f);
    const float b3 = unit(b * f);
    return {unit(s * r3 + (1.0f - s) * in.r), unit(s * g3 + (1.0f - s) * in.g),
            unit(s * b3 + (1.0f - s) * in.b)};
}

inline __attribute__((always_inline)) Rgb black_and_white(Rgb in, float s) {
    const float m = 0.25f * in.r + 0.65f * in.g + 0.1f * in.b;
    const float t3 = tone_curve(m, 0.03f, 0.22f, 0.45f, 0.82f, 0.18f);
    const float y = 0.2126f * in.r + 0.7152f * in.g + 0.0722f * in.b;
    // Mixes with the input's luma, not its colour, so the result is grey even at strength 0.
    const float v = detail::unit(s * t3 + (1.0f - s) * y);
    return {v, v, v};
}

inline __attribute__((always_inline)) Rgb emulate(Rgb in, core::FilmLookPreset preset,
                                                  float strength) {
    switch (preset) {
        case core::FilmLookPreset::WarmPrint:
            return colour_film(in, kWarmPrint, false, strength);
        case core::FilmLookPreset::SoftFilm:
            return colour_film(in, kSoftFilm, true, strength);
        case core::FilmLookPreset::TealOrange:
            return colour_film(in, kTealOrange, false, strength);
        case core::FilmLookPreset::ClassicBw:
            return black_and_white(in, strength);
    }
    return in;
}

// The emulation over a block of separated colour arrays, the preset's branch taken once.
template <std::size_t N>
inline __attribute__((always_inline)) void emulate_block(float* R, float* G, float* B,
                                                         core::FilmLookPreset preset, float s) {
    auto each = [&](auto one) {
        for (std::size_t j = 0; j < N; ++j) {
            const Rgb out = one(Rgb{R[j], G[j], B[j]});
            R[j] = out.r;
            G[j] = out.g;
            B[j] = out.b;
        }
    };
    switch (preset) {
        case core::FilmLookPreset::WarmPrint:
            each([&](Rgb in) { return colour_film(in, kWarmPrint, false, s); });
            return;
        case core::FilmLookPreset::SoftFilm:
            each([&](Rgb in) { return colour_film(in, kSoftFilm, true, s); });
            return;
        case core::FilmLookPreset::TealOrange:
            each([&](Rgb in) { return colour_film(in, kTealOrange, false, s); });
            return;
        case core::FilmLookPreset::ClassicBw:
            each([&](Rgb in) { return black_and_white(in, s); });
            return;
    }
}

}  // namespace tavelin::media::film
