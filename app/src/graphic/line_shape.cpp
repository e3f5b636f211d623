/*
 * Paints straight or bent strokes into a BGRA canvas and keeps no state between calls. A shape's
 * two ends are turned from frame fractions into pixels, the quadratic curve between them is
 * flattened into 96 chords, and the chords are walked by arc length so that the stroke can stop
 * part way or leave gaps. Each painted chord and each wing of the arrow head goes through the same
 * segment painter, which crops to the canvas.
 */
#include "graphic/line_shape.h"

#include <algorithm>
#include <cmath>

namespace tavelin::app {

std::vector<CurvePoint> sample_quadratic_curve(CurvePoint s, CurvePoint c, CurvePoint e, int n) {
    std::vector<CurvePoint> out;
    if (n < 1) n = 1;
    out.reserve(std::size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const float t = float(i) / float(n), u = 1.0f - t;
        out.push_back({u * u * s.x + 2 * u * t * c.x + t * t * e.x,
                       u * u * s.y + 2 * u * t * c.y + t * t * e.y});
    }
    return out;
}

void draw_thick_segment(std::span<std::uint8_t> canvas, std::size_t canvas_length, std::uint32_t W,
                        std::uint32_t H, std::array<std::uint8_t, 3> bgr, float x0, float y0,
                        float x1, float y1, float thickness, float opacity) {
    canvas = canvas.first(std::min(canvas.size(), canvas_length));
    if (W == 0 || H == 0 || canvas.size() < std::size_t(W) * H * 4) return;
    // A NaN would pass through the clamps below, and turning it into a byte is undefined.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) ||
        !std::isfinite(thickness) || !std::isfinite(opacity))
        return;
    const float r = thickness / 2;
    // The box is a pixel wider than the radius to hold the soft edge, and c1 is exclusive: x from
    // 10 to 20 at thickness 4 gives columns 7 to 22.
    const double c0 = std::max(0.0, std::trunc(double(std::min(x0, x1)) - r - 1));
    const double c1 = std::min(double(W), std::trunc(double(std::max(x0, x1)) + r + 1));
    const double r0 = std::max(0.0, std::trunc(double(std::min(y0, y1)) - r - 1));
    const double r1 = std::min(double(H), std::trunc(double(std::max(y0, y1)) + r + 1));
    if (!(c1 > c0) || !(r1 > r0)) return;
    const float vx = x1 - x0, vy = y1 - y0;
    // The floor keeps the division finite when both ends coincide; the stroke is then a round dot.
    const float len2 = std::max(vx * vx + vy * vy, 0.000001f);
    const float reach2 = (r + 0.5f) * (r + 0.5f);
    for (auto j = std::int64_t(r0); j < std::int64_t(r1); ++j) {
        std::uint8_t* row = canvas.data() + std::size_t(j) * W * 4;
        const float py = float(j) + 0.5f;
        for (auto i = std::int64_t(c0); i < std::int64_t(c1); ++i) {
            const float px = float(i) + 0.5f;
            // s marks the segment's point nearest the pixel; clamping it is what rounds the ends.
            const float s = std::clamp(((px - x0) * vx + (py - y0) * vy) / len2, 0.0f, 1.0f);
            const float qx = x0 + s * vx, qy = y0 + s * vy;
            // Most of the box lies off the stroke: passed over before the square root.
            const float ex = px - qx, ey = py - qy;
            if (ex * ex + ey * ey >= reach2) continue;
            // Coverage fades over one pixel: with r = 2, a distance of 1.5 gives 1, 2 gives 0.5
            // and 2.5 gives 0.
            const float k = std::clamp(r + 0.5f - std::hypot(ex, ey), 0.0f, 1.0f);
            if (!(k > 0)) continue;
            const float a = k * opacity;
            std::uint8_t* p = row + std::size_t(i) * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(
                    std::clamp(std::round(p[c] * (1 - a) + a * bgr[std::size_t(c)]), 0.0f, 255.0f));
            // Alpha closes the same share of its gap to 255, so paint on a clear canvas comes out
            // premultiplied.
            p[3] = std::uint8_t(
                std::clamp(std::round(255.0f - (255.0f - p[3]) * (1 - a)), 0.0f, 255.0f));
        }
    }
}

void draw_line_shape(std::span<std::uint8_t> canvas, std::size_t canvas_length, std::uint32_t W,
                     std::uint32_t H, const TitleLayer& layer, const core::LineShape& line,
                     std::array<std::uint8_t, 3> bgr) {
    const float fW = float(W), fH = float(H);
    const CurvePoint S{layer.x * fW, layer.y * fH};
    const CurvePoint E{(layer.x + line.dx) * fW, (layer.y + line.dy) * fH};
    if (!std::isfinite(S.x) || !std::isfinite(S.y) || !std::isfinite(E.x) || !std::isfinite(E.y) ||
        !std::isfinite(line.bend) || !std::isfinite(layer.accent_reveal) ||
        !std::isfinite(layer.opacity))
        return;
    if (!(std::hypot(E.x - S.x, E.y - S.y) >= 1.0f)) return;
    // The control point lies off the chord's middle by bend × chord length, and the curve's middle
    // by half that: 100 px with bend 0.2 bulges 10 px.
    const CurvePoint C{(S.x + E.x) / 2 - (E.y - S.y) * line.bend,
                       (S.y + E.y) / 2 + (E.x - S.x) * line.bend};
    const auto P = sample_quadratic_curve(S, C, E, 96);
    const float w = std::max(2.0f, 0.006f * std::min(fW, fH));
    float L = 0;
    for (int i = 0; i < 96; ++i) L += std::hypot(P[i + 1].x - P[i].x, P[i + 1].y - P[i].y);
    const float D = std::clamp(layer.accent_reveal, 0.0f, 1.0f) * L;
    float g = 0;
    for (int i = 0; i < 96 && g < D; ++i) {
        const float s = std::hypot(P[i + 1].x - P[i].x, P[i + 1].y - P[i].y);
        // Dashes and gaps are 4 × w long each, judged where a chord starts, so they switch only
        // between chords.
        const bool skipped = line.dashed && (long long)(std::floor(g / (4 * w))) % 2 != 0;
        if (!skipped && s > 0) {
            // The last chord is cut where the revealed length ends: D = 25, g = 20 and s = 10
            // paint half of it.
            const float f = std::min(1.0f, (D - g) / s);
            draw_thick_segment(canvas, canvas_length, W, H, bgr, P[i].x, P[i].y,
                               P[i].x + (P[i + 1].x - P[i].x) * f,
                               P[i].y + (P[i + 1].y - P[i].y) * f, w, layer.opacity);
        }
        g += s;
    }
    if (layer.accent_reveal >= 0.98f && line.head) {
        float ux = P[96].x - P[90].x, uy = P[96].y - P[90].y;
        const float ul = std::max(std::hypot(ux, uy), 0.001f);
        ux /= ul, uy /= ul;
        // The wings start 5 × w behind the tip and 3 × w to either side.
        const float h = 5 * w;
        const float bx = P[96].x - h * ux, by = P[96].y - h * uy;
        const float nx = 0.6f * h * -uy, ny = 0.6f * h * ux;
        draw_thick_segment(canvas, canvas_length, W, H, bgr, bx - nx, by - ny, P[96].x, P[96].y, w,
                           layer.opacity);
        draw_thick_segment(canvas, canvas_length, W, H, bgr, bx + nx, by + ny, P[96].x, P[96].y, w,
                           layer.opacity);
    }
}

}  // namespace tavelin::app
