// Halation and glow: light measured and blurred on a half- or quarter-size grid, then
// brought back to full size from the nearest cell. The blur never runs at full size.
#include <algorithm>
#include <cmath>

#include "grade_stages.h"
#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/frame_ops.h"
#include "tavelin/media/grade.h"

namespace tavelin::media {
namespace detail {
namespace {

// NaN needs its own test, since std::min would return it. Only the upper end is limited; a
// negative amount passes through.
float cap_amount(float amount) {
    if (std::isnan(amount)) return 0.0f;
    return std::min(amount, 1.0f);
}

// W x scale / 1920 to the nearest whole number.
std::int64_t width_share(std::uint32_t width, float scale) {
    return round_to_i64(double(float(width) * scale / 1920.0f));
}

}  // namespace

// Weights by distance from the centre, falling in a straight line to reach zero at r + 1. For r =
// 2 they are 1, 2/3 and 1/3.
std::vector<float> tent_weights(std::uint32_t r) {
    std::vector<float> w(std::size_t(r) + 1);
    for (std::uint32_t k = 0; k <= r; ++k) w[k] = 1.0f - float(k) / float(r + 1);
    return w;
}

// For each position, one over the sum of the weights that fall inside the line, so a flat area
// keeps its level right up to the border. With n = 5 and r = 2 the middle sums to 3 and gives 1/3,
// while the first position sums to 2 and gives 1/2. The weights must have r + 1 entries.
std::vector<float> edge_norms(std::uint32_t n, std::uint32_t r, const std::vector<float>& weights) {
    std::vector<float> out(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t lo = i > r ? i - r : 0;
        // The sum is taken in 64 bits because i + r could wrap in 32 and put the upper end below
        // the lower one.
        const std::uint32_t hi = std::min<std::uint64_t>(n - 1, std::uint64_t(i) + r);
        float sum = 0.0f;
        for (std::uint32_t j = lo; j <= hi; ++j) sum += weights[j > i ? j - i : i - j];
        out[i] = 1.0f / sum;
    }
    return out;
}

// Blurs along the rows into one buffer, then down the columns into another, so the cost per value
// grows with r and not with its square. An empty size or a buffer too short for it comes back as
// it was.
std::vector<float> tent_blur(const std::vector<float>& buffer, std::uint32_t width,
                             std::uint32_t height, std::uint32_t channels, std::uint32_t r) {
    const std::size_t stride = std::size_t(width) * channels;
    if (width == 0 || height == 0 || buffer.size() < stride * height) return buffer;
    const std::vector<float> w = tent_weights(r);
    const std::vector<float> nx = edge_norms(width, r, w);
    const std::vector<float> ny = edge_norms(height, r, w);
    std::vector<float> rows(stride * height);
    for_each_index(height, [&](std::size_t y) {
        const float* in = buffer.data() + y * stride;
        float* out = rows.data() + y * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t lo = x > r ? x - r : 0;
            const std::uint32_t hi = std::min<std::uint64_t>(width - 1, std::uint64_t(x) + r);
            for (std::uint32_t c = 0; c < channels; ++c) {
                float sum = 0.0f;
                for (std::uint32_t j = lo; j <= hi; ++j)
                    sum += w[j > x ? j - x : x - j] * in[std::size_t(j) * channels + c];
                out[std::size_t(x) * channels + c] = nx[x] * sum;
            }
        }
    });
    // Each output row here reads up to r rows above and below it, so the first pass has to be
    // complete before this one starts. Channels need no care: the same index in another row is the
    // same channel of the same column.
    std::vector<float> cols(stride * height);
    for_each_index(height, [&](std::size_t y) {
        const std::uint32_t yy = std::uint32_t(y);
        const std::uint32_t lo = yy > r ? yy - r : 0;
        const std::uint32_t hi = std::min<std::uint64_t>(height - 1, std::uint64_t(yy) + r);
        float* out = cols.data() + y * stride;
        for (std::size_t i = 0; i < stride; ++i) {
            float sum = 0.0f;
            for (std::uint32_t j = lo; j <= hi; ++j)
                sum += w[j > yy ? j - yy : yy - j] * rows[std::size_t(j) * stride + i];
            out[i] = ny[y] * sum;
        }
    });
    return cols;
}

// Fills a half-size grid with how strongly each cell should give off halation. A cell takes one
// pixel, the top left of its 2 x 2 block, and stays zero unless that pixel is above the threshold
// and also stands out from its surroundings. The inside of an evenly bright area therefore gives
// nothing; only its borders do. The frame must hold all its rows, and the threshold must be below
// 1 for the division.
std::vector<float> halation_source(const BgraFrame& frame, float threshold) {
    const std::uint32_t W = frame.width, H = frame.height;
    const std::uint32_t hw = W / 2, hh = H / 2;
    std::vector<float> cells(std::size_t(hw) * hh, 0.0f);
    if (hw == 0 || hh == 0) return cells;
    auto luma_at = [&](std::uint32_t x, std::uint32_t y) {
        return grade_luma(frame.data.data() + (std::size_t(y) * W + x) * 4);
    };
    for_each_index(hh, [&](std::size_t cy) {
        for (std::uint32_t cx = 0; cx < hw; ++cx) {
            const std::uint32_t px = std::min(W - 1, 2 * cx);
            const std::uint32_t py = std::min<std::uint32_t>(H - 1, std::uint32_t(2 * cy));
            const float l0 = luma_at(px, py);
            if (!(l0 > threshold)) continue;
            // The largest brightness step to the pixels two away on the left, right, top and
            // bottom. Past the border the outermost pixel is used instead.
            const float e =
                std::max(std::max(std::fabs(l0 - luma_at(px > 2 ? px - 2 : 0, py)),
                                  std::fabs(l0 - luma_at(std::min(px + 2, W - 1), py))),
                         std::max(std::fabs(l0 - luma_at(px, py > 2 ? py - 2 : 0)),
                                  std::fabs(l0 - luma_at(px, std::min(py + 2, H - 1)))));
            if (!(e > 0.12f)) continue;
            // Edge strength is full from a step of 0.5. With threshold 0.5, a pixel at 0.8 beside
            // one at 0.5 has a step of 0.3 and gives 0.6 x 0.6 = 0.36.
            cells[cy * hw + cx] =
                std::min(2.0f * e, 1.0f) *
                std::min(std::max((l0 - threshold) / (1.0f - threshold), 0.0f), 1.0f);
        }
    });
    return cells;
}

// The radius counts half-size cells, so it covers about twice as many pixels. Width 1920 gives 10
// / 2 = 5, 640 gives 3 / 2 = 1, raised to 2, and 3840 gives 10, cut to 8.
std::uint32_t halation_radius(std::uint32_t width) {
    return std::uint32_t(
        std::min<std::int64_t>(8, std::max<std::int64_t>(2, width_share(width, 10.0f) / 2)));
}

// The radius counts quarter-size cells. Width 1280 gives 30 / 4 = 7, about 28 pixels; 1920 gives
// 11, already cut to 10.
std::uint32_t screen_glow_radius(std::uint32_t width) {
    return std::uint32_t(
        std::min<std::int64_t>(10, std::max<std::int64_t>(3, width_share(width, 45.0f) / 4)));
}

// Darkens the frame in place to its bright parts: black up to luma 0.55, unchanged from 0.95, with
// a smooth ramp between that halves a pixel at 0.75. Alpha is kept. Each chunk is read as pixels
// from its own start, so the chunk size has to be a multiple of 4.
void glow_bright_pass(BgraFrame& frame) {
    const std::size_t len = std::min(frame.data.size(), frame.row_bytes() * frame.height);
    for_each_chunk(
        frame.data.data(), len, kColourChunk, [](std::uint8_t* p, std::size_t n, std::size_t) {
            for (std::size_t i = 0; i + 4 <= n; i += 4) {
                const float t =
                    std::clamp((grade_luma(p + i) - 0.55f) / (0.95f - 0.55f), 0.0f, 1.0f);
                const float s = t * t * (3.0f - 2.0f * t);
                for (int c = 0; c < 3; ++c) p[i + c] = to_byte(float(p[i + c]) * s);
            }
        });
}

// Blurs a bright-pass copy of the frame and adds it back at up to 0.7 of its strength. The copy is
// needed because the bright pass destroys what it works on, while the sum wants the original
// picture.
void additive_glow(BgraFrame& frame, float amount) {
    BgraFrame bright = frame;
    glow_bright_pass(bright);
    const BgraFrame blurred = fast_blur(bright, std::max<std::uint32_t>(2, frame.width / 40));
    const float a = cap_amount(amount) * 0.7f;
    // Limited to the shorter of the two buffers and rounded down to whole pixels, so neither is
    // read past its end.
    const std::size_t len = std::min(frame.data.size(), blurred.data.size()) & ~std::size_t(3);
    const std::uint8_t* q = blurred.data.data();
    std::uint8_t* base = frame.data.data();
    for_each_chunk(base, len, kColourChunk, [&](std::uint8_t* p, std::size_t n, std::size_t) {
        // The chunk's offset in the frame finds the same pixels in the blurred copy.
        const std::uint8_t* b = q + (p - base);
        for (std::size_t i = 0; i + 4 <= n; i += 4)
            for (int c = 0; c < 3; ++c) p[i + c] = to_byte(float(p[i + c]) + float(b[i + c]) * a);
    });
}

// Gathers the brightest parts on a quarter-size grid, blurs them and lays them over the frame with
// a screen blend, which levels off near white where plain addition would clip. For example, glow
// 100 over 100 gives 200 - 39 = 161. The source cells are all read before the frame is written.
// The buffer length is checked by apply_glow, not here.
void screen_glow(BgraFrame& frame, float amount) {
    const std::uint32_t W = frame.width, H = frame.height;
    if (W == 0 || H == 0) return;
    const std::uint32_t qw = std::max<std::uint32_t>(W / 4, 2),
                        qh = std::max<std::uint32_t>(H / 4, 2);
    std::vector<float> cells(std::size_t(qw) * qh * 3, 0.0f);
    for_each_index(qh, [&](std::size_t cy) {
        // The grid has at least two cells each way, so on small frames the last cell can point
        // past the picture: a height of 4 would ask for row 4 and gets row 3.
        const std::uint32_t py = std::min<std::uint64_t>(H - 1, 4 * cy);
        for (std::uint32_t cx = 0; cx < qw; ++cx) {
            const std::uint32_t px = std::min<std::uint64_t>(W - 1, 4 * std::uint64_t(cx));
            const std::uint8_t* p = frame.data.data() + (std::size_t(py) * W + px) * 4;
            // The ramp runs from luma 0.8 to 0.98, so only near-white pixels light the grid, far
            // fewer than in glow_bright_pass.
            const float t = std::clamp((grade_luma(p) - 0.8f) / 0.18f, 0.0f, 1.0f);
            const float s = t * t * (3.0f - 2.0f * t);
            if (!(s > 0.0f)) continue;
            float* cell = cells.data() + (cy * qw + cx) * 3;
            for (int c = 0; c < 3; ++c) cell[c] = float(p[c]) * s;
        }
    });
    const std::vector<float> blurred = tent_blur(cells, qw, qh, 3, screen_glow_radius(W));
    const float a = cap_amount(amount) * 0.7f;
    std::vector<std::uint8_t> glow(blurred.size());
    for (std::size_t i = 0; i < blurred.size(); ++i)
        glow[i] = to_byte(std::clamp(blurred[i] * a, 0.0f, 255.0f) + 0.5f);
    const std::size_t row_bytes = frame.row_bytes();
    for_each_chunk(frame.data.data(), row_bytes * H, row_bytes,
                   [&](std::uint8_t* p, std::size_t, std::size_t y) {
                       const std::uint8_t* cells_row =
                           glow.data() + std::size_t(std::min<std::size_t>(qh - 1, y / 4)) * qw * 3;
                       for (std::uint32_t x = 0; x < W; ++x) {
                           // Widths that aren't a multiple of 4 leave up to three columns beyond
                           // the grid, which reuse its last cell: at width 10, x = 9 would be cell
                           // 2 and takes cell 1.
                           const std::uint8_t* g = cells_row + std::min(qw - 1, x / 4) * 3;
                           for (int c = 0; c < 3; ++c)
                               p[x * 4 + c] = std::uint8_t(screen_blend(g[c], p[x * 4 + c]));
                       }
                   });
}

}  // namespace detail

