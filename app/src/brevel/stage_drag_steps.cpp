// The geometry of one drag step on the stage: turns, graphic and line reshapes, mask moves,
// and what a press hits. Every step is computed from the press, never from the step before,
// so a drag ends in the same place however many moves it took.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "brevel/stage.h"

namespace tavelin::app {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr float kMinGraphicSide = 14.0f;

// With y growing downward, a positive angle turns clockwise on screen: (1, 0) by 90 becomes (0,
// 1).
ui::Point turn(ui::Point v, double degrees) {
    const double th = degrees / kDegrees;
    const double c = std::cos(th), s = std::sin(th);
    return {float(v.x * c - v.y * s), float(v.x * s + v.y * c)};
}

float length(ui::Point v) {
    return std::hypot(v.x, v.y);
}

float segment_distance(ui::Point p, ui::Point a, ui::Point b) {
    const ui::Point ab = b - a, ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    return length(p - (a + ui::Point{ab.x * t, ab.y * t}));
}

}  // namespace

// Wraps into -180 up to but not including 180: 270 gives -90, and 180 itself gives -180. fmod
// keeps the sign of its input, hence the extra 360.
double half_turn_degrees(double a) {
    a = std::fmod(a + 180.0, 360.0);
    if (a < 0) a += 360.0;
    return a - 180.0;
}

// Within 4 degrees of a quarter turn the result snaps to it: 80 plus 7 gives 90, while 80 plus 4
// stays 84. From 176 up it snaps to 180, not -180.
double turned_rotation(double start, double turn_by) {
    double r = half_turn_degrees(start + turn_by);
    const double quarter = std::round(r / 90.0) * 90.0;
    if (std::fabs(r - quarter) <= 4.0) r = quarter;
    return std::round(r);
}

double graphic_rotation(ui::Point c, ui::Point p, bool shift) {
    // The added 90 makes a pointer straight above the centre, where atan2 gives -90, mean no
    // rotation.
    double a = half_turn_degrees(std::atan2(p.y - c.y, p.x - c.x) * kDegrees + 90.0);
    if (shift) {
        a = std::round(a / 15.0) * 15.0;
    } else {
        for (double q : {-180.0, -90.0, 0.0, 90.0, 180.0})
            if (std::fabs(a - q) <= 4.0) {
                a = q;
                break;
            }
    }
    return std::round(a);
}

// The corner opposite the dragged one, A, stays put. Corners run top left, top right, bottom left,
// bottom right, and g must be the geometry at the press, since k is a factor of its size.
GraphicResize resize_graphic_corner(const ItemGeometry& g, int corner, ui::Point p) {
    const float sx = (corner == 1 || corner == 3) ? 1.0f : -1.0f;
    const float sy = (corner == 2 || corner == 3) ? 1.0f : -1.0f;
    const ui::Point c{g.cx, g.cy};
    const ui::Point A = c + turn({-sx * g.w / 2, -sy * g.h / 2}, g.rotation);
    const ui::Point u = turn(p - A, -g.rotation);
    const float w = std::max(g.w, 1e-3f), h = std::max(g.h, 1e-3f);
    // Projecting the pointer on the diagonal gives one factor for both sides: 100 by 50 pulled to
    // (200, 100) gives 2. The floor keeps the shorter side at 14 or more.
    const float k =
        std::max((sx * u.x * w + sy * u.y * h) / (w * w + h * h), kMinGraphicSide / std::min(w, h));
    return {A + turn({k * sx * w / 2, k * sy * h / 2}, g.rotation), k, k};
}

// Holds the middle of the opposite edge still and measures the pointer along the item's own turned
// axis, so drift across that axis changes nothing; the other factor stays 1.
GraphicResize resize_graphic_side(const ItemGeometry& g, bool right, ui::Point p) {
    const ui::Point c{g.cx, g.cy};
    const double th = g.rotation / kDegrees;
    if (right) {
        const ui::Point A = c + turn({-g.w / 2, 0}, g.rotation);
        const ui::Point v = p - A;
        const float w = std::max(kMinGraphicSide, float(v.x * std::cos(th) + v.y * std::sin(th)));
        return {A + turn({w / 2, 0}, g.rotation), w / std::max(g.w, 1e-3f), 1.0f};
    }
    const ui::Point A = c + turn({0, -g.h / 2}, g.rotation);
    const ui::Point v = p - A;
    const float h = std::max(kMinGraphicSide, float(-v.x * std::sin(th) + v.y * std::cos(th)));
    return {A + turn({0, h / 2}, g.rotation), 1.0f, h / std::max(g.h, 1e-3f)};
}

