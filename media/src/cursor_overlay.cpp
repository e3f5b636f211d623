/*
 * Paints cursor effects straight into a BGRA frame: spotlight, glow, click ripples and arrow, in
 * that order, so later layers cover earlier ones. Positions arrive as fractions of the uncropped
 * screen and are mapped to frame pixels, while sizes scale with the width that whole screen would
 * have. Apart from the spotlight, each effect limits its work to a clipped box and computes
 * coverage per pixel from a distance, which gives soft edges. The alpha byte is left alone by the
 * blending here.
 */
#include "tavelin/media/cursor_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/shape.h"

namespace tavelin::media {
namespace {

double smoothstep(double e) {
    return (3.0 - 2.0 * e) * e * e;
}

// The negated test also turns away a NaN weight, which std::min lets through when it is the first
// argument.
void blend(std::uint8_t& c, double v, double a) {
    a = std::min(a, 1.0);
    if (!(a > 0)) return;
    c = detail::round_byte(c * (1.0 - a) + v * a);
}

void darken(std::uint8_t* p, double a) {
    if (!(a > 0)) return;
    for (int k = 0; k < 3; ++k) p[k] = detail::round_byte(p[k] * (1.0 - std::min(a, 1.0)));
}

struct Box {
    std::uint32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // end excluded
};

// Limits are clamped to the frame while still doubles, because converting a negative or oversized
// double to an unsigned integer is undefined. A shape wholly off one side gets equal start and
// end, so its loop runs zero times.
Box box_around(const BgraFrame& p, double x0, double x1, double y0, double y1) {
    auto lim = [](double v, std::uint32_t n) {
        if (!(v > 0)) return 0u;
        return std::uint32_t(std::min(v, double(n)));
    };
    return {lim(std::floor(x0), p.width), lim(std::ceil(x1) + 1, p.width),
            lim(std::floor(y0), p.height), lim(std::ceil(y1) + 1, p.height)};
}

// Hands f the centre of each pixel, hence the added 0.5.
template <class F>
void for_box(BgraFrame& p, const Box& b, F&& f) {
    for (std::uint32_t j = b.y0; j < b.y1; ++j) {
        std::uint8_t* row = p.row(j);
        for (std::uint32_t i = b.x0; i < b.x1; ++i) f(row + i * 4, i + 0.5, j + 0.5);
    }
}

// Outline with the tip at the origin, so the tip lands exactly on the cursor position. It is 19
// units tall and 11.5 wide; the scale and box in draw_cursor_overlay depend on these extents.
constexpr std::array<std::array<double, 2>, 7> kArrow = {
    {{0, 0}, {0, 16.2}, {3.5, 12.9}, {6.3, 19}, {9.1, 17.8}, {6.4, 11.7}, {11.5, 11.5}}};

// Distance to the arrow's outline in design units, negative inside.
double arrow_distance(double px, double py) {
    double best = 1e300;
    bool inside = false;
    // Starting j at the last point makes the first pass cover the closing edge.
    for (std::size_t i = 0, j = kArrow.size() - 1; i < kArrow.size(); j = i++) {
        const auto [ax, ay] = kArrow[j];
        const auto [bx, by] = kArrow[i];
        const double ex = bx - ax, ey = by - ay;
        const double len = ex * ex + ey * ey;
        // Projects the point onto the edge and clamps to its ends, so beyond a corner the distance
        // is to the corner itself.
        const double k =
            len > 0 ? std::clamp(((px - ax) * ex + (py - ay) * ey) / len, 0.0, 1.0) : 0.0;
        const double dx = px - (ax + k * ex), dy = py - (ay + k * ey);
        best = std::min(best, dx * dx + dy * dy);
        // Even-odd test: each edge crossed by a ray towards larger x flips the state. The first
        // condition rules out horizontal edges, so by - ay is not zero in the division.
        if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) inside = !inside;
    }
    const double d = std::sqrt(best);
    return inside ? -d : d;
}

}  // namespace

double cursor_size_factor(core::CursorSize size) {
    switch (size) {
        case core::CursorSize::Normal:
            return 1.0;
        case core::CursorSize::Large:
            return 1.6;
        case core::CursorSize::Huge:
            return 2.4;
    }
    return 1.0;
}

CursorGeometry cursor_geometry(std::uint32_t w, const core::Crop& crop, core::CursorSize size) {
    // The floor of 0.02 keeps the divisor positive even when the crop removes everything.
    const double kx = std::clamp(1.0 - crop.left - crop.right, 0.02, 1.0);
    // Width of the uncropped screen at the current scale: w = 960 with half the width cropped
    // gives 1920, and a Normal arrow is then 0.022 * 1920 = 42.24 pixels. Cropping therefore
    // enlarges the cursor along with the content.
    const double S = w / kx;
    const double z = cursor_size_factor(size);
    const double f = 0.022 * S * z;
    // The ring thickens with the square root of the size factor, so Huge is 2.4 times the arrow
    // but about 1.55 times the ring, and never under 2 pixels.
    return {S, f, 1.9 * f, std::max(std::sqrt(z) * 0.0035 * S, 2.0)};
}