// Measures and blurs the light first and only then writes to the frame, so the added tint can't
// feed back into the measurement. Frames under 4 pixels either way, or with too short a buffer,
// are left as they are.
void apply_halation(BgraFrame& frame, float amount, float threshold) {
    const std::uint32_t W = frame.width, H = frame.height;
    if (W < 4 || H < 4 || frame.data.size() < frame.row_bytes() * H) return;
    // The ceiling of 0.98 keeps 1 - threshold above zero in halation_source. NaN is replaced
    // first, as the clamp would let it through.
    const float t = std::isnan(threshold) ? 0.5f : std::min(std::max(threshold, 0.5f), 0.98f);
    const std::uint32_t hw = W / 2, hh = H / 2;
    const std::vector<float> blurred =
        detail::tent_blur(detail::halation_source(frame, t), hw, hh, 1, detail::halation_radius(W));
    // At full amount a cell of 1.0 adds 89.25 to red, and through the factors below about 20.5 to
    // green and 7.1 to blue, a red-orange tint.
    const float s = detail::cap_amount(amount) * 0.35f * 255.0f;
    const std::size_t row_bytes = frame.row_bytes();
    detail::for_each_chunk(frame.data.data(), row_bytes * H, row_bytes,
                           [&](std::uint8_t* p, std::size_t, std::size_t y) {
                               const float* cells =
                                   blurred.data() + std::min<std::size_t>(hh - 1, y / 2) * hw;
                               for (std::uint32_t x = 0; x < W; ++x) {
                                   const float h = cells[std::min(hw - 1, x / 2)];
                                   if (!(h > 0.005f)) continue;
                                   std::uint8_t* q = p + std::size_t(x) * 4;
                                   q[2] = detail::to_byte(float(q[2]) + s * h);
                                   q[1] = detail::to_byte(float(q[1]) + 0.23f * s * h);
                                   q[0] = detail::to_byte(float(q[0]) + 0.08f * s * h);
                               }
                           });
}

// Picks the glow by the halation amount, with the same 0.001 limit that apply_grade uses to run
// halation. Beside halation the screen glow runs, and a frame under 4 pixels either way gets no
// glow at all; otherwise the additive glow runs at any size.
void apply_glow(BgraFrame& frame, float amount, float halation) {
    if (frame.width == 0 || frame.data.size() < frame.row_bytes() * frame.height) return;
    if (halation > 0.001f) {
        if (frame.width >= 4 && frame.height >= 4) detail::screen_glow(frame, amount);
        return;
    }
    detail::additive_glow(frame, amount);
}

}  // namespace tavelin::media
