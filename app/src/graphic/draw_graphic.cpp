/*
 * Draws one graphic layer in three stages. The shape is built as a Cairo path on its own small
 * ARGB surface, the surface is then changed by words or by the entrance's reveal, and last it is
 * composited onto the frame with the layer's scale and opacity. A line and a closed shape take
 * separate branches, but both fill the same placement record of surface, size, pivot and angle,
 * which the later stages rely on. The measured path length is what turns the layer's draw progress
 * into a partly drawn outline. An unusable size, value or surface ends the call early with the
 * frame untouched.
 */
#include "graphic/draw_graphic.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "graphic/surface_composite.h"
#include "text/draw_text.h"
#include "text/text_renderer.h"

namespace tavelin::app {

namespace {

// Lets a unique_ptr own a Cairo surface, so each early return in the drawing code still releases
// it.
struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Bytes become Cairo's 0 to 1 range, so 255 gives 1.0. The alpha goes in separately because Cairo
// does the premultiplying itself.
void set_colour(cairo_t* cr, std::string_view text, double alpha = 1.0) {
    const core::Rgb c = core::parse_hex_color(text);
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// Expects s within 0 to 1 and does not clamp, so callers clamp first. A quarter of the way gives
// 0.0625 * 2.5 = 0.156, a slow start that is matched by a slow end.
float smoothstep(float s) {
    return s * s * (3 - 2 * s);
}

// The clamp comes before the cast because converting a float outside the byte's range is
// undefined.
std::uint8_t round_byte(float v) {
    return std::uint8_t(std::clamp(std::round(v), 0.0f, 255.0f));
}

// The straight pieces of a sampled curve between two arc lengths, as a path.
void curve_part(cairo_t* cr, const std::vector<CurvePoint>& P, float a, float e) {
    // s0 is the arc length at the start of the current piece. With points at 0, 10 and 20 along a
    // straight line, a = 5 and e = 15, the path moves to 5, runs to 10, then ends at 15.
    float s0 = 0;
    bool started = false;
    for (std::size_t i = 0; i + 1 < P.size(); ++i) {
        const float len = std::hypot(P[i + 1].x - P[i].x, P[i + 1].y - P[i].y);
        const float s1 = s0 + len;
        if (s1 > a && s0 < e) {
            auto at = [&](float f) {
                return CurvePoint{P[i].x + (P[i + 1].x - P[i].x) * f,
                                  P[i].y + (P[i + 1].y - P[i].y) * f};
            };
            if (!started) {
                // Only the first overlapping piece needs a move, and later ones continue from the
                // current point. Two equal sample points give a zero length, and the test keeps
                // that from dividing by zero.
                const CurvePoint p = at(len > 0 ? std::clamp((a - s0) / len, 0.0f, 1.0f) : 0.0f);
                cairo_move_to(cr, p.x, p.y);
                started = true;
            }
            const CurvePoint q =
                at(len > 0 ? std::clamp((std::min(e, s1) - s0) / len, 0.0f, 1.0f) : 0.0f);
            cairo_line_to(cr, q.x, q.y);
        }
        s0 = s1;
    }
}

// A finished surface and how to place it. The pivot is in surface pixels and is the point that
// lands on the layer's position; the angle is in radians.
struct Placed {
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface;
    int width = 0, height = 0;
    CurvePoint pivot;
    float angle = 0;
};

bool finite_all(std::initializer_list<float> v) {
    return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
}

}  // namespace

void fill_arrow_head(std::string_view colour, cairo_t* cr, float L, CurvePoint tip,
                     CurvePoint from) {
    // The direction is scaled to unit length. The floor of 0.001 avoids dividing by zero when both
    // points coincide, and the triangle then collapses to a point.
    float ux = tip.x - from.x, uy = tip.y - from.y;
    const float ul = std::max(std::hypot(ux, uy), 0.001f);
    ux /= ul, uy /= ul;
    const CurvePoint base{tip.x - L * ux, tip.y - L * uy};
    // Half the length to each side at right angles, so the base is as wide as the head is long.
    // Tip (10, 0), from (0, 0) and L = 4 give corners (6, 2) and (6, -2).
    const CurvePoint n{0.5f * L * -uy, 0.5f * L * ux};
    const CurvePoint pts[] = {tip, {base.x + n.x, base.y + n.y}, {base.x - n.x, base.y - n.y}};
    // This tests whether a length was returned, not whether it is zero.
    if (!polygon_path_with_length(cr, pts)) return;
    set_colour(cr, colour);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

std::optional<float> polygon_path_with_length(cairo_t* cr, std::span<const CurvePoint> points) {
    if (points.empty() || !cr) return std::nullopt;
    // Drops any path left on the context, so the outline holds these points alone.
    cairo_new_path(cr);
    float L = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CurvePoint& p = points[i];
        if (i == 0)
            cairo_move_to(cr, p.x, p.y);
        else
            cairo_line_to(cr, p.x, p.y);
        // The remainder wraps the last point round to the first, which counts the closing edge. A
        // 3-4-5 triangle gives 12.
        const CurvePoint& q = points[(i + 1) % points.size()];
        L += std::hypot(q.x - p.x, q.y - p.y);
    }
    cairo_close_path(cr);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return L;
}

void draw_graphic(std::span<std::uint8_t> frame, std::uint32_t W, std::uint32_t H,
                  const TitleLayer& layer, const core::Graphic& g, const TextRenderer& renderer) {
    // The size is widened before multiplying, so a large frame cannot wrap round in 32 bits and
    // pass the test.
    if (W == 0 || H == 0 || frame.size() < std::size_t(W) * H * 4) return;
    const float fW = float(W), fH = float(H);
    // These values feed pixel sizes that are later cast to int, which is undefined for NaN or
    // infinity. The reveal is not in the list and gets its own test where it is used.
    if (!finite_all({layer.x, layer.y, layer.y_offset, layer.scale, layer.draw, layer.opacity, g.w,
                     g.h, g.dx, g.dy, g.bend, g.thick, g.rotation}))
        return;
    // A stroke as wide as the frame already covers it; wider only costs memory.
    const float T = std::min(std::max(1.5f, std::min(fW, fH) * g.thick), std::min(fW, fH));
    const float d = std::clamp(layer.draw, 0.0f, 1.0f);
    Placed out;

    if (g.kind == core::GKind::Line) {
        const float vx = g.dx * fW, vy = g.dy * fH;
        // A line shorter than one pixel draws nothing.
        if (!(std::hypot(vx, vy) >= 1.0f)) return;
        CurvePoint S{layer.x * fW, (layer.y + layer.y_offset) * fH};
        CurvePoint E{S.x + vx, S.y + vy};
        CurvePoint C{(S.x + E.x) / 2 + g.bend * -vy, (S.y + E.y) / 2 + g.bend * vx};
        // Past the frame only a scaled-down line can bring anything back in: a margin wider
        // than the frame's shorter side buys nothing but memory.
        const float Lh = 4.5f * T, M = std::min(1.2f * Lh + T + 3, std::min(fW, fH));
        // The surface covers the curve's control points plus the margin, but is cut off one margin
        // outside the frame. This bounds its size however long the line is: on a 1920 wide frame
        // with a margin of 67 it is at most about 2054 wide.
        const double left = std::floor(std::max(double(std::min({S.x, E.x, C.x})) - M, -double(M)));
        const double top = std::floor(std::max(double(std::min({S.y, E.y, C.y})) - M, -double(M)));
        const double right =
            std::ceil(std::min(double(std::max({S.x, E.x, C.x})) + M, double(fW + M)));
        const double bottom =
            std::ceil(std::min(double(std::max({S.y, E.y, C.y})) + M, double(fH + M)));
        // A line wholly outside the frame can put right before left, so a size of one pixel is the
        // least.
        out.width = int(std::max(right - left, 1.0));
        out.height = int(std::max(bottom - top, 1.0));
        out.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height));
        if (cairo_surface_status(out.surface.get()) != CAIRO_STATUS_SUCCESS) return;
        // From here on the three points are in surface pixels. The pivot taken from S below
        // depends on this shift.
        for (CurvePoint* p : {&S, &E, &C}) p->x -= float(left), p->y -= float(top);
        std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(out.surface.get()));
        const auto P = sample_quadratic_curve(S, C, E, 96);
        float L = 0;
        // The loop reads P[0] to P[96], the 97 ends of 96 pieces. The sum is the curve's length,
        // which progress is measured against.
        for (int i = 0; i < 96; ++i) L += std::hypot(P[i + 1].x - P[i].x, P[i + 1].y - P[i].y);
        // Each head takes at most half the curve, so on a short line the two insets meet in the
        // middle and do not cross.
        const float inset = std::min(Lh, L / 2);
        const float a = g.head_start ? inset : 0.0f, b = g.head_end ? inset : 0.0f;
        // The stroke stops where the end head begins, so its round cap does not show past the tip.
        // With L = 100, an inset of 18 and an end head, progress 0.5 ends at 50 and progress 1 at
        // 82.
        const float e = std::min(d * L, L - b);
        const std::string colour = g.stroke ? *g.stroke : g.fill ? *g.fill : "#FFFFFF";
        // Early in the entrance e can still lie before a, when the start head's inset is longer
        // than what has been drawn. Such a piece is skipped.
        if (e - a > 0.5f) {
            cairo_new_path(cr.get());
            curve_part(cr.get(), P, a, e);
            set_colour(cr.get(), colour);
            cairo_set_line_width(cr.get(), T);
            cairo_set_miter_limit(cr.get(), 4);
            cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
            if (g.dashed) {
                // Round caps add half a thickness to both ends of a dash. At T = 10 the dashes of
                // 20 and gaps of 24 look like 30 and 14.
                const double dashes[] = {2.0 * T, 2.4 * T};
                cairo_set_dash(cr.get(), dashes, 2, 0);
            }
            cairo_stroke(cr.get());
            cairo_set_dash(cr.get(), nullptr, 0, 0);
        }
        auto near = [](CurvePoint p, CurvePoint q) {
            return std::hypot(p.x - q.x, p.y - q.y) <= 0.5f;
        };
        // A quadratic curve leaves its ends along the line to the control point, so heads point
        // away from C. If C falls on the tip, that direction vanishes and the other end is used.
        // The end head waits until the stroke has nearly arrived, while the start head shows as
        // soon as drawing begins.
        if (g.head_end && d >= 0.98f) fill_arrow_head(colour, cr.get(), Lh, E, near(E, C) ? S : C);
        if (g.head_start && d > 0) fill_arrow_head(colour, cr.get(), Lh, S, near(S, C) ? E : C);
        out.pivot = S;
        out.angle = 0;
    } else {
        const float bw = std::max(2.0f, g.w * fW), bh = std::max(2.0f, g.h * fH);
        // The margin holds the outline's outer half plus some room for soft edges: a 300 pixel box
        // with T = 10 gets 326. The surface never exceeds the frame, so a larger shape is cut at
        // its edges.
        out.width = int(std::min(double(W), std::ceil(double(bw) + 2 * (3 + T))));
        out.height = int(std::min(double(H), std::ceil(double(bh) + 2 * (3 + T))));
        out.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height));
        if (cairo_surface_status(out.surface.get()) != CAIRO_STATUS_SUCCESS) return;
        std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(out.surface.get()));
        cairo_t* c = cr.get();
        const float cx = float(out.width) / 2, cy = float(out.height) / 2;
        const float left = cx - bw / 2, top = cy - bh / 2, right = cx + bw / 2,
                    bottom = cy + bh / 2;
        float L = 0;
        cairo_new_path(c);
        switch (g.kind) {
            case core::GKind::Rect: {
                // Full rounding makes the radius half the shorter side, which turns the short ends
                // into half circles.
                const float r =
                    std::max(0.0f, std::min(bw, bh) * std::clamp(g.round, 0.0f, 1.0f) * 0.5f);
                // A Bézier quarter circle has handles of about 0.552285 r, so the control points
                // lie 0.447715 r from the corner.
                const float k = 0.447715f * r;
                cairo_move_to(c, left + r, top);
                cairo_line_to(c, right - r, top);
                cairo_curve_to(c, right - k, top, right, top + k, right, top + r);
                cairo_line_to(c, right, bottom - r);
                cairo_curve_to(c, right, bottom - k, right - k, bottom, right - r, bottom);
                cairo_line_to(c, left + r, bottom);
                cairo_curve_to(c, left + k, bottom, left, bottom - k, left, bottom - r);
                cairo_line_to(c, left, top + r);
                cairo_curve_to(c, left, top + k, left + k, top, left + r, top);
                cairo_close_path(c);
                // Four corners replace 8r of straight edge with 2πr of arc, a loss of 1.71681r. A
                // 300 by 100 box with r = 50 gives 800 - 85.8 = 714.2.
                L = 2 * (bw + bh) - 1.71681f * r;
                break;
            }
            case core::GKind::Ellipse: {
                const float a = bw / 2, b = bh / 2;
                // The scale applies only while the arc is added. Restoring before the stroke keeps
                // the pen round and evenly thick, and the path survives the restore.
                cairo_save(c);
                cairo_translate(c, cx, cy);
                cairo_scale(c, a, b);
                cairo_arc(c, 0, 0, 1, -M_PI / 2, 1.5 * M_PI);
                cairo_restore(c);
                cairo_close_path(c);
                // Ramanujan's approximation of the perimeter, exact for a circle: a = b = 100
                // gives 628.3.
                L = float(M_PI) * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
                break;
            }
            case core::GKind::Triangle: {
                const CurvePoint p[] = {{cx, top}, {right, bottom}, {left, bottom}};
                L = polygon_path_with_length(c, p).value_or(0);
                break;
            }
            case core::GKind::Diamond: {
                const CurvePoint p[] = {{cx, top}, {right, cy}, {cx, bottom}, {left, cy}};
                L = polygon_path_with_length(c, p).value_or(0);
                break;
            }
            default: {
                CurvePoint p[10];
                // Points alternate between the outer and inner radius every 36 degrees, starting
                // at the top.
                for (int k = 0; k < 10; ++k) {
                    const double t = (-90.0 + 36.0 * k) * M_PI / 180.0;
                    const double rr = k % 2 == 0 ? 1.0 : 0.4;
                    const double x = rr * std::cos(t), y = rr * std::sin(t);
                    // A five-pointed star does not fill its unit circle: x spans ±0.951057 and y
                    // runs from -1 to 0.809017. The mapping stretches those extents to the box, so
                    // k = 0 touches the top edge and k = 4 the bottom.
                    p[k] = {float(left + (x + 0.951057) / 1.902114 * bw),
                            float(top + (y + 1.0) / 1.809017 * bh)};
                }
                L = polygon_path_with_length(c, p).value_or(0);
                break;
            }
        }
        // The fill waits until the outline is 60 % drawn and then fades in. Progress 0.8 gives
        // about half opacity.
        const float f = d >= 1 ? 1.0f : smoothstep(std::clamp((d - 0.6f) / 0.4f, 0.0f, 1.0f));
        if (g.fill && f > 0) {
            set_colour(c, *g.fill, std::round(255.0 * std::min(1.0f, f)) / 255.0);
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
            // The path is kept because the outline is stroked along it next.
            cairo_fill_preserve(c);
        }
        auto stroke = [&](std::string_view colour, bool draw_on) {
            set_colour(c, colour);
            cairo_set_line_width(c, T);
            cairo_set_miter_limit(c, 4);
            cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
            if (draw_on) {
                // One dash as long as the part drawn so far, then a gap longer than the whole
                // outline, so no second dash appears. With L = 400 and progress 0.25 that is 100
                // on and 800 off. A dashed outline is therefore solid until it is complete.
                const double dashes[] = {double(d) * L, 2.0 * L};
                cairo_set_dash(c, dashes, 2, 0);
            } else if (g.dashed) {
                const double dashes[] = {2.0 * T, 2.4 * T};
                cairo_set_dash(c, dashes, 2, 0);
            }
            cairo_stroke_preserve(c);
            cairo_set_dash(c, nullptr, 0, 0);
        };
        // A shape with a fill but no stroke borrows the fill colour for its outline during the
        // entrance, and loses that outline once the fill is complete.
        if (g.stroke && d >= 1)
            stroke(*g.stroke, false);
        else if (g.stroke && d > 0 && d < 1)
            stroke(*g.stroke, true);
        else if (!g.stroke && g.fill && d > 0 && d < 1)
            stroke(*g.fill, true);
        cairo_new_path(c);
        out.pivot = {cx, cy};
        out.angle = g.rotation * 0.0174533f;
    }

    // Cairo may hold back drawing, so it has to be flushed before the pixels are read directly.
    cairo_surface_flush(out.surface.get());
    // Cairo's ARGB32 is premultiplied and, on a little-endian machine, already blue first.
    std::uint8_t* pixels = cairo_image_surface_get_data(out.surface.get());
    const int stride = cairo_image_surface_get_stride(out.surface.get());
    if (!pixels || stride != out.width * 4) return;
    const std::size_t length = std::size_t(stride) * std::size_t(out.height);
    // A view into the surface's own memory, so the surface must live until compositing is done.
    std::span<std::uint8_t> surf(pixels, length);
    const auto sw = std::uint32_t(out.width), sh = std::uint32_t(out.height);

    if (!layer.text.empty() && g.kind != core::GKind::Line) {
        TitleLayer label = layer;
        label.style.graphic.reset();
        label.style.background.reset();
        // Text size is relative to the target's size, so it is scaled up for the smaller surface
        // to keep its pixels. On a 1920x1080 frame a 326x126 surface gives 1080 / 126 = 8.57, and
        // a size of 0.05 stays 54 pixels.
        label.style.size *= std::min(1.6f * fW, fH) / std::min(float(sh), 1.6f * float(sw));
        // The words sit in the middle with neutral opacity, scale and offset, because compositing
        // applies the layer's own values to shape and words together.
        label.x = 0.5f, label.y = 0.5f, label.opacity = 1, label.scale = 1, label.y_offset = 0;
        draw_text_element(renderer, surf, length, sw, sh, {label});
    } else if (layer.text.empty()) {
        const RevealMode m = layer.reveal_mode;
        // These entrances work on letters or words. A graphic without any fades in as a whole
        // instead.
        if (m == RevealMode::Typewriter || m == RevealMode::Words || m == RevealMode::Rise ||
            m == RevealMode::PopLetters || m == RevealMode::PopWords) {
            const float k = std::isfinite(layer.reveal)
                                ? smoothstep(std::clamp(layer.reveal, 0.0f, 1.0f))
                                : 0.0f;
            // All four bytes are scaled alike because the colours are premultiplied. Scaling alpha
            // alone would leave colours brighter than their alpha allows.
            for (std::uint8_t& b : surf) b = round_byte(float(b) * k);
        } else if (m == RevealMode::Wipe && d >= 1) {
            const float r =
                std::isfinite(layer.reveal) ? std::clamp(layer.reveal, 0.0f, 1.0f) : 0.0f;
            // Columns from here to the right edge are cleared. At reveal 0.25 a 200 pixel surface
            // keeps its first 50.
            const auto from = std::uint32_t(std::round(r * float(sw)));
            for (std::uint32_t y = 0; y < sh; ++y)
                std::fill(surf.begin() + std::ptrdiff_t((std::size_t(y) * sw + from) * 4),
                          surf.begin() + std::ptrdiff_t((std::size_t(y) + 1) * sw * 4),
                          std::uint8_t(0));
        }
    }

    const PlacedSurface placed{surf, sw, sh, out.pivot, out.angle};
    composite_surface(frame, W, H, placed, {layer.x * fW, (layer.y + layer.y_offset) * fH},
                      layer.scale, layer.opacity);
}

}  // namespace tavelin::app