void draw_cursor_overlay(BgraFrame& pic, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                         std::uint32_t h, const core::Crop& crop, const core::CursorFx& fx,
                         const core::CursorOverlay& ov) {
    // A zero w would make the glow radius and arrow scale zero, and both are divided by below.
    if (w == 0 || pic.width == 0 || pic.height == 0) return;
    const double kx = std::clamp(1.0 - crop.left - crop.right, 0.02, 1.0);
    const double ky = std::clamp(1.0 - crop.top - crop.bottom, 0.02, 1.0);
    const CursorGeometry g = cursor_geometry(w, crop, fx.size);
    const double S = g.screen_width;
    // Maps a screen fraction to frame pixels. w and h span the whole cropped picture, and x and y
    // are the frame's origin within it. With 0.25 cropped from both sides and w = 1000, px = 0.5
    // lands at 500 - x.
    auto at = [&](double px, double py) {
        return std::array<double, 2>{(px - crop.left) / kx * w - x, (py - crop.top) / ky * h - y};
    };
    const double f = g.arrow;

    if (ov.spotlight) {
        const auto [X, Y] = at(ov.spotlight->x, ov.spotlight->y);
        const double r = 0.085 * S;
        const double m = ov.spotlight->strength;
        detail::for_each_index(pic.height, [&](std::size_t j) {
            // This y is the frame row and hides the parameter, whose offset is already included in
            // Y.
            const auto y = std::uint32_t(j);
            spotlight_row({pic.row(y), std::size_t(pic.width) * 4}, y, X, Y, m, r);
        });
    }
    if (ov.cursor && fx.highlight) {
        const auto [X, Y] = at(ov.cursor->x, ov.cursor->y);
        const double R = g.glow, ext = 1 + R;
        const double o = ov.cursor->opacity;
        for_box(pic, box_around(pic, X - ext, X + ext, Y - ext, Y + ext),
                [&](std::uint8_t* p, double px, double py) {
                    const double l = std::hypot(px - X, py - Y) / R;
                    if (!(l < 1)) return;
                    // Full strength up to 0.15 of the radius, then a smooth fade to zero at the
                    // rim; at l = 0.575 the weight is half the peak, 0.21 * o.
                    const double a =
                        (1 - smoothstep(std::clamp((l - 0.15) / 0.85, 0.0, 1.0))) * 0.42 * o;
                    blend(p[0], 10, a);
                    blend(p[1], 214, a);
                    blend(p[2], 255, a);
                });
    }
    if (fx.click == core::ClickFx::Ripple) {
        const double t = g.ring;
        for (const core::Ripple& rp : ov.ripples) {
            const auto [X, Y] = at(rp.x, rp.y);
            const double rho = rp.radius * S, ext = t + rho + 2;
            for_box(pic, box_around(pic, X - ext, X + ext, Y - ext, Y + ext),
                    [&](std::uint8_t* p, double px, double py) {
                        const double d = std::hypot(px - X, py - Y);
                        const double delta = std::abs(d - rho);
                        // A dark halo goes down before the white ring so the ring shows on bright
                        // content. With t = 4 the ring is solid to 1.5 pixels from its centre line
                        // and gone at 2.5, while the halo lasts until 4. The disc inside gets a
                        // further 0.14.
                        const double shade = (std::clamp(2 + 0.5 * t - delta, 0.0, 1.0) * 0.5 +
                                              (d < rho ? 0.14 : 0)) *
                                             rp.opacity;
                        blend(p[0], 30, shade);
                        blend(p[1], 20, shade);
                        blend(p[2], 10, shade);
                        const double ring =
                            std::clamp(0.5 * t + 0.5 - delta, 0.0, 1.0) * 0.95 * rp.opacity;
                        for (int k = 0; k < 3; ++k) blend(p[k], 255, ring);
                    });
        }
    }
    if (ov.cursor && fx.smooth) {
        const auto [X, Y] = at(ov.cursor->x, ov.cursor->y);
        // u is pixels per design unit and m is half the border width.
        const double u = f / 19.0, m = 0.75 * u, o = ov.cursor->opacity;
        for_box(pic,
                box_around(pic, X - 1.5 * u - 1, X + 13 * u + 1, Y - 1.5 * u - 1, Y + 20.5 * u + 1),
                [&](std::uint8_t* p, double px, double py) {
                    // The distance is measured in design units and scaled back, so the edge fade
                    // stays one pixel wide at any size.
                    const double s = arrow_distance((px - X) / u, (py - Y) / u) * u;
                    // Darkens the arrow and a margin of m around it, then whitens only what lies
                    // deeper than m inside. With f = 38, u is 2 and m is 1.5, which leaves a dark
                    // border 3 pixels wide centred on the outline.
                    darken(p, std::clamp(m - s + 0.5, 0.0, 1.0) * o);
                    const double a = std::clamp(0.5 - (s + m), 0.0, 1.0) * o;
                    for (int k = 0; k < 3; ++k) blend(p[k], 255, a);
                });
    }
}

void overlay_cursor(BgraFrame& picture, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                    std::uint32_t h, const core::Crop& crop, double t,
                    const core::CursorOverlaySource& source) {
    draw_cursor_overlay(picture, x, y, w, h, crop, source.fx, core::cursor_overlay_at(source, t));
}

}  // namespace tavelin::media