// The guide flags are only ever raised here, so they must be false before the call.
std::optional<ui::Point> line_end_target(ui::Point fixed, ui::Point p, bool shift, float W, float H,
                                         bool& guide_x, bool& guide_y) {
    ui::Point q = p;
    if (shift) {
        const ui::Point v = p - fixed;
        // (30, 20) lies at 33.7 degrees and goes to 45, keeping its length: about (25.5, 25.5).
        const double a = std::round(std::atan2(v.y, v.x) * kDegrees / 45.0) * 45.0 / kDegrees;
        const float r = length(v);
        q = fixed + ui::Point{float(r * std::cos(a)), float(r * std::sin(a))};
    } else {
        if (std::fabs(q.x - W / 2) <= 6) q.x = W / 2, guide_x = true;
        if (std::fabs(q.y - H / 2) <= 6) q.y = H / 2, guide_y = true;
    }
    if (length(q - fixed) < 6) return std::nullopt;
    return q;
}

// Twice the pointer's distance from the line, over the line's length, signed by side: 20 pixels
// off a 100 pixel line gives 0.4. Sliding along the line changes nothing.
float line_bend_for(ui::Point start, ui::Point end, ui::Point p) {
    const ui::Point e = end - start;
    const ui::Point m{(start.x + end.x) / 2, (start.y + end.y) / 2};
    const ui::Point v = p - m;
    const float e2 = std::max(e.x * e.x + e.y * e.y, 1.0f);
    const float bend = 2 * (e.x * v.y - e.y * v.x) / e2;
    // A few pixels off the straight line reads as a hand's wobble, not a bend.
    if (std::fabs(bend) * std::sqrt(e2) < 10) return 0.0f;
    return bend;
}

std::pair<float, float> moved_mask_centre(std::array<float, 4> at_press, ui::Point d,
                                          ui::Point box) {
    const float bw = std::max(box.x, 1.0f), bh = std::max(box.y, 1.0f);
    return {std::clamp(at_press[0] + d.x / bw, 0.0f, 1.0f),
            std::clamp(at_press[1] + d.y / bh, 0.0f, 1.0f)};
}

std::pair<float, float> resized_mask(const core::Mask& mask, std::array<float, 4> at_press,
                                     const ItemGeometry& clip_box, ui::Point p) {
    const float bw = std::max(clip_box.w, 1.0f), bh = std::max(clip_box.h, 1.0f);
    const float cx = clip_box.cx - clip_box.w / 2 + at_press[0] * clip_box.w;
    const float cy = clip_box.cy - clip_box.h / 2 + at_press[1] * clip_box.h;
    // Doubled because the mask grows both ways from its centre: 50 pixels out in a 200 wide box
    // asks for 0.5.
    const float tx = std::clamp(2 * std::fabs(p.x - cx) / bw, 0.02f, 2.0f);
    const float ty = std::clamp(2 * std::fabs(p.y - cy) / bh, 0.02f, 2.0f);
    // The asked size over the size at the press scales mask.w, so mask must also hold its press
    // size, or repeated steps would compound.
    return {std::clamp(mask.w * tx / std::max(at_press[2], 0.005f), 0.02f, 2.0f),
            std::clamp(mask.h * ty / std::max(at_press[3], 0.005f), 0.02f, 2.0f)};
}

bool stage_item_hit_test(const ItemGeometry& g, ui::Point p) {
    if (g.kind == ItemGeometry::Line) {
        ui::Point prev = g.line_start;
        for (int i = 1; i <= 24; ++i) {
            const float t = float(i) / 24.0f, u = 1 - t;
            const ui::Point b{u * u * g.line_start.x + 2 * u * t * g.bend.x + t * t * g.line_end.x,
                              u * u * g.line_start.y + 2 * u * t * g.bend.y + t * t * g.line_end.y};
            if (segment_distance(p, prev, b) <= 10) return true;
            prev = b;
        }
        return false;
    }
    const float hw = g.w / 2, hh = g.h / 2;
    if (!g.graphic) {
        const float m = g.text ? 10.0f : 0.0f;
        return std::fabs(p.x - g.cx) <= hw + m && std::fabs(p.y - g.cy) <= hh + m;
    }
    const ui::Point u = turn(p - ui::Point{g.cx, g.cy}, -g.rotation);
    const float ax = std::fabs(u.x), ay = std::fabs(u.y);
    if (!(ax <= hw + 4 && ay <= hh + 4)) return false;
    // An unfilled graphic is hit only near its edges, and its middle is a miss: if 100 wide, its
    // side bands run from 36 to 54 out from the centre.
    if (g.unfilled && hw > 14 && hh > 14) return ax >= hw - 14 || ay >= hh - 14;
    return true;
}

}  // namespace tavelin::app
