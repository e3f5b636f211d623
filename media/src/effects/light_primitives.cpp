/*
 * Shared building blocks for drawing light: colour helpers, a soft dot, a line made of such dots,
 * a tint over the whole frame, and a coarse grid of values to be read back smoothly. dotted_line
 * draws through glow_dot, which does the clipping for both. A grid is made by make_field at the
 * size from field_grid_size, filled by the caller and read by sample_field.
 */
#include <algorithm>
#include <cmath>

#include "effects/renderers.h"
#include "parallel.h"
#include "pixel_math.h"

namespace tavelin::media::effects {

Colour3 lighter(const Colour3& c, float k) {
    Colour3 out;
    // Moves each channel the fraction k of the way to 1: 0.2 with k = 0.5 becomes 0.6, and k = 1
    // gives white.
    for (int i = 0; i < 3; ++i) out.c[i] = c.c[i] + (1.0f - c.c[i]) * k;
    return out;
}

Colour3 colour_or(const EffectParams& p, Colour3 fallback) {
    if (!p.has_colour) return fallback;
    return {{p.colour[0], p.colour[1], p.colour[2]}};
}

void glow_dot(BgraFrame& frame, const Colour3& c, Point centre, float r, float intensity) {
    const float x = centre.x, y = centre.y;
    const float W = float(frame.width), H = float(frame.height);
    // Written as negated comparisons so that a NaN radius or intensity also draws nothing.
    if (!(r > 0.3f) || !(intensity > 0.003f)) return;
    if (x + r < 0.0f || y + r < 0.0f || x - r > W || y - r > H) return;
    // The box is cut to the frame here, so the loops below need no bounds test per pixel.
    const std::int64_t x0 = std::max<std::int64_t>(detail::saturate_i64(std::floor(x - r)), 0);
    const std::int64_t x1 = std::min<std::int64_t>(detail::saturate_i64(std::ceil(x + r)),
                                                   std::int64_t(frame.width) - 1);
    const std::int64_t y0 = std::max<std::int64_t>(detail::saturate_i64(std::floor(y - r)), 0);
    const std::int64_t y1 = std::min<std::int64_t>(detail::saturate_i64(std::ceil(y + r)),
                                                   std::int64_t(frame.height) - 1);
    if (x0 > x1 || y0 > y1) return;
    const float r2 = r * r;
    for (std::int64_t j = y0; j <= y1; ++j) {
        const float dy = float(j) - y;
        std::uint8_t* row = frame.row(static_cast<std::uint32_t>(j));
        for (std::int64_t i = x0; i <= x1; ++i) {
            const float dx = float(i) - x;
            const float d2 = dx * dx + dy * dy;
            if (!(d2 < r2)) continue;
            const float q = 1.0f - d2 / r2;
            // Full intensity at the centre, none at the rim: where d2 is half of r2, a quarter is
            // left.
            const float f = q * q * intensity;
            std::uint8_t* p = row + i * 4;
            for (int k = 0; k < 3; ++k) p[k] = detail::screen_f32(p[k], c.c[k] * f);
        }
    }
}

void dotted_line(BgraFrame& frame, const Colour3& c, Point a, Point b, float r, float intensity,
                 float step) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    std::uint32_t n = detail::saturate_u32(std::ceil(std::sqrt(dx * dx + dy * dy) / step));
    // A capped dot count keeps one long, fast segment from stalling a frame.
    n = n == 0 ? 1 : std::min<std::uint32_t>(n, 400);
    for (std::uint32_t k = 0; k <= n; ++k) {
        const float f = float(k) / float(n);
        glow_dot(frame, c, {a.x + dx * f, a.y + dy * f}, r, intensity);
    }
}

void screen_tint_frame(BgraFrame& frame, const Colour3& c, float amount) {
    float w[3];
    for (int k = 0; k < 3; ++k) w[k] = detail::unit(c.c[k] * amount);
    detail::for_each_chunk(frame.data.data(), frame.data.size(), detail::kColourChunk,
                           [&](std::uint8_t* p, std::size_t n, std::size_t) {
                               for (std::size_t i = 0; i + 4 <= n; i += 4) {
                                   for (int k = 0; k < 3; ++k) {
                                       p[i + k] = detail::screen_f32(p[i + k], w[k]);
                                   }
                               }
                           });
}

std::pair<std::uint32_t, std::uint32_t> field_grid_size(std::uint32_t width, std::uint32_t height) {
    // About a quarter of the width, but not below 96 unless the frame itself is narrower. A frame
    // of 1920 by 1080 gets 480 by 270 cells.
    std::uint32_t gw = width / 4 >= 97 ? width / 4 : 96;
    gw = std::max<std::uint32_t>(std::min(gw, width), 2);
    const std::uint64_t gh = width == 0 ? 0 : std::uint64_t(height) * gw / width;
    // Both sides are at least 2, even for an empty frame, so sample_field has two cells to blend
    // between.
    return {gw, static_cast<std::uint32_t>(std::max<std::uint64_t>(gh, 2))};
}

Field make_field(std::uint32_t width, std::uint32_t height) {
    Field f;
    std::tie(f.gw, f.gh) = field_grid_size(width, height);
    f.cells.assign(std::size_t(f.gw) * f.gh, 0.0f);
    return f;
}

// Blends the four cells around the point. u and v run from 0 at the first cell to 1 at the last
// and are held there: with gw = 5, u = 0.6 gives fx = 2.4, so 0.6 of cell 2 and 0.4 of cell 3.
float sample_field(const Field& f, float u, float v) {
    const float mx = float(f.gw - 1), my = float(f.gh - 1);
    const float fx = std::clamp(u * mx, 0.0f, mx);
    const float fy = std::clamp(v * my, 0.0f, my);
    const auto x0 = static_cast<std::uint32_t>(fx);
    const auto y0 = static_cast<std::uint32_t>(fy);
    // On the last column or row the neighbour is the cell itself, which keeps the read inside the
    // grid.
    const std::uint32_t x1 = std::min(x0 + 1, f.gw - 1);
    const std::uint32_t y1 = std::min(y0 + 1, f.gh - 1);
    const float tx = fx - float(x0), ty = fy - float(y0);
    const float* r0 = f.cells.data() + std::size_t(y0) * f.gw;
    const float* r1 = f.cells.data() + std::size_t(y1) * f.gw;
    const float top = r0[x0] * (1.0f - tx) + r0[x1] * tx;
    const float bottom = r1[x0] * (1.0f - tx) + r1[x1] * tx;
    return bottom * ty + top * (1.0f - ty);
}

}  // namespace tavelin::media::effects
