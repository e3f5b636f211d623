/*
 * Reshapes BGRA frames on the CPU: cropping, free rotation, cutting a bubble with rim and shadow,
 * and darkening around a spotlight. Cropping and rotation build new frames, whereas the bubble and
 * spotlight code rewrites rows in place. The row functions place pixels by the row number and
 * centre they are given, so rows don't depend on each other and can be handled in any order.
 */
#include "tavelin/media/shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "parallel.h"
#include "pixel_math.h"

namespace tavelin::media {

// Turns edge fractions into a pixel rectangle that lies inside the frame and holds at least one
// pixel. When a crop is set, width and height must not be zero, or width - 1 wraps; crop_frame
// checks this.
CropRect crop_rect(std::uint32_t width, std::uint32_t height, const Crop& crop) {
    // Written as negated tests so that NaN, like zero or a negative value, counts as no crop.
    if (!(crop.left > 0) && !(crop.top > 0) && !(crop.right > 0) && !(crop.bottom > 0)) {
        return {0, 0, width, height};
    }
    auto clamp = [](double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); };
    CropRect r;
    // With width 1000 and left and right both 0.25, x is 250 and w is 500. The cap of 0.98 keeps
    // the start off the far edge even for a crop of 1 or more.
    r.x = std::min(detail::saturate_u32(clamp(crop.left, 0.0, 0.98) * width), width - 1);
    r.y = std::min(detail::saturate_u32(clamp(crop.top, 0.0, 0.98) * height), height - 1);
    const std::uint32_t w =
        detail::round_to_u32(clamp(1.0 - crop.left - crop.right, 0.02, 1.0) * width);
    const std::uint32_t h =
        detail::round_to_u32(clamp(1.0 - crop.top - crop.bottom, 0.02, 1.0) * height);
    // Since x is at most width - 1, the upper bound is at least 1, as std::clamp requires.
    r.w = std::clamp<std::uint32_t>(w, 1, width - r.x);
    r.h = std::clamp<std::uint32_t>(h, 1, height - r.y);
    return r;
}

// Trims the rectangle to the pixels that exist, so the result can be smaller than asked for, or
// empty.
BgraFrame crop_to_rect(const BgraFrame& frame, const CropRect& rect) {
    // Only whole rows present in the buffer count, so a short buffer is never read past its end.
    const std::size_t row_bytes = std::size_t(frame.width) * 4;
    const std::uint32_t rows = row_bytes == 0 ? 0
                                              : static_cast<std::uint32_t>(std::min<std::size_t>(
                                                    frame.height, frame.data.size() / row_bytes));
    const std::uint32_t x = std::min(rect.x, frame.width);
    const std::uint32_t y = std::min(rect.y, rows);
    // x and y were limited first, so these subtractions can't wrap below zero.
    const std::uint32_t w = std::min(rect.w, frame.width - x);
    const std::uint32_t h = std::min(rect.h, rows - y);
    BgraFrame out = blank_frame(w, h, frame.time);
    const std::size_t bytes = std::size_t(w) * 4;
    // A picture with no columns has no buffer to copy into, not even an empty one.
    if (bytes == 0) return out;
    for (std::uint32_t j = 0; j < h; ++j) {
        std::memcpy(out.row(j), frame.row(y + j) + std::size_t(x) * 4, bytes);
    }
    return out;
}

BgraFrame crop_frame(const BgraFrame& frame, const Crop& crop) {
    if (!(crop.left > 0) && !(crop.top > 0) && !(crop.right > 0) && !(crop.bottom > 0)) {
        return frame;
    }
    if (frame.width == 0 || frame.height == 0) return frame;
    return crop_to_rect(frame, crop_rect(frame.width, frame.height, crop));
}

namespace {

// Absorbs the tiny errors of sin and cos, so that a side of 1080.0000001 isn't rounded up to 1081.
double round6(double v) {
    return std::round(v * 1000000.0) / 1000000.0;
}

std::uint32_t side(double v) {
    const double c = std::ceil(round6(v));
    // The negated test also sends NaN to the smallest side, 1.
    if (!(c >= 1.0)) return 1;
    return detail::saturate_u32(c);
}

}  // namespace

