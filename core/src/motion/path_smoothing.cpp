/*
 * Turns recorded positions into a short list of linear keyframes for a calm camera move. Samples
 * are filtered and put in time order, turned into target centres and rid of single spikes by a
 * running median. A simulated camera with a dead zone and limited speed and acceleration then
 * follows them in fixed steps. The resulting path is thinned to the points a straight line cannot
 * replace, with the same routine that simplify_path uses.
 */
#include "tavelin/core/motion/path_smoothing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/edit/motion_helpers.h"

namespace tavelin::core {

namespace {

// Times are in seconds and positions in fractions of the frame.
constexpr double step = 0.05;
constexpr std::size_t median_radius = 2;
constexpr double dead_zone = 0.07;
constexpr double response = 0.15;
constexpr double long_gap = 1.0;
constexpr double ramp_before = 2.0;
constexpr double output_spacing = 1e-9;
constexpr double tolerance = 0.002;
constexpr double stopped = 1e-12;
constexpr double longest_path = 24 * 3600.0;

double hold(double v, double lo, double hi) {
    return std::clamp(v, lo, hi);
}

}  // namespace

namespace {

// Which points of the path Ramer–Douglas–Peucker keeps. An explicit stack of spans: a path of
// hours would recurse too deep for a worker thread.
template <class Time, class Value>
std::vector<bool> kept_points(std::size_t size, Time time, Value value) {
    std::vector<bool> keep(size, false);
    if (size == 0) return keep;
    keep.front() = keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, size - 1}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        if (b - a < 2) continue;
        const double ta = time(a), va = value(a), dv = value(b) - va;
        const double dt = std::max(time(b) - ta, 1e-12);
        double worst = -1.0;
        std::size_t at = a;
        for (std::size_t k = a + 1; k < b; ++k) {
            // The distance is measured in value at the same time, not at right angles to the line,
            // so the error of the thinned curve is bounded at each point's own time. For values 0,
            // 0.5, 0 at times 0, 1, 2 the middle point is off by 0.5 and stays.
            const double d = std::abs(value(k) - (va + (time(k) - ta) * dv / dt));
            if (d > worst) {
                worst = d;
                at = k;
            }
        }
        if (!(worst > tolerance)) continue;
        keep[at] = true;
        spans.push_back({at, b});
        spans.push_back({a, at});
    }
    return keep;
}

}  // namespace

std::vector<std::pair<double, double>> simplify_path(
    const std::vector<std::pair<double, double>>& q) {
    // Two points or fewer have nothing to drop; longer paths keep both ends.
    if (q.size() <= 2) return q;
    const auto keep = kept_points(
        q.size(), [&](std::size_t i) { return q[i].first; },
        [&](std::size_t i) { return q[i].second; });
    std::vector<std::pair<double, double>> out;
    for (std::size_t i = 0; i < q.size(); ++i)
        if (keep[i]) out.push_back(q[i]);
    return out;
}

