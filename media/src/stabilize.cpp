/*
 * Steadies shaky footage by smoothing the camera's path and warping each frame by the difference.
 * stabilize_path adds up the motions between frames, smooths the sum with a Gaussian, and narrows
 * that Gaussian around frames whose correction would be too large. steady_corrections then limits
 * what is left and finds one zoom for the whole clip. When drawing, steady_warp_constants prepares
 * a correction once and steady_warp_row applies it row by row.
 */
#include <algorithm>
#include <cmath>

#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/stabilize.h"

namespace tavelin::media {
namespace {

constexpr double kTurnLimit = 0.026179938779914945;  // 1.5 degrees

}  // namespace

// Gaussian average of the path around frame i, using that frame's own width. The width must be
// above zero, because it divides k, and the path must not be empty.
PathPoint smooth_path_at(std::span<const PathPoint> path, std::span<const double> sigma,
                         std::size_t i) {
    const double s = sigma[i];
    // Weights beyond three sigma are negligible; a sigma of 2 reads 6 points on each side.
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
            // For a path starting 0, 10, 20, the point before the start becomes 2 * 0 - 10 = -10.
            // The index is limited because the window can be longer than the path.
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

// Lists frames whose shift passes 90% of what steady_corrections allows, so widths start shrinking
// before its clamp would cut in. At a width of 1920 that is 86.4 pixels.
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

// Averages the factors K over up to 13 frames before applying them, so widths change gradually
// along the path instead of jumping. A single 0.8 among ones gives 12.8 / 13, about 0.985. The
// floor of 0.75 keeps smooth_path_at from dividing by zero.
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

// Offsets become fractions of the frame and turns become degrees. times and smoothed must be at
// least as long as path.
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
        // The zoom needed to hide the borders this turn and shift expose. A shift of 0.05 alone
        // needs 1.1; with a 1.5 degree turn at 16:9 it comes to about 1.15.
        const double z = (std::cos(a) + A * std::sin(std::abs(a))) *
                         (1.0 + 2.0 * std::max(std::abs(c.offset_x), std::abs(c.offset_y)));
        // The largest need wins for all frames, so the picture size doesn't change during the
        // clip.
        zoom = std::max(zoom, z);
        out.corrections.push_back(c);
    }
    out.zoom = zoom;
    return out;
}

// motions[i - 1] leads from frame i - 1 to frame i, hence one motion fewer than times. Other
// counts, or fewer than three frames, give a default SteadyPath.
SteadyPath stabilize_path(std::span<const double> times, std::span<const FrameMotion> motions,
                          std::uint32_t W, std::uint32_t H, double strength) {
    const std::size_t n = times.size();
    if (n <= 2 || motions.size() != n - 1) return {};
    std::vector<PathPoint> path(n);
    for (std::size_t i = 1; i < n; ++i)
        path[i] = {path[i - 1].x + motions[i - 1].tx, path[i - 1].y + motions[i - 1].ty,
                   path[i - 1].turn + motions[i - 1].turn};
    // The mean frame spacing converts a width in time into one in frames. At 1/30 per frame,
    // strength 1 gives 1.5 * 30 = 45 frames and strength 0 gives 4.5.
    const double dt = std::max((times[n - 1] - times[0]) / double(n - 1), 0.001);
    const double s = std::clamp(strength, 0.0, 1.0);
    std::vector<double> sigma(n, (s * 1.35 + 0.15) / dt);
    std::vector<PathPoint> smoothed(n);
    for (int pass = 0; pass < 24; ++pass) {
        detail::for_each_index(
            n, [&](std::size_t i) { smoothed[i] = smooth_path_at(path, sigma, i); });
        const auto over = find_overshoots(path, smoothed, W, H);
        // The last pass stops before changing sigma, so smoothed still matches it. Overshoots left
        // then are handled by the clamp in steady_corrections.
        if (over.empty() || pass == 23) break;
        std::vector<double> K(n, 1.0);
        for (const std::size_t v : over) {
            // Every frame within one sigma of an overshoot is narrowed too. Overlapping ranges set
            // 0.8 once rather than multiplying it.
            const std::int64_t q = std::int64_t(std::ceil(sigma[v]));
            for (std::int64_t j = std::int64_t(v) - q; j <= std::int64_t(v) + q; ++j)
                if (j >= 0 && j < std::int64_t(n)) K[std::size_t(j)] = 0.8;
        }
        sigma = relax_widths(sigma, K);
    }
    return steady_corrections(times, path, smoothed, W, H);
}