// Walks the output and looks up where each pixel came from, which leaves no holes. The output
// grows to hold the whole turned picture: 1920x1080 at 90 degrees becomes 1080x1920, with the
// first source row as the last column. Angles under 0.01 degrees and input that can't be rotated
// return the frame unchanged.
BgraFrame rotate_frame(const BgraFrame& frame, double degrees) {
    const std::uint32_t W = frame.width;
    const std::uint32_t H = frame.height;
    if (W == 0 || H == 0 || !std::isfinite(degrees) || frame.data.size() < std::size_t(W) * H * 4) {
        return frame;
    }
    // fmod keeps the sign, so -90 stays -90 until 360 is added to make it 270.
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    if (a < 0.01) return frame;
    const double theta = a * 0.017453292519943295;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const std::uint32_t w2 = side(W * std::abs(c) + H * std::abs(s));
    const std::uint32_t h2 = side(W * std::abs(s) + H * std::abs(c));
    // Refuses outputs above 512 MiB; computing in double keeps the product from overflowing.
    if (double(w2) * double(h2) * 4.0 > 536870912.0) return frame;

    BgraFrame out = blank_frame(w2, h2, frame.time);
    const std::uint8_t* src = frame.data.data();
    const std::uint8_t zero[4] = {0, 0, 0, 0};
    // Neighbours outside the source read as transparent black, which fades the turned edges out
    // smoothly.
    auto at = [&](std::int64_t x, std::int64_t y) -> const std::uint8_t* {
        if (x < 0 || y < 0 || x >= std::int64_t(W) || y >= std::int64_t(H)) return zero;
        return src + (std::size_t(y) * W + std::size_t(x)) * 4;
    };
    for (std::uint32_t Y = 0; Y < h2; ++Y) {
        std::uint8_t* dst = out.row(Y);
        const double dy = Y + 0.5 - h2 / 2.0;
        for (std::uint32_t X = 0; X < w2; ++X, dst += 4) {
            const double dx = X + 0.5 - w2 / 2.0;
            // Turns the offset from the output centre back by the angle. The halves convert
            // between pixel centres and indices, so the two picture centres coincide.
            const double sx = c * dx + s * dy + W / 2.0 - 0.5;
            const double sy = c * dy - s * dx + H / 2.0 - 0.5;
            const double fx0 = std::floor(sx);
            const double fy0 = std::floor(sy);
            const double fx = sx - fx0;
            const double fy = sy - fy0;
            const auto x0 = static_cast<std::int64_t>(fx0);
            const auto y0 = static_cast<std::int64_t>(fy0);
            const std::uint8_t* p00 = at(x0, y0);
            const std::uint8_t* p10 = at(x0 + 1, y0);
            const std::uint8_t* p01 = at(x0, y0 + 1);
            const std::uint8_t* p11 = at(x0 + 1, y0 + 1);
            for (int k = 0; k < 4; ++k) {
                const double v = (p00[k] * (1 - fx) + p10[k] * fx) * (1 - fy) +
                                 (p01[k] * (1 - fx) + p11[k] * fx) * fy;
                dst[k] = detail::round_byte(v);
            }
        }
    }
    return out;
}

// All sizes follow the shorter side: 400x400 gives radius 172, rim 5.504, softness 18 and drop 8.
// Treating an empty canvas as 1 by 1 keeps the softness above zero, since the mask divides by it.
BubbleGeometry bubble_geometry(std::uint32_t cw, std::uint32_t ch) {
    const double w = std::max<std::uint32_t>(cw, 1);
    const double h = std::max<std::uint32_t>(ch, 1);
    const double m = std::max(std::min(w, h), 1.0);
    BubbleGeometry g;
    g.radius = 0.86 * m * 0.5;
    g.rim = std::max(0.01376 * m, 1.5);
    g.shadow_softness = 0.045 * m;
    g.shadow_drop = 0.02 * m;
    g.cx = w * 0.5;
    g.cy = h * 0.5;
    return g;
}

namespace {

// Signed distance to the outline: negative inside, zero on it, positive outside. The other shape
// is a square with rounded corners; for radius 100 the corner radius k is 48 and e is 52, so the
// point (100, 0) gives 48 - 48 = 0.
double shape_distance(double dx, double dy, BubbleShape shape, double radius) {
    if (shape == BubbleShape::Circle) return std::sqrt(dx * dx + dy * dy) - radius;
    const double k = 2.0 * 0.24 * radius;
    const double e = radius - k;
    const double qx = std::abs(dx) - e;
    const double qy = std::abs(dy) - e;
    const double mx = std::max(qx, 0.0);
    const double my = std::max(qy, 0.0);
    return std::sqrt(mx * mx + my * my) + std::min(std::max(qx, qy), 0.0) - k;
}

}  // namespace

