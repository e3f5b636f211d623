/*
 * Draws a lightning flash that returns every 1.8 seconds, worked out from time and seed alone with
 * no state kept between frames. lightning_strike turns the time into a strike number and a
 * brightness, and the number seeds the hash behind the bolt's ends, kinks and branches. The shape
 * therefore holds still during a strike while only its brightness changes. bolt_path makes the
 * points and draw_bolt lights them, the main bolt first because branches start from its points.
 */
#include <algorithm>
#include <cmath>

#include "effects/renderers.h"
#include "pixel_math.h"
#include "tavelin/media/effect_hash.h"

namespace tavelin::media::effects {

Strike lightning_strike(double t) {
    const double n = std::floor(t / 1.8);
    const auto e = static_cast<float>(t - 1.8 * n);
    Strike s;
    if (e > 0.45f) return s;
    s.visible = true;
    const float d = e - 0.14f;
    // The second term flares again 0.14 s into the strike: exp(-0.98) is about 0.38, and 0.7 more
    // makes 1.08, capped to 1. At 0.45 s about 0.04 is left, so the cut to dark is small.
    s.flash = std::min(std::exp(-7.0f * e) + 0.7f * std::exp(-600.0f * (d * d)), 1.0f);
    s.index = detail::saturate_u64(n);
    return s;
}

// Splits each segment at a midpoint pushed sideways, once per level, so 6 levels give 2^6 + 1 = 65
// points. The ends a and b are never moved.
std::vector<Point> bolt_path(int levels, std::uint64_t hash, Point a, Point b) {
    std::vector<Point> path{a, b};
    // Runs on across levels, so no two midpoints of one path share a draw number.
    std::uint64_t sigma = 0;
    for (int level = 0; level < levels; ++level) {
        std::vector<Point> next;
        next.reserve(path.size() * 2 - 1);
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const Point p = path[i], q = path[i + 1];
            next.push_back(p);
            const float dx = q.x - p.x, dy = q.y - p.y;
            // The floor keeps the divisions by len defined when two points coincide.
            const float len = std::max(std::sqrt(dx * dx + dy * dy), 0.001f);
            const float o = (effect_unit(100 + sigma, hash) - 0.5f) * 2.0f * len * 0.34f;
            ++sigma;
            const float mx = (p.x + q.x) * 0.5f, my = (p.y + q.y) * 0.5f;
            next.push_back({mx - o * dy / len, my + o * dx / len});
        }
        next.push_back(path.back());
        path = std::move(next);
    }
    return path;
}

void draw_bolt(BgraFrame& frame, const std::vector<Point>& path, const Colour3& c, float core,
               float glow, float amount) {
    if (path.size() < 2) return;
    const Colour3 hot = lighter(c, 0.7f);
    const float step = std::max(0.7f * core, 0.6f);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Point p1 = path[i], p2 = path[i + 1];
        glow_dot(frame, c, {(p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f}, glow, 0.4f * amount);
        dotted_line(frame, hot, p1, p2, core, amount, step);
    }
}

void render_lightning(BgraFrame& frame, const EffectParams& p, float s, double t) {
    const Strike strike = lightning_strike(t);
    if (!strike.visible) return;
    const float A = s * strike.flash;
    const std::uint64_t hs = effect_hash(p.key ^ 0x4d2, strike.index + 1);
    // bolt_path numbers its draws from 100 on the same hash, so the numbers used here stay below
    // 100 to remain independent of the kinks.
    auto r = [hs](std::uint64_t k) { return effect_unit(k, hs); };
    const Colour3 c = colour_or(p, {{1.0f, 0.85f, 0.62f}});
    screen_tint_frame(frame, c, 0.22f * A);
    const float W = float(frame.width), H = float(frame.height);
    const Point start = p.has_centre ? Point{p.centre_x * W, p.centre_y * H}
                                     : Point{(0.2f + 0.6f * r(1)) * W, -0.02f * H};
    const float sx = start.x / W;
    const Point end{sx * W + (r(3) - 0.5f) * 0.3f * W,
                    std::min((0.55f + 0.4f * r(2)) * H + std::max(start.y, 0.0f), 1.02f * H)};
    const float wc = std::max(0.0065f * H * p.size, 1.6f);
    const float wg = std::max(0.045f * H * p.size, 2.0f);
    const std::vector<Point> main = bolt_path(6, hs, start, end);
    draw_bolt(frame, main, c, wc, wg, A);
    for (std::uint64_t b = 0; b < 3; ++b) {
        // With a draw of 0.5 the root is floor(0.395 * 64) = point 25 of the main bolt.
        const auto at = static_cast<std::size_t>(
            detail::saturate_u64(std::floor((0.12f + 0.55f * r(10 + b)) * float(main.size() - 1))));
        const Point root = main[std::min(at, main.size() - 1)];
        float dx = (0.05f + 0.12f * r(30 + b)) * W;
        if (r(20 + b) < 0.5f) dx = -dx;
        const float dy = (0.1f + 0.18f * r(40 + b)) * H;
        const std::vector<Point> branch =
            bolt_path(4, effect_hash(50 + b, hs), root, {root.x + dx, root.y + dy});
        draw_bolt(frame, branch, c, 0.6f * wc, 0.6f * wg, 0.75f * A);
    }
}

}  // namespace tavelin::media::effects
