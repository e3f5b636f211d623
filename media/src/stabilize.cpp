#include <algorithm>
#include <cmath>

#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/stabilize.h"

namespace tavelin::media {
namespace {

constexpr double kTurnLimit = 0.026179938779914945;  // 1.5 degrees

}  // namespace

PathPoint smooth_path_at(std::span<const PathPoint> path, std::span<const double> sigma,
                         std::size_t i) {
    const double s = sigma[i];
    const std::int64_t R = std::int64_t(std::ceil(3.0 * s));
    const std::int64_t n = std::int64_t(path.size());
    PathPoint sum;
    double wsum = 0.0;
    for (std::int64_t k = -R; k <= R; ++k) {
        const double g = std::exp(-0.5 * (double(k) / s) * (double(k) / s));
        const std::int64_t h = std::int64_t(i) + k;
        PathPoint p;
        // Point reflection at the ends keeps a pan going instead of pulling it back.
        if (h >= 0 && h <= n - 1) {
            p = path[std::size_t(h)];
        } else if (h < 0) {
            const PathPoint& a = path[0];
            const PathPoint& b = path[std::size_t(std::min(-h, n - 1))];
            p = {2 * a.x - b.x, 2 * a.y - b.y, 2 * a.turn - b.turn};
        } else {
            const PathPoint& a = path[std::size_t(n - 1)];
            const PathPoint& b = path[std::size_t(std::max<std::int64_t>(2 * (n - 1) - h, 0))];
            p = {2 * a.x - b.x, 2 * a.y - b.y, 2 * a.turn - b.turn};
        }
        sum.x += g * p.x;
        sum.y += g * p.y;
        sum.turn += g * p.turn;
        wsum += g;
    }
    return {sum.x / wsum, sum.y / wsum, sum.turn / wsum};
}

std::vector<std::size_t> find_overshoots(std::span<const PathPoint> path,
                                         std::span<const PathPoint> smoothed, std::uint32_t W,
                                         std::uint32_t H) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (std::abs(smoothed[i].x - path[i].x) > 0.9 * 0.05 * W ||
            std::abs(smoothed[i].y - path[i].y) > 0.9 * 0.05 * H ||
            std::abs(smoothed[i].turn - path[i].turn) > 0.9 * kTurnLimit)
            out.push_back(i);
    return out;
}

std::vector<double> relax_widths(std::span<const double> sigma, std::span<const double> K) {
    const std::int64_t n = std::int64_t(sigma.size());
    std::vector<double> out(sigma.size());
    for (std::int64_t j = 0; j < n; ++j) {
        double sum = 0.0;
        int count = 0;
        for (std::int64_t k = std::max<std::int64_t>(j - 6, 0); k <= std::min(j + 6, n - 1); ++k) {
            sum += K[std::size_t(k)];
            ++count;
        }
        out[std::size_t(j)] = std::max(sum / count * sigma[std::size_t(j)], 0.75);
    }
    return out;
}

SteadyPath steady_corrections(std::span<const double> times, std::span<const PathPoint> path,
                              std::span<const PathPoint> smoothed, std::uint32_t W,
                              std::uint32_t H) {
    SteadyPath out;
    const double w = std::max(W, 1u), h = std::max(H, 1u);
    const double A = std::max(w / h, h / w);
    double zoom = 1.0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        SteadyCorrection c;
        c.time = times[i];
        c.offset_x = std::clamp((smoothed[i].x - path[i].x) / w, -0.05, 0.05);
        c.offset_y = std::clamp((smoothed[i].y - path[i].y) / h, -0.05, 0.05);
        c.turn = std::clamp((smoothed[i].turn - path[i].turn) * 57.29577951308232, -1.5, 1.5);
        const double a = c.turn * 0.017453292519943295;
        const double z = (std::cos(a) + A * std::sin(std::abs(a))) *
                         (1.0 + 2.0 * std::max(std::abs(c.offset_x), std::abs(c.offset_y)));
        zoom = std::max(zoom, z);
        out.corrections.push_back(c);
    }
    out.zoom = zoom;
    return out;
}