// Cuts one row to the shape, paints a white rim and puts a black shadow behind it. ox and oy shift
// the row into the canvas in which cx and cy are measured, so a part of the canvas can be masked
// alone.
void rounded_shape_mask_row(std::span<std::uint8_t> row, std::uint32_t y, std::uint32_t ox,
                            std::uint32_t oy, double cx, double cy, BubbleShape shape,
                            double radius, double rim, double softness, double drop) {
    const std::size_t pixels = row.size() / 4;
    const double dy = double(y) + oy + 0.5 - cy;
    for (std::size_t x = 0; x < pixels; ++x) {
        std::uint8_t* p = row.data() + x * 4;
        const double dx = double(x) + ox + 0.5 - cx;
        const double m = shape_distance(dx, dy, shape, radius);
        const double u = shape_distance(dx, dy - drop, shape, radius);
        const double w = detail::unit(0.5 - m);
        const double a0 = (p[3] / 255.0) * w;
        // The shadow is at half strength up to 0.3 softness inside its own outline and fades to
        // nothing one softness outside. That outline is the shape moved down by drop.
        const double s = detail::unit((u + 0.3 * softness) / (1.3 * softness));
        const double q = (1.0 - s * s * (3.0 - 2.0 * s)) * 0.5;
        const double A = (1.0 - a0) * q + a0;
        // Without any coverage there is nothing to draw, and the division by A below must not
        // happen.
        if (!(A > 0.0)) {
            std::memset(p, 0, 4);
            continue;
        }
        // Falls from 1 in the interior to 0 in the band of width rim along the edge, where the
        // colour turns to white.
        const double r = detail::unit(0.5 - (rim + m));
        for (int k = 0; k < 3; ++k) {
            p[k] = detail::round_byte((p[k] * r + 255.0 * (1.0 - r)) * a0 / A);
        }
        p[3] = detail::round_byte(A * 255.0);
    }
}

// Leaves the frame alone when no shape is chosen. The chunks are one row long, so the chunk index
// serves as y.
void cut_bubble_shape(BgraFrame& frame, std::uint32_t ox, std::uint32_t oy, std::uint32_t cw,
                      std::uint32_t ch, std::optional<BubbleShape> bubble) {
    if (!bubble || *bubble == BubbleShape::Off || frame.width == 0 || frame.height == 0) return;
    const BubbleGeometry g = bubble_geometry(cw, ch);
    const std::size_t row = frame.row_bytes();
    const BubbleShape shape = *bubble;
    detail::for_each_chunk(frame.data.data(), std::min(frame.data.size(), row * frame.height), row,
                           [&](std::uint8_t* p, std::size_t len, std::size_t y) {
                               rounded_shape_mask_row({p, len}, static_cast<std::uint32_t>(y), ox,
                                                      oy, g.cx, g.cy, shape, g.radius, g.rim,
                                                      g.shadow_softness, g.shadow_drop);
                           });
}

// Darkens colour outside radius r, reaching full strength s at 1.6 r, and leaves alpha alone. With
// r = 100 and s = 0.5, a pixel 130 away has t = 0.5 and k = 0.25, so 200 becomes 150.
void spotlight_row(std::span<std::uint8_t> row, std::uint32_t y, double cx, double cy, double s,
                   double r) {
    const std::size_t pixels = row.size() / 4;
    const double dy = y + 0.5 - cy;
    for (std::size_t x = 0; x < pixels; ++x) {
        const double dx = x + 0.5 - cx;
        const double d = std::sqrt(dx * dx + dy * dy);
        const double t = detail::unit((d - r) / (0.6 * r));
        const double k = t * t * (3.0 - 2.0 * t) * s;
        if (!(k > 0.0)) continue;
        std::uint8_t* p = row.data() + x * 4;
        for (int c = 0; c < 3; ++c) p[c] = detail::round_byte(p[c] * (1.0 - k));
    }
}

}  // namespace tavelin::media