std::vector<KeyPoint> smooth_track(std::vector<PathSample> samples, double scale) {
    std::erase_if(samples,
                  [](const PathSample& s) { return !std::isfinite(s.t) || !std::isfinite(s.p); });
    const auto earlier = [](const PathSample& a, const PathSample& b) { return a.t < b.t; };
    // Recorded paths come in order; the check spares the sort's buffer.
    if (!std::is_sorted(samples.begin(), samples.end(), earlier))
        std::stable_sort(samples.begin(), samples.end(), earlier);
    const std::size_t n = samples.size();
    if (n == 0) return {};
    const double t0 = samples.front().t, tn = samples.back().t;
    // Bounds the work below: a full day already takes 1,728,000 camera steps.
    if (tn - t0 > longest_path) return {};

    const bool roomy = scale > 1;
    // The range of centres at which the enlarged picture still covers the frame: 0.25 to 0.75 at
    // scale 1.5. At scale 1 or less there is no room to move and the centre stays at 0.5.
    const double lo = roomy ? 1 - scale / 2 : 0.5, hi = roomy ? scale / 2 : 0.5;
    std::vector<TrackPoint> points;
    points.reserve(n);
    for (const auto& s : samples) points.push_back({s.t, s.p});
    const std::vector<TrackPoint> targets = steady_centres(points, scale, lo, hi);

    // Outliers: the median of a window of up to five that shrinks at the ends. Each sample's
    // place is replaced by its median; a ring keeps the targets the windows still need.
    constexpr std::size_t ring_size = 2 * median_radius + 1;
    std::array<double, ring_size> ring{};
    for (std::size_t i = 0; i < std::min(n, median_radius); ++i)
        ring[i % ring_size] = targets[i].value;
    for (std::size_t k = 0; k < n; ++k) {
        // The new target overwrites the one three places behind k, which no later window reads.
        if (k + median_radius < n)
            ring[(k + median_radius) % ring_size] = targets[k + median_radius].value;
        // h is 0 at both ends, so the first and last targets stay exact. Further in, targets of
        // 0.5, 0.9 and 0.5 give 0.5 and the spike is gone.
        const std::size_t h = std::min({k, n - 1 - k, median_radius});
        std::array<double, ring_size> window;
        for (std::size_t i = 0; i < 2 * h + 1; ++i) window[i] = ring[(k - h + i) % ring_size];
        // Only the first 2h + 1 entries are filled, so the range must stop there.
        std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(h),
                         window.begin() + static_cast<std::ptrdiff_t>(2 * h + 1));
        samples[k].p = window[h];
    }
    const auto m = [&](std::size_t k) { return samples[k].p; };

    // The camera.
    std::vector<std::pair<double, double>> path;
    path.emplace_back(t0, m(0));
    double y = m(0), vel = 0.0;
    const double span = (tn - t0) / step;
    const std::size_t steps = span > 0 ? static_cast<std::size_t>(std::ceil(span)) : 0;
    path.reserve(steps + 1);
    std::size_t o = 0;  // samples at or before t
    for (std::size_t j = 1; j <= steps; ++j) {
        const double t = std::min(t0 + static_cast<double>(j) * step, tn);
        while (o < n && samples[o].t <= t) ++o;
        double g;
        if (o == 0) {
            g = m(0);
        } else if (o == n) {
            g = m(n - 1);
        } else {
            const double a = samples[o - 1].t, b = samples[o].t;
            // After a gap of over a second the target waits at the old place and moves only in the
            // last two seconds. With samples at 0 and 10 it holds until 8; a gap of 1.5 is ramped
            // over its whole length.
            const double from = b - a > long_gap ? std::max(a, b - ramp_before) : a;
            g = t <= from ? m(o - 1)
                          : m(o - 1) + (t - from) / std::max(b - from, 1e-9) * (m(o) - m(o - 1));
        }
        const double d = g - y;
        const double cap = std::max(2.5 * std::abs(d), 0.6);
        // Only the distance beyond the dead zone drives the camera. For d = 0.1 that is 0.03, so
        // the wanted speed is 0.2; from rest the acceleration limit allows 0.05, a move of 0.0025
        // in this step.
        const double wanted = hold((d - hold(d, -dead_zone, dead_zone)) / response, -cap, cap);
        const double accel = step * std::max(3 * std::abs(d), 1.0);
        const double next_vel = vel + hold(wanted - vel, -accel, accel);
        const double move = next_vel * step;
        const double next_y = hold(y + move, lo, hi);
        if (t > path.back().first + output_spacing) path.emplace_back(t, next_y);
        // If the range cut the move short, the speed is dropped so the camera does not keep
        // pushing against the limit.
        vel = std::abs(next_y - y - move) > stopped ? 0.0 : next_vel;
        y = next_y;
    }

    std::vector<KeyPoint> out;
    const auto keep = kept_points(
        path.size(), [&](std::size_t i) { return path[i].first; },
        [&](std::size_t i) { return path[i].second; });
    for (std::size_t i = 0; i < path.size(); ++i)
        if (keep[i]) out.push_back({path[i].first, path[i].second, true});
    return out;
}

}  // namespace tavelin::core
