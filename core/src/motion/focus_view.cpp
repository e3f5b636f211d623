/*
 * Works out how the picture is placed and scaled at a time under a clip's focus zooms.
 * focus_zoom_plan copies the zooms into coordinates of the cropped picture, sorts them and removes
 * overlaps, and the later steps rely on that order. focus_view_at asks focus_phase_at which zooms
 * apply at t, gets their views from zoom_box_view and blends them with each other or with the base
 * view. The clip is not read again after the plan is made.
 */
#include "tavelin/core/motion/focus_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/motion/ramp.h"

namespace tavelin::core {

namespace {

constexpr double tiny = 1e-9;

// Maximum and minimum that take the other operand when one is not a number.
double max_of(double a, double b) {
    return std::fmax(a, b);
}
double min_of(double a, double b) {
    return std::fmin(a, b);
}

// A ramp of practically no length counts as finished, which also avoids dividing by zero.
double ease_or_one(const FocusZoom& z, double length, double done) {
    return length <= tiny ? 1.0 : zoom_ease(z.ease, done / length);
}

PictureView mix(const PictureView& a, const PictureView& b, double u) {
    return {a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.scale + u * (b.scale - a.scale)};
}

}  // namespace

void sort_focus_zooms(MediaClip& clip) {
    if (!clip.focus_zooms) return;
    std::stable_sort(
        clip.focus_zooms->begin(), clip.focus_zooms->end(),
        [](const FocusZoom& a, const FocusZoom& b) { return total_less(a.start, b.start); });
}

std::optional<FocusZoomPlan> focus_zoom_plan(const MediaClip& clip, double picture_width,
                                             double picture_height) {
    if (!clip.focus_zooms || clip.focus_zooms->empty()) return std::nullopt;
    const Crop& c = clip.crop;
    // The floor keeps the divisor positive when the crop sides add up to 1 or more.
    const double vw = max_of(1 - c.left - c.right, 0.02);
    const double vh = max_of(1 - c.top - c.bottom, 0.02);
    // With 0.2 cropped on the left and on the right, vw is 0.6 and x = 0.35 becomes 0.25. Points
    // in the cropped-away part are held to the edge.
    auto fx = [&](double x) { return hold_within((x - c.left) / vw, 0.0, 1.0); };
    auto fy = [&](double y) { return hold_within((y - c.top) / vh, 0.0, 1.0); };
    FocusZoomPlan plan;
    plan.picture_width = picture_width;
    plan.picture_height = picture_height;
    plan.zooms = *clip.focus_zooms;
    for (auto& z : plan.zooms) {
        for (auto& p : z.path) {
            p[1] = fx(p[1]);
            p[2] = fy(p[2]);
        }
        // Both corners are mapped before the size is taken, so a box that reaches into the
        // cropped-away part shrinks instead of sliding.
        const double x0 = fx(z.x), y0 = fy(z.y), x1 = fx(z.x + z.w), y1 = fy(z.y + z.h);
        z.x = x0;
        z.y = y0;
        z.w = max_of(x1 - x0, 0.01);
        z.h = max_of(y1 - y0, 0.01);
    }
    std::stable_sort(
        plan.zooms.begin(), plan.zooms.end(),
        [](const FocusZoom& a, const FocusZoom& b) { return total_less(a.start, b.start); });
    double previous_end = std::numeric_limits<double>::lowest();
    for (auto& z : plan.zooms) {
        // The earlier zoom wins an overlap: 1 to 4 and 3 to 6 become 1 to 4 and 4 to 6. A zoom
        // lying wholly inside the one before it collapses to zero length at that zoom's end.
        z.start = max_of(z.start, previous_end);
        z.end = max_of(z.end, z.start);
        previous_end = z.end;
    }
    return plan;
}

// Finds the first zoom that starts after t, so the one before it is the last to have started. The
// amount is the eased progress within the phase, which for EasingOut means 1 is fully back at the
// base view.
FocusPhase focus_phase_at(const FocusZoomPlan& plan, double t) {
    using K = FocusPhase::Kind;
    const auto& zs = plan.zooms;
    const std::size_t n = zs.size();
    if (n == 0) return {};
    std::size_t i = 0;
    while (i < n && !(zs[i].start > t)) ++i;
    if (i == 0) {
        const auto& z = zs[0];
        if (z.zoom_in <= tiny || t <= z.start - z.zoom_in) return {};
        return {K::EasingIn, 0, 0, zoom_ease(z.ease, (t - (z.start - z.zoom_in)) / z.zoom_in)};
    }
    if (i == n) {
        const auto& z = zs[n - 1];
        if (t <= z.end) return {K::Holding, n - 1, 0, 1.0};
        if (t >= z.end + z.zoom_out) return {};
        return {K::EasingOut, n - 1, 0, ease_or_one(z, z.zoom_out, t - z.end)};
    }
    const auto& p = zs[i - 1];
    const auto& q = zs[i];
    if (t <= p.end) return {K::Holding, i - 1, 0, 1.0};
    const double gap = q.start - p.end;
    // When both ramps do not fit in the gap, the view goes straight from one zoom to the next
    // without returning to base. With ramps of 0.6 each, a gap of 1 does this, while a gap of 2
    // shows the base view for 0.8 in between.
    if (p.zoom_out + q.zoom_in > gap)
        return {K::Between, i - 1, i, gap <= tiny ? 1.0 : zoom_ease(q.ease, (t - p.end) / gap)};
    if (t < p.end + p.zoom_out)
        return {K::EasingOut, i - 1, 0, ease_or_one(p, p.zoom_out, t - p.end)};
    if (t > q.start - q.zoom_in)
        return {K::EasingIn, i, 0, ease_or_one(q, q.zoom_in, t - (q.start - q.zoom_in))};
    return {};
}

PictureView zoom_box_view(const FocusZoomPlan& plan, std::size_t index, const PictureView& base,
                          double t) {
    const FocusZoom& z = plan.zooms[index];
    const double W = base.scale * plan.picture_width;
    const double H = base.scale * plan.picture_height;
    // The part of the picture that lies within the frame, which runs from 0 to 1 on both axes.
    const double lox = max_of(base.x - W / 2, 0.0), hix = min_of(base.x + W / 2, 1.0);
    const double loy = max_of(base.y - H / 2, 0.0), hiy = min_of(base.y + H / 2, 1.0);
    // A picture wholly outside the frame or without size cannot be zoomed. The negated tests also
    // catch values that are not numbers.
    if (!(hix > lox) || !(hiy > loy) || !(W > 0) || !(H > 0)) return base;
    // The smaller ratio is used so that the whole box fits. For a picture filling the frame, a 0.5
    // by 0.25 box gives min(2, 4) = 2.
    const double k = hold_within(
        min_of(((hix - lox) / W) / max_of(z.w, 1e-6), ((hiy - loy) / H) / max_of(z.h, 1e-6)), 1.0,
        6.0);
    double px = z.x + z.w / 2, py = z.y + z.h / 2;
    // When following, the point on the path replaces the box centre; the zoom factor still comes
    // from the box.
    if (z.follow && !z.path.empty()) {
        const auto& path = z.path;
        if (t <= path.front()[0]) {
            px = path.front()[1];
            py = path.front()[2];
        } else {
            std::size_t j = 0;
            while (j < path.size() && path[j][0] < t) ++j;
            if (j == path.size()) {
                px = path.back()[1];
                py = path.back()[2];
            } else {
                const auto& a = path[j - 1];
                const auto& b = path[j];
                const double u = (t - a[0]) / max_of(b[0] - a[0], tiny);
                px = a[1] + (b[1] - a[1]) * u;
                py = a[2] + (b[2] - a[2]) * u;
            }
        }
    }
    auto centre = [k](double lo, double hi, double size, double p) {
        const double mid = (lo + hi) / 2;
        // Puts point p of the enlarged picture at the middle of the visible span, then holds it so
        // the picture still covers that span. With a span of 0 to 1, size 1, k = 2 and p = 0.1,
        // the wanted 1.3 is held to 1. Since k is at least 1, the two limits cannot cross.
        return hold_within(mid - size * k * (p - 0.5), hi - size * k / 2, lo + size * k / 2);
    };
    return {centre(lox, hix, W, px), centre(loy, hiy, H, py), base.scale * k};
}

PictureView focus_view_at(const FocusZoomPlan& plan, const PictureView& base, double t) {
    using K = FocusPhase::Kind;
    const FocusPhase ph = focus_phase_at(plan, t);
    switch (ph.kind) {
        case K::None:
            return base;
        case K::EasingIn:
            return mix(base, zoom_box_view(plan, ph.zoom, base, t), ph.amount);
        case K::Holding:
            return zoom_box_view(plan, ph.zoom, base, t);
        case K::EasingOut:
            return mix(zoom_box_view(plan, ph.zoom, base, t), base, ph.amount);
        case K::Between:
            // Both views are taken at the same t, so a zoom that follows the cursor keeps moving
            // during the blend.
            return mix(zoom_box_view(plan, ph.zoom, base, t), zoom_box_view(plan, ph.to, base, t),
                       ph.amount);
    }
    return base;
}

double focus_zoom_factor(const FocusZoom& z) {
    return hold_within(min_of(1 / max_of(z.w, 1e-6), 1 / max_of(z.h, 1e-6)), 1.0, 6.0);
}

double max_focus_zoom_factor(const FocusZoomPlan& plan) {
    double m = 1.0;
    for (const auto& z : plan.zooms) m = max_of(m, focus_zoom_factor(z));
    return m;
}

// The smallest side of 1/6 matches the largest factor of 6. Sizes must be settled first because
// they limit the position: x = 0.9 with w = 0.5 ends at x = 0.5.
ZoomBox normalize_zoom_box(ZoomBox b) {
    b.w = hold_within(b.w, 1.0 / 6, 1.0);
    b.h = hold_within(b.h, 1.0 / 6, 1.0);
    b.x = hold_within(b.x, 0.0, 1 - b.w);
    b.y = hold_within(b.y, 0.0, 1 - b.h);
    return b;
}

}  // namespace tavelin::core