// Here ox and oy are fractions of the frame and turn is in degrees. Values that aren't finite fall
// back to no shift, no turn and zoom 1.
SteadyWarp steady_warp_constants(std::uint32_t width, std::uint32_t height, double ox, double oy,
                                 double turn, double zoom) {
    const auto number = [](double v, double none) { return std::isfinite(v) ? v : none; };
    // A million frames away shows nothing but the edges already; further would overflow floats.
    ox = std::clamp(number(ox, 0.0), -1e6, 1e6);
    oy = std::clamp(number(oy, 0.0), -1e6, 1e6);
    turn = std::fmod(number(turn, 0.0), 360.0);
    zoom = number(zoom, 1.0);
    SteadyWarp w;
    w.cx = float(width) * 0.5f;
    w.cy = float(height) * 0.5f;
    w.sx = float(ox * width);
    w.sy = float(oy * height);
    const float t = float(turn * 0.017453292519943295);
    w.sin = std::sin(t);
    w.cos = std::cos(t);
    // The warp goes from output to source, so it needs the inverse zoom; the floor limits it to
    // 100 and avoids dividing by zero.
    w.k = float(1.0 / std::max(zoom, 0.01));
    return w;
}

// Repeats the edge pixels outwards. The frame must have at least one pixel, or the clamp's upper
// bound falls below its lower one.
std::array<float, 4> read_pixel_clamped(const BgraFrame& frame, std::int64_t x, std::int64_t y) {
    x = std::clamp<std::int64_t>(x, 0, std::int64_t(frame.width) - 1);
    y = std::clamp<std::int64_t>(y, 0, std::int64_t(frame.height) - 1);
    const std::uint8_t* p = frame.data.data() + (std::size_t(y) * frame.width + std::size_t(x)) * 4;
    return {float(p[0]), float(p[1]), float(p[2]), float(p[3])};
}

namespace {

// A position one pixel or more outside the frame samples its edge alike, so clamping it there
// first changes nothing, and keeps a far-off position from overflowing the integer it becomes.
float within_reach(float p, std::uint32_t size) {
    // NaN fails the comparison and becomes -1 as well, so the later integer conversion stays
    // defined.
    return p > -1.0f ? std::min(p, float(size)) : -1.0f;
}

}  // namespace

// Fills one output row, which needs source.width * 4 bytes, with source pixels blended from four
// neighbours. It only reads w and source, so separate rows don't affect each other.
void steady_warp_row(const SteadyWarp& w, const BgraFrame& source, std::uint8_t* row,
                     std::uint32_t y) {
    const float v = float(y) + 0.5f - w.sy - w.cy;
    for (std::uint32_t i = 0; i < source.width; ++i) {
        const float u = float(i) + 0.5f - w.sx - w.cx;
        // Undoes the shift, then the turn, then the zoom. At zoom 1.25, k is 0.8, so a pixel 100
        // from the centre reads the source 80 from it.
        const float px = within_reach((u * w.cos + v * w.sin) * w.k + w.cx - 0.5f, source.width);
        const float py = within_reach((v * w.cos - u * w.sin) * w.k + w.cy - 0.5f, source.height);
        const float fx0 = std::floor(px), fy0 = std::floor(py);
        const std::int64_t x0 = std::int64_t(fx0), y0 = std::int64_t(fy0);
        const float fx = px - fx0, fy = py - fy0;
        const auto a = read_pixel_clamped(source, x0, y0);
        const auto b = read_pixel_clamped(source, x0 + 1, y0);
        const auto c = read_pixel_clamped(source, x0, y0 + 1);
        const auto d = read_pixel_clamped(source, x0 + 1, y0 + 1);
        for (int k = 0; k < 4; ++k) {
            const float top = a[k] + (b[k] - a[k]) * fx, bottom = c[k] + (d[k] - c[k]) * fx;
            row[i * 4 + k] = detail::to_byte(top + (bottom - top) * fy + 0.5f);
        }
    }
}

}  // namespace tavelin::media
