#pragma once
// The renderers of the clip effect kinds and the drawing pieces the light effects share. The
// dispatch calls them only on frames of at least 2 x 2 whose bytes are exactly width x height x
// 4, with a strength in (0, 1] and a finite time.
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "parallel.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/frame.h"

namespace tavelin::media::effects {

// Shake, ghost and mirror.
double shake_noise(std::uint64_t key, double t, double frequency);
void render_handheld_shake(BgraFrame& frame, float s, double t);
void render_ghost(BgraFrame& frame, float s, double t);
void render_mirror(BgraFrame& frame);
void render_mirror_four(BgraFrame& frame);

// Relighting and softening.
void render_light_leak(BgraFrame& frame, const EffectParams& p, float s, double t);
void render_neon_glow(BgraFrame& frame, const EffectParams& p, float s);
void render_blur_pulse(BgraFrame& frame, float s, double t);
void render_vhs(BgraFrame& frame, float s, double t);

// Weather.
struct RainLayout {
    std::uint64_t drops = 0;
    std::uint32_t length = 0;     // rows of one streak
    std::uint32_t thickness = 0;  // pixels
};
RainLayout rain_layout(std::uint32_t width, std::uint32_t height, float s, float amount);
void render_rain(BgraFrame& frame, const EffectParams& p, float s, double t);
void render_snow(BgraFrame& frame, const EffectParams& p, float s, double t);

// Torn rows and worn screens.
bool glitch_tick_tears(double t);
void render_glitch(BgraFrame& frame, float s, double t);
void render_chromatic_aberration(BgraFrame& frame, float s);
float old_tv_line_period(std::uint32_t height);
void render_old_tv(BgraFrame& frame, float s, double t);

// Damaged film.
void render_old_film(BgraFrame& frame, float s, double t);
// The burn's light weights (blue, green, red) at burn amount a.
std::array<float, 3> film_burn_weights(const EffectParams& p, float a);
void render_film_burn(BgraFrame& frame, const EffectParams& p, float s, double t);

// Whole-picture moves; shake and heartbeat replace the frame with a resampled window.
void render_steady_shake(BgraFrame& frame, float s, double t);
void render_heartbeat(BgraFrame& frame, float s, double t);
void render_zoom_blur(BgraFrame& frame, float s);

// Recolouring from each pixel alone: bytes only, whole pixels of each 4096-byte chunk.
void render_bw_flash(std::span<std::uint8_t> pixels, float s, double t);
void render_posterize(std::span<std::uint8_t> pixels, float s);
void render_duotone(std::span<std::uint8_t> pixels, const EffectParams& p, float s);

std::uint32_t sparkle_star_count(float s, float amount);
void render_sparkle(BgraFrame& frame, const EffectParams& p, float s, double t);

// Light primitives. Colours are blue, green, red fractions; positions are pixels with pixel
// (i, j) at (i, j).
struct Colour3 {
    float c[3];
};
struct Point {
    float x, y;
};
Colour3 lighter(const Colour3& c, float k);
Colour3 colour_or(const EffectParams& p, Colour3 fallback);
void glow_dot(BgraFrame& frame, const Colour3& c, Point centre, float r, float intensity);
void dotted_line(BgraFrame& frame, const Colour3& c, Point a, Point b, float r, float intensity,
                 float step);
void screen_tint_frame(BgraFrame& frame, const Colour3& c, float amount);

// A coarse intensity grid, row after row, all 0 at the start.
struct Field {
    std::uint32_t gw = 0, gh = 0;
    std::vector<float> cells;
};
std::pair<std::uint32_t, std::uint32_t> field_grid_size(std::uint32_t width, std::uint32_t height);
Field make_field(std::uint32_t width, std::uint32_t height);
float sample_field(const Field& f, float u, float v);

// Fills the field one grid row a job: fn(j, row of gw cells).
template <class RowFn>
void fill_field(Field& f, RowFn&& fn) {
    detail::for_each_index(
        f.gh, [&](std::size_t j) { fn(static_cast<std::uint32_t>(j), f.cells.data() + j * f.gw); });
}

// Calls fn(pixel, field sample) for every pixel, one frame row a job; column x of row y samples
// at (x / W, y / H).
template <class PixelFn>
void composite_field(BgraFrame& frame, const Field& f, PixelFn&& fn) {
    const float W = float(frame.width), H = float(frame.height);
    detail::each_row(frame, [&](std::uint8_t* p, std::uint32_t y) {
        const float v = float(y) / H;
        for (std::uint32_t x = 0; x < frame.width; ++x, p += 4)
            fn(p, sample_field(f, float(x) / W, v));
    });
}

// Ring and smoke.
float value_noise(float x, float y, std::uint64_t key);
float energy_ring_pulse(double t);
void render_energy_ring(BgraFrame& frame, const EffectParams& p, float s, double t);
void render_smoke(BgraFrame& frame, const EffectParams& p, float s, double t);

// Particles.
void render_electric_sparks(BgraFrame& frame, const EffectParams& p, float s, double t);
void embers_bottom_glow(BgraFrame& frame, const Colour3& c, float s);
void render_embers(BgraFrame& frame, const EffectParams& p, float s, double t);
std::uint32_t magic_particle_count(float s, float amount);
void render_magic_particles(BgraFrame& frame, const EffectParams& p, float s, double t);

// Lightning.
struct Strike {
    bool visible = false;  // within 0.45 s of a strike
    float flash = 0.0f;
    std::uint64_t index = 0;
};
Strike lightning_strike(double t);
std::vector<Point> bolt_path(int levels, std::uint64_t hash, Point a, Point b);
void draw_bolt(BgraFrame& frame, const std::vector<Point>& path, const Colour3& c, float core,
               float glow, float amount);
void render_lightning(BgraFrame& frame, const EffectParams& p, float s, double t);

}  // namespace tavelin::media::effects
