/*
 * Turns glyph outlines into signed area per cell for the coverage blend. outline() places font
 * units on the canvas, flattens curves into chords and passes each to line(), which splits it by
 * pixel row and adds to the cells it crosses. Contours must be closed for a row's values to cancel
 * out, so outline() adds the closing edge itself. Results add up in cells_, which starts at zero
 * and is not cleared between calls.
 */
#include "text/glyph_raster.h"

#include <algorithm>
#include <cmath>

namespace tavelin::app {

namespace {

// Segments enough that a curve strays less than about a tenth of a pixel from its chords.
int curve_steps(float deviation) {
    // The error of n equal steps falls with n squared: a deviation of 0.85 px gives sqrt(8.5) =
    // 2.9, so 3 steps, and 0.85 / 9 is about 0.09 px. The reversed test also sends NaN to a single
    // step.
    const float d = std::abs(deviation);
    if (!(d > 0.05f)) return 1;
    return std::clamp(int(std::ceil(std::sqrt(d / 0.1f))), 1, 64);
}

}  // namespace

AreaRaster::AreaRaster(std::int64_t left, std::int64_t top, std::uint32_t columns,
                       std::uint32_t rows)
    : left_(left),
      top_(top),
      columns_(columns),
      stride_(columns + 2),
      rows_(rows),
      cells_(std::size_t(stride_) * rows, 0.0f) {}

void AreaRaster::line(float ax, float ay, float bx, float by) {
    ax -= float(left_), bx -= float(left_);
    ay -= float(top_), by -= float(top_);
    // A point that is no finite number could not be turned into a cell index below.
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
        return;
    // A level line spans no height, so it adds no area, and the slope below would divide by zero.
    if (ay == by) return;
    // Lines are walked downwards; dir remembers the true direction, so that the two sides of a
    // shape cancel.
    float dir = 1.0f;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
        dir = -1.0f;
    }
    const float h = float(rows_);
    if (by <= 0.0f || ay >= h) return;
    const float dxdy = (bx - ax) / (by - ay);
    const float limit = float(columns_);
    const std::int64_t first = std::int64_t(std::max(0.0f, std::floor(ay)));
    const std::int64_t last = std::int64_t(std::min(h, std::ceil(by)));
    for (std::int64_t row = first; row < last; ++row) {
        const float ya = std::max(float(row), ay), yb = std::min(float(row + 1), by);
        const float dy = yb - ya;
        if (!(dy > 0.0f)) continue;
        // Left of the window counts at its first column, right of it in the spare ones.
        const float xa = std::clamp(ax + (ya - ay) * dxdy, 0.0f, limit);
        // With x held to at most columns_, the furthest write is cell columns_ + 1, the second
        // spare column.
        const float xb = std::clamp(ax + (yb - ay) * dxdy, 0.0f, limit);
        const float d = dy * dir;
        float* cell = cells_.data() + std::size_t(row) * stride_;
        const float x0 = std::min(xa, xb), x1 = std::max(xa, xb);
        const float x0f = std::floor(x0);
        const auto x0i = std::int64_t(x0f);
        const float x1c = std::ceil(x1);
        const auto x1i = std::int64_t(x1c);
        // The piece stays within one column. A full-height line at x = 2.25 has d = 1 and xm =
        // 0.25, adding 0.75 to cell 2 and 0.25 to cell 3, so the running sum reads 0.75 there and
        // 1 from then on.
        if (x1i <= x0i + 1) {
            const float xm = 0.5f * (xa + xb) - x0f;
            cell[x0i] += d - d * xm;
            cell[x0i + 1] += d * xm;
            continue;
        }
        // The piece crosses several columns, and d is shared out by the area to its right in each.
        // From x = 0.5 to 2.5 with d = 1, s is 0.5 and the cells get 0.0625, 0.4375, 0.4375 and
        // 0.0625, which sum to 1.
        const float s = 1.0f / (x1 - x0);
        const float fa = x0 - x0f;
        const float a0 = 0.5f * s * (1.0f - fa) * (1.0f - fa);
        const float fb = x1 - x1c + 1.0f;
        const float am = 0.5f * s * fb * fb;
        cell[x0i] += d * a0;
        if (x1i == x0i + 2) {
            cell[x0i + 1] += d * (1.0f - a0 - am);
        } else {
            const float a1 = s * (1.5f - fa);
            cell[x0i + 1] += d * (a1 - a0);
            for (std::int64_t xi = x0i + 2; xi < x1i - 1; ++xi) cell[xi] += d * s;
            const float a2 = a1 + float(x1i - x0i - 3) * s;
            cell[x1i - 1] += d * (1.0f - a2 - am);
        }
        cell[x1i] += d * am;
    }
}

void AreaRaster::outline(const std::vector<OutlineOp>& ops, float ox, float oy, float sx,
                         float sy) {
    auto X = [&](float v) { return ox + v * sx; };
    auto Y = [&](float v) { return oy - v * sy; };
    float px = 0, py = 0, sx0 = 0, sy0 = 0;
    bool open = false;
    // An open contour would leave a sum that runs on into the pixels after it. This runs before
    // each Move and once after the last op.
    auto close = [&] {
        if (open) line(px, py, sx0, sy0);
        open = false;
    };
    for (const OutlineOp& op : ops) {
        switch (op.kind) {
            case OutlineOp::Move:
                close();
                px = sx0 = X(op.x[0]);
                py = sy0 = Y(op.y[0]);
                open = true;
                break;
            case OutlineOp::Line: {
                const float x = X(op.x[0]), y = Y(op.y[0]);
                line(px, py, x, y);
                px = x, py = y;
                break;
            }
            case OutlineOp::Conic: {
                const float cx = X(op.x[0]), cy = Y(op.y[0]), ex = X(op.x[1]), ey = Y(op.y[1]);
                // A conic's middle lies a quarter of this second difference from its chord.
                const int n = curve_steps(std::hypot(px - 2 * cx + ex, py - 2 * cy + ey) * 0.25f);
                float lx = px, ly = py;
                // At i = n, t is 1 and u is 0, so the last chord lands on the curve's end and the
                // next op joins without a gap.
                for (int i = 1; i <= n; ++i) {
                    const float t = float(i) / float(n), u = 1 - t;
                    const float x = u * u * px + 2 * u * t * cx + t * t * ex;
                    const float y = u * u * py + 2 * u * t * cy + t * t * ey;
                    line(lx, ly, x, y);
                    lx = x, ly = y;
                }
                px = ex, py = ey;
                break;
            }
            case OutlineOp::Cubic: {
                const float c1x = X(op.x[0]), c1y = Y(op.y[0]), c2x = X(op.x[1]), c2y = Y(op.y[1]);
                const float ex = X(op.x[2]), ey = Y(op.y[2]);
                // The larger of the two second differences bounds the cubic's bend; 0.75 of it
                // bounds the distance from the chord.
                const float dev = std::max(std::hypot(px - 2 * c1x + c2x, py - 2 * c1y + c2y),
                                           std::hypot(c1x - 2 * c2x + ex, c1y - 2 * c2y + ey));
                const int n = curve_steps(dev * 0.75f);
                float lx = px, ly = py;
                for (int i = 1; i <= n; ++i) {
                    const float t = float(i) / float(n), u = 1 - t;
                    const float x =
                        u * u * u * px + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * ex;
                    const float y =
                        u * u * u * py + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * ey;
                    line(lx, ly, x, y);
                    lx = x, ly = y;
                }
                px = ex, py = ey;
                break;
            }
        }
    }
    close();
}

}  // namespace tavelin::app
