/*
 * Turns curve control points into 256-entry byte tables and runs a frame through them. Each table
 * entry comes from curve_value, which cleans and sorts the points, then evaluates a cubic whose
 * slopes are limited so it does not overshoot between neighbouring points. The master curve is
 * folded into the three channel tables, so a pixel needs one lookup per channel.
 */
#include "tavelin/media/curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel_math.h"

namespace tavelin::media {
namespace {

// An empty list counts as identity too.
bool list_is_identity(std::span<const core::CurvePoint> points) {
    return std::all_of(points.begin(), points.end(),
                       [](const core::CurvePoint& p) { return std::fabs(p[0] - p[1]) < 0.001f; });
}

ByteTable table_of(std::span<const core::CurvePoint> points) {
    ByteTable t{};
    const bool identity = list_is_identity(points);
    for (int v = 0; v < 256; ++v)
        t[v] = identity ? std::uint8_t(v)
                        : detail::to_byte(curve_value(points, float(v) / 255.0f) * 255.0f + 0.5f);
    return t;
}

}  // namespace

float curve_value(std::span<const core::CurvePoint> points, float x) {
    std::vector<core::CurvePoint> p;
    p.reserve(points.size() + 2);
    // A point without a number for x has no place in the order; keeping it would leave the
    // sort without a strict weak ordering.
    for (const auto& q : points)
        if (!std::isnan(q[0])) p.push_back(q);
    // Without a point at either end, the curve is anchored at (0, 0) or (1, 1), so a lone point at
    // 0.5 becomes three.
    if (std::none_of(p.begin(), p.end(), [](const auto& q) { return q[0] <= 0.001f; }))
        p.push_back({0.0f, 0.0f});
    if (std::none_of(p.begin(), p.end(), [](const auto& q) { return q[0] >= 0.999f; }))
        p.push_back({1.0f, 1.0f});
    // Stability matters for the duplicate check below: of points sharing an x, the one listed
    // first is kept.
    std::stable_sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    std::vector<float> xs, ys;
    xs.reserve(p.size());
    ys.reserve(p.size());
    for (const auto& q : p) {
        if (!xs.empty() && std::fabs(q[0] - xs.back()) < 0.0001f) continue;
        xs.push_back(q[0]);
        ys.push_back(q[1]);
    }
    const std::size_t n = xs.size();
    if (n < 2) return detail::unit(ys.empty() ? x : ys[0]);

    std::vector<float> d(n - 1), m(n);
    for (std::size_t k = 0; k + 1 < n; ++k)
        d[k] = (ys[k + 1] - ys[k]) / std::max(xs[k + 1] - xs[k], 0.000001f);
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    // The slope is zero where the curve turns or goes flat, which keeps a peak or dip at its
    // control point.
    for (std::size_t k = 1; k + 1 < n; ++k)
        m[k] = d[k - 1] * d[k] <= 0.0f ? 0.0f : (d[k - 1] + d[k]) / 2.0f;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (std::fabs(d[k]) < 0.000001f) {
            // Flat segments need both end slopes at zero to stay flat, and d[k] is too small to
            // divide by.
            m[k] = m[k + 1] = 0.0f;
            continue;
        }
        const float a = m[k] / d[k], b = m[k + 1] / d[k];
        const float r2 = a * a + b * b;
        // Keeps the slope ratios within a circle of radius 3, which prevents overshoot. For (0,
        // 0), (0.5, 0.1), (1, 1) the first segment has d = 0.2 and ratios 1 and 5; t is about
        // 0.59, cutting the middle slope from 1.0 to about 0.59.
        if (r2 > 9.0f) {
            const float t = 3.0f / std::sqrt(r2);
            m[k] = t * a * d[k];
            m[k + 1] = t * b * d[k];
        }
    }

    // std::clamp would pass NaN through, so it is replaced first.
    if (std::isnan(x)) x = xs[0];
    x = std::clamp(x, xs[0], xs[n - 1]);
    std::size_t k = n - 2;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (xs[i + 1] >= x) {
            k = i;
            break;
        }
    }
    const float h = std::max(xs[k + 1] - xs[k], 0.000001f);
    const float t = (x - xs[k]) / h;
    const float t2 = t * t, t3 = t2 * t;
    const float y = (2.0f * t3 - 3.0f * t2 + 1.0f) * ys[k] + (t3 - 2.0f * t2 + t) * h * m[k] +
                    (3.0f * t2 - 2.0f * t3) * ys[k + 1] + (t3 - t2) * h * m[k + 1];
    return detail::unit(y);
}

std::optional<CurveTables> curve_tables(const core::Curves& curves) {
    if (curves.is_identity()) return std::nullopt;
    const ByteTable master = table_of(curves.master);
    const ByteTable red = table_of(curves.red);
    const ByteTable green = table_of(curves.green);
    const ByteTable blue = table_of(curves.blue);
    CurveTables out;
    for (int v = 0; v < 256; ++v) {
        // The channel curve acts first and master on its result: if red[100] is 120 and
        // master[120] is 130, out.red[100] is 130.
        out.red[v] = master[red[v]];
        out.green[v] = master[green[v]];
        out.blue[v] = master[blue[v]];
    }
    return out;
}

void apply_curves(const core::Curves& curves, BgraFrame& frame) {
    if (auto t = curve_tables(curves)) apply_channel_tables(frame, t->blue, t->green, t->red);
}

}  // namespace tavelin::media
