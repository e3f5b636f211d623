#include "graphic/surface_composite.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tavelin::app {

namespace {

static_assert(std::endian::native == std::endian::little,
              "a pixel read as a word has alpha on top");

constexpr double kOne = 4294967296.0;
constexpr float kFraction = 1.0f / 4294967296.0f;

// Non-negative after the clamp, so adding a half and cutting rounds half away from zero.
std::uint8_t to_byte(float v) {
    return std::uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

[[gnu::always_inline]] inline void blend(std::uint8_t* p, const float sample[4], float o) {
    const float k = 1 - (sample[3] / 255.0f) * o;
    for (int i = 0; i < 3; ++i) p[i] = to_byte(float(p[i]) * k + sample[i] * o);
    p[3] = to_byte(255.0f - k * (255.0f - float(p[3])));
}

// One surface pixel, taken whole, over a frame pixel.
[[gnu::always_inline]] inline void blend_whole(std::uint8_t* p, const std::uint8_t* s, float o) {
    if (s[3] == 255 && o >= 1) {
        std::memcpy(p, s, 4);
        return;
    }
    const float f[4] = {float(s[0]), float(s[1]), float(s[2]), float(s[3])};
    blend(p, f, o);
}

std::uint32_t word_at(const std::uint8_t* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// The samples of a surface in tiles of 8 × 8, a sample named by its first tap (iu, iv) moved
// by one so that the taps at -1 count. A tile whose samples read one and the same pixel
// everywhere, clear outside the surface, is uniform: its samples are that pixel, whole.
struct Tiles {
    static constexpr int kShift = 3;
    static constexpr std::int64_t kSize = 1 << kShift;
    std::size_t cols = 0, rows = 0;
    std::vector<std::uint64_t> cells;  // the pixel with bit 32 set when uniform, else 0

    bool clear(std::size_t tx, std::size_t ty) const {
        return cells[ty * cols + tx] == std::uint64_t(1) << 32;
    }
};

Tiles tiles_of(const std::uint8_t* src, std::uint32_t sw, std::uint32_t sh) {
    constexpr std::int64_t n = Tiles::kSize;
    Tiles t;
    t.cols = (sw >> Tiles::kShift) + 1;
    t.rows = (sh >> Tiles::kShift) + 1;
    t.cells.assign(t.cols * t.rows, 0);
    const std::size_t stride = std::size_t(sw) * 4;
    for (std::size_t ty = 0; ty < t.rows; ++ty)
        for (std::size_t tx = 0; tx < t.cols; ++tx) {
            const std::int64_t xa = std::int64_t(tx) * n - 1, xb = xa + n + 1;
            const std::int64_t ya = std::int64_t(ty) * n - 1, yb = ya + n + 1;
            const std::int64_t c0 = std::max<std::int64_t>(xa, 0),
                               c1 = std::min<std::int64_t>(xb, sw);
            const std::int64_t r0 = std::max<std::int64_t>(ya, 0),
                               r1 = std::min<std::int64_t>(yb, sh);
            const bool outside = xa < c0 || xb > c1 || ya < r0 || yb > r1;
            const std::uint32_t ref =
                outside ? 0 : word_at(src + std::size_t(ya) * stride + std::size_t(xa) * 4);
            std::uint32_t differ = 0;
            for (std::int64_t y = r0; differ == 0 && y < r1; ++y) {
                const std::uint8_t* row = src + std::size_t(y) * stride;
                for (std::int64_t x = c0; x < c1; ++x)
                    differ |= word_at(row + std::size_t(x) * 4) ^ ref;
            }
            if (differ == 0) t.cells[ty * t.cols + tx] = (std::uint64_t(1) << 32) | ref;
        }
    return t;
}

// How many samples from `at` on, `step` apart, stay in [lo, hi), `at` among them; `per` is
// 1 / |step|.
std::int64_t stay(std::int64_t at, std::int64_t step, double per, std::int64_t lo,
                  std::int64_t hi) {
    if (step == 0) return std::numeric_limits<std::int64_t>::max();
    const std::int64_t room = step > 0 ? hi - 1 - at : at - lo, a = step > 0 ? step : -step;
    // Estimated in doubles, then set right by exact steps.
    auto k = std::int64_t(double(room) * per);
    while (k > 0 && k * a > room) --k;
    while ((k + 1) * a <= room) ++k;
    return k + 1;
}

bool whole_pixel(double v) {
    return std::abs(v - std::round(v)) < 1e-3;
}

// The frame columns of a row whose sample, at start + step × x, lies in [lo, hi).
void narrow(double start, double step, double lo, double hi, double& from, double& to) {
    if (step == 0) {
        if (!(start >= lo && start < hi)) to = from;
        return;
    }
    double a = (lo - start) / step, b = (hi - start) / step;
    if (a > b) std::swap(a, b);
    from = std::max(from, std::floor(a) - 1);
    to = std::min(to, std::ceil(b) + 1);
}

}  // namespace

void composite_surface(std::span<std::uint8_t> frame, std::uint32_t W, std::uint32_t H,
                       const PlacedSurface& surface, CurvePoint anchor, float scale,
                       float opacity) {
    const std::uint32_t sw = surface.width, sh = surface.height;
    if (W == 0 || H == 0 || sw == 0 || sh == 0 || frame.size() < std::size_t(W) * H * 4 ||
        surface.pixels.size() < std::size_t(sw) * sh * 4)
        return;
    const std::uint8_t* src = surface.pixels.data();
    const float s = std::max(0.01f, scale);
    const float o = std::min(1.0f, std::max(0.0f, opacity));
    const float ca = std::cos(surface.angle), sa = std::sin(surface.angle);
    const CurvePoint pivot = surface.pivot;
    float minx = 1e30f, maxx = -1e30f, miny = 1e30f, maxy = -1e30f;
    for (const CurvePoint p : {CurvePoint{0, 0}, CurvePoint{float(sw), 0}, CurvePoint{0, float(sh)},
                               CurvePoint{float(sw), float(sh)}}) {
        const float qx = (p.x - pivot.x) * s, qy = (p.y - pivot.y) * s;
        const float X = anchor.x + ca * qx - sa * qy, Y = anchor.y + sa * qx + ca * qy;
        minx = std::min(minx, X), maxx = std::max(maxx, X);
        miny = std::min(miny, Y), maxy = std::max(maxy, Y);
    }
    // A sample reaches half a surface pixel beyond the surface's edge.
    const double reach = 0.5 * s + 1;
    const double x0 = std::max(0.0, std::floor(double(minx) - reach)),
                 x1 = std::min(double(W), std::ceil(double(maxx) + reach));
    const double y0 = std::max(0.0, std::floor(double(miny) - reach)),
                 y1 = std::min(double(H), std::ceil(double(maxy) + reach));
    if (!(x1 > x0) || !(y1 > y0)) return;

    // Neither turned nor scaled and on whole pixels: frame pixel (x, y) is surface pixel
    // (x + dx, y + dy), so what each surface row holds is blended straight.
    const double shift_x = double(pivot.x) - double(anchor.x),
                 shift_y = double(pivot.y) - double(anchor.y);
    if (ca == 1 && sa == 0 && s == 1 && whole_pixel(shift_x) && whole_pixel(shift_y)) {
        const auto dx = std::int64_t(std::round(shift_x)), dy = std::int64_t(std::round(shift_y));
        const std::int64_t r0 = std::max(std::int64_t(y0), -dy),
                           r1 = std::min(std::int64_t(y1), std::int64_t(sh) - dy);
        const std::int64_t c0 = std::max(std::int64_t(x0), -dx),
                           c1 = std::min(std::int64_t(x1), std::int64_t(sw) - dx);
        for (std::int64_t y = r0; y < r1; ++y) {
            std::uint8_t* row = frame.data() + std::size_t(y) * W * 4;
            const std::uint8_t* from = src + std::size_t(y + dy) * sw * 4;
            // Eight clear pixels at a time are passed over, and eight opaque ones copied, after
            // one test.
            constexpr std::uint64_t kAlphas = 0xff000000ff000000ull;
            for (std::int64_t x = c0; x < c1;) {
                const std::uint8_t* q = from + std::size_t(x + dx) * 4;
                if (x + 8 <= c1) {
                    std::uint64_t w[4];
                    std::memcpy(w, q, sizeof w);
                    if (((w[0] | w[1] | w[2] | w[3]) & kAlphas) == 0) {
                        x += 8;
                        continue;
                    }
                    if ((w[0] & w[1] & w[2] & w[3] & kAlphas) == kAlphas && o >= 1) {
                        std::memcpy(row + std::size_t(x) * 4, q, sizeof w);
                        x += 8;
                        continue;
                    }
                }
                if (q[3] != 0) blend_whole(row + std::size_t(x) * 4, q, o);
                ++x;
            }
        }
        return;
    }

    // Each frame pixel under the turned, scaled surface samples it bilinearly at (u, v), which
    // moves by a fixed step along a row. Most of a turned surface's box is clear and most of
    // the rest solid: whole tiles of either are taken without reading the surface, and only
    // the columns whose sample can reach a tile holding anything are visited.
    const Tiles tiles = tiles_of(src, sw, sh);
    std::size_t tx0 = tiles.cols, tx1 = 0, ty0 = tiles.rows, ty1 = 0;
    for (std::size_t ty = 0; ty < tiles.rows; ++ty)
        for (std::size_t tx = 0; tx < tiles.cols; ++tx)
            if (!tiles.clear(tx, ty)) {
                tx0 = std::min(tx0, tx), tx1 = std::max(tx1, tx + 1);
                ty0 = std::min(ty0, ty), ty1 = std::max(ty1, ty + 1);
            }
    if (tx1 <= tx0) return;
    // Tile t holds the samples whose first tap lies in [t × size - 1, (t + 1) × size - 1).
    const double u_lo = double(tx0) * Tiles::kSize - 1, u_hi = double(tx1) * Tiles::kSize - 1;
    const double v_lo = double(ty0) * Tiles::kSize - 1, v_hi = double(ty1) * Tiles::kSize - 1;
    static constexpr std::uint8_t kClear[4] = {0, 0, 0, 0};
    auto tap = [&](std::int64_t x, std::int64_t y) -> const std::uint8_t* {
        if (x < 0 || y < 0 || x >= std::int64_t(sw) || y >= std::int64_t(sh)) return kClear;
        return src + (std::size_t(y) * sw + std::size_t(x)) * 4;
    };
    const double du = double(ca) / s, dv = -double(sa) / s;
    const std::size_t stride = std::size_t(sw) * 4;
    const auto fixed = [](double v) { return std::int64_t(std::llround(v * kOne)); };
    const std::int64_t ustep = fixed(du), vstep = fixed(dv);
    const double uper = ustep != 0 ? 1.0 / double(std::abs(ustep)) : 0.0,
                 vper = vstep != 0 ? 1.0 / double(std::abs(vstep)) : 0.0;
    struct Span {
        double from, to, u0, v0;
    };
    std::vector<Span> spans;
    spans.reserve(std::size_t(y1 - y0));
    for (auto py = std::int64_t(y0); py < std::int64_t(y1); ++py) {
        const double qy = (double(py) + 0.5 - anchor.y) / s, qx0 = (0.5 - anchor.x) / s;
        Span& r = spans.emplace_back(
            Span{x0, x1, pivot.x + ca * qx0 + sa * qy - 0.5, pivot.y - sa * qx0 + ca * qy - 0.5});
        narrow(r.u0, du, u_lo, u_hi, r.from, r.to);
        narrow(r.v0, dv, v_lo, v_hi, r.from, r.to);
    }
    // Narrow columns of the frame at a time, so that the rows of the surface one row of the
    // frame reads are still in the cache for the next.
    constexpr double kStrip = 64;
    constexpr std::int64_t kTileFixed = Tiles::kSize << 32;
    for (double strip = x0; strip < x1; strip += kStrip)
        for (auto py = std::int64_t(y0); py < std::int64_t(y1); ++py) {
            const Span& r = spans[std::size_t(py - std::int64_t(y0))];
            const double from = std::max(r.from, strip), to = std::min(r.to, strip + kStrip);
            if (!(to > from)) continue;
            std::uint8_t* row = frame.data() + std::size_t(py) * W * 4;
            // u and v in 32.32 fixed point: a whole step along the row is an exact addition.
            std::int64_t U = fixed(r.u0 + du * from), V = fixed(r.v0 + dv * from);
            const auto end = std::int64_t(to);
            std::int64_t px = std::int64_t(from);
            while (px < end) {
                const std::int64_t iu = U >> 32, iv = V >> 32;
                if (iu < -1 || iv < -1 || iu >= std::int64_t(sw) || iv >= std::int64_t(sh)) {
                    ++px, U += ustep, V += vstep;
                    continue;
                }
                std::uint8_t* p = row + std::size_t(px) * 4;
                const auto tx = (iu + 1) >> Tiles::kShift, ty = (iv + 1) >> Tiles::kShift;
                const std::uint64_t cell =
                    tiles.cells[std::size_t(ty) * tiles.cols + std::size_t(tx)];
                if (cell >> 32) {
                    // Every sample until the walk leaves the tile is the tile's one pixel.
                    const std::int64_t ulo = (tx * Tiles::kSize - 1) << 32, uhi = ulo + kTileFixed;
                    const std::int64_t vlo = (ty * Tiles::kSize - 1) << 32, vhi = vlo + kTileFixed;
                    const std::int64_t n = std::min(
                        {end - px, stay(U, ustep, uper, ulo, uhi), stay(V, vstep, vper, vlo, vhi)});
                    const auto word = std::uint32_t(cell);
                    std::uint8_t whole[4];
                    std::memcpy(whole, &word, 4);
                    if (whole[3] == 255 && o >= 1)
                        for (std::int64_t i = 0; i < n; ++i) std::memcpy(p + i * 4, whole, 4);
                    else if (whole[3] != 0)
                        for (std::int64_t i = 0; i < n; ++i) blend_whole(p + i * 4, whole, o);
                    px += n, U += n * ustep, V += n * vstep;
                    continue;
                }
                const std::uint8_t *a, *b, *c, *d;
                if (iu >= 0 && iv >= 0 && iu + 1 < std::int64_t(sw) && iv + 1 < std::int64_t(sh)) {
                    a = src + std::size_t(iv) * stride + std::size_t(iu) * 4;
                    b = a + 4, c = a + stride, d = c + 4;
                } else {
                    a = tap(iu, iv), b = tap(iu + 1, iv), c = tap(iu, iv + 1),
                    d = tap(iu + 1, iv + 1);
                }
                const std::uint32_t A = word_at(a), B = word_at(b), C = word_at(c), D = word_at(d);
                if (((A | B | C | D) >> 24) != 0) {
                    if (A == B && A == C && A == D) {
                        blend_whole(p, a, o);
                    } else {
                        const float tu = float(std::uint32_t(U)) * kFraction,
                                    tv = float(std::uint32_t(V)) * kFraction;
                        const float wa = (1 - tu) * (1 - tv), wb = tu * (1 - tv),
                                    wc = (1 - tu) * tv, wd = tu * tv;
                        float sample[4];
                        for (int k = 0; k < 4; ++k)
                            sample[k] = float(a[k]) * wa + float(b[k]) * wb + float(c[k]) * wc +
                                        float(d[k]) * wd;
                        if (sample[3] > 0) blend(p, sample, o);
                    }
                }
                ++px, U += ustep, V += vstep;
            }
        }
}

}  // namespace tavelin::app