SteadyPath stabilize_path(std::span<const double> times, std::span<const FrameMotion> motions,
                          std::uint32_t W, std::uint32_t H, double strength) {
    const std::size_t n = times.size();
    if (n <= 2 || motions.size() != n - 1) return {};
    std::vector<PathPoint> path(n);
    for (std::size_t i = 1; i < n; ++i)
        path[i] = {path[i - 1].x + motions[i - 1].tx, path[i - 1].y + motions[i - 1].ty,
                   path[i - 1].turn + motions[i - 1].turn};
    const double dt = std::max((times[n - 1] - times[0]) / double(n - 1), 0.001);
    const double s = std::clamp(strength, 0.0, 1.0);
    std::vector<double> sigma(n, (s * 1.35 + 0.15) / dt);
    std::vector<PathPoint> smoothed(n);
    for (int pass = 0; pass < 24; ++pass) {
        detail::for_each_index(
            n, [&](std::size_t i) { smoothed[i] = smooth_path_at(path, sigma, i); });
        const auto over = find_overshoots(path, smoothed, W, H);
        if (over.empty() || pass == 23) break;
        std::vector<double> K(n, 1.0);
        for (const std::size_t v : over) {
            const std::int64_t q = std::int64_t(std::ceil(sigma[v]));
            for (std::int64_t j = std::int64_t(v) - q; j <= std::int64_t(v) + q; ++j)
                if (j >= 0 && j < std::int64_t(n)) K[std::size_t(j)] = 0.8;
        }
        sigma = relax_widths(sigma, K);
    }
    return steady_corrections(times, path, smoothed, W, H);
}

BgraFrame steady_warp(const BgraFrame& frame, double ox, double oy, double turn, double zoom) {
    const std::uint32_t W = frame.width, H = frame.height;
    if (W == 0 || H == 0 || frame.data.size() < std::size_t(W) * H * 4) return frame;
    BgraFrame out = blank_frame(W, H, frame.time);
    const float cx = float(W) * 0.5f, cy = float(H) * 0.5f;
    const float sx = float(ox * W), sy = float(oy * H);
    const float t = float(turn * 0.017453292519943295);
    const float sn = std::sin(t), cs = std::cos(t);
    const float k = float(1.0 / std::max(zoom, 0.01));
    const auto read = [&](std::int64_t x, std::int64_t y, int c) {
        x = std::clamp<std::int64_t>(x, 0, W - 1);
        y = std::clamp<std::int64_t>(y, 0, H - 1);
        return float(frame.data[(std::size_t(y) * W + std::size_t(x)) * 4 + c]);
    };
    detail::each_row(out, [&](std::uint8_t* row, std::uint32_t y) {
        const float v = float(y) + 0.5f - sy - cy;
        for (std::uint32_t i = 0; i < W; ++i) {
            const float u = float(i) + 0.5f - sx - cx;
            const float px = (u * cs + v * sn) * k + cx - 0.5f;
            const float py = (v * cs - u * sn) * k + cy - 0.5f;
            const float fx0 = std::floor(px), fy0 = std::floor(py);
            const std::int64_t x0 = std::int64_t(fx0), y0 = std::int64_t(fy0);
            const float fx = px - fx0, fy = py - fy0;
            for (int c = 0; c < 4; ++c) {
                const float a = read(x0, y0, c), b = read(x0 + 1, y0, c);
                const float cc = read(x0, y0 + 1, c), d = read(x0 + 1, y0 + 1, c);
                const float top = a + (b - a) * fx, bottom = cc + (d - cc) * fx;
                row[i * 4 + c] = detail::to_byte(top + (bottom - top) * fy + 0.5f);
            }
        }
    });
    return out;
}

}  // namespace tavelin::media
