/*
 * Scales BGRA pictures with bilinear filtering in 8-bit fixed point, either whole or just a region
 * of the scaled result. scale_frame_region works out the columns' samples once, then jobs of up to
 * eight rows blend source rows sideways into 16-bit slots and mix two slots into each output row.
 * Positions are counted in the full scaled picture, so a region gets the same samples as that part
 * of a whole one. A skip window marks output pixels that aren't computed.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "parallel.h"
#include "tavelin/media/frame_ops.h"

namespace tavelin::media {

namespace {

struct Column {
    std::uint32_t left;    // byte offset in a source row
    std::uint32_t right;   // byte offset in a source row
    std::uint32_t weight;  // share of the right sample, 0..256
};

constexpr std::uint32_t kRowsPerJob = 8;

// A source coordinate for output position p, limited to the source, split into the lower
// sample and the 8-bit weight of the upper one.
void sample_position(std::uint32_t p, float scale, std::uint32_t source_size, std::uint32_t& lo,
                     std::uint32_t& hi, std::uint32_t& weight) {
    // The halves line up pixel centres: 4 pixels scaled to 2 give scale 2, so p = 1 lands on 2.5,
    // midway between samples 2 and 3 with weight 128.
    float f = (static_cast<float>(p) + 0.5f) * scale - 0.5f;
    if (f < 0.0f) f = 0.0f;
    const float last = static_cast<float>(source_size - 1);
    if (f > last) f = last;
    lo = static_cast<std::uint32_t>(std::floor(f));
    hi = std::min(lo + 1, source_size - 1);
    // Rounding can give 256, which the blends take: the lower sample then counts for nothing.
    weight = static_cast<std::uint32_t>(std::lround((f - std::trunc(f)) * 256.0f));
}

// Two source samples of each output column, weighted, kept at 16 bits.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void blend_row(
    const std::uint8_t* __restrict r, const Column* __restrict columns,
    std::uint16_t* __restrict dst, std::uint32_t w) {
    for (std::uint32_t i = 0; i < w; ++i) {
        const Column& c = columns[i];
        // The weights add up to 256, so the largest sum is 255 * 256 = 65280, which fits 16 bits.
        const std::uint32_t a = 256 - c.weight;
        for (int k = 0; k < 4; ++k)
            dst[i * 4 + k] =
                static_cast<std::uint16_t>(r[c.left + k] * a + r[c.right + k] * c.weight);
    }
}

// Plain loop over the row, so the compiler runs it many bytes at a time.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void mix_rows(
    const std::uint16_t* __restrict a, const std::uint16_t* __restrict b, std::uint32_t wy,
    std::uint8_t* __restrict dst, std::size_t n) {
    const std::uint32_t wa = 256 - wy;
    // Both blends together scale by 256 * 256 = 65536; the shift takes that off and 32768 rounds
    // to nearest.
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = static_cast<std::uint8_t>((wa * a[i] + wy * b[i] + 32768) >> 16);
}

}  // namespace

BgraFrame scale_frame_region(const BgraFrame& source, std::uint32_t width, std::uint32_t height,
                             std::uint32_t x0, std::uint32_t x1, std::uint32_t y0,
                             std::uint32_t y1, const PixelWindow* skip) {
    const std::uint32_t vw = std::max<std::uint32_t>(width, 1);
    const std::uint32_t vh = std::max<std::uint32_t>(height, 1);
    x0 = std::min(x0, vw);
    x1 = std::min(x1, vw);
    y0 = std::min(y0, vh);
    y1 = std::min(y1, vh);
    const std::uint32_t w = x1 > x0 ? x1 - x0 : 0;
    const std::uint32_t h = y1 > y0 ? y1 - y0 : 0;
    BgraFrame out = blank_frame(w, h, source.time);
    // An empty region or a source with too little data gives the blank picture.
    if (w == 0 || h == 0 || source.width == 0 || source.height == 0 ||
        source.data.size() < std::size_t(source.width) * source.height * 4) {
        return out;
    }

    const float sx = static_cast<float>(source.width) / static_cast<float>(vw);
    const float sy = static_cast<float>(source.height) / static_cast<float>(vh);
    std::vector<Column> columns(w);
    for (std::uint32_t i = 0; i < w; ++i) {
        std::uint32_t lo, hi, weight;
        sample_position(x0 + i, sx, source.width, lo, hi, weight);
        columns[i] = {lo * 4, hi * 4, weight};
    }

    // The covered window's columns, as columns of this picture.
    const bool holed = skip && skip->x0 < x1 && x0 < skip->x1 && skip->y0 < skip->y1;
    // With x0 = 100, x1 = 500 and a window of 200 to 300, l_cols is 100 and r_col 200: columns 0
    // to 99 and 200 to 399 are computed, and the window keeps blank_frame's pixels.
    const std::uint32_t l_cols = holed ? std::max(skip->x0, x0) - x0 : 0;
    const std::uint32_t r_col = holed ? std::min(skip->x1, x1) - x0 : 0;
    const std::size_t out_row = std::size_t(w) * 4;
    const std::size_t src_row = source.row_bytes();
    const std::uint8_t* src = source.data.data();
    detail::for_each_chunk(
        out.data.data(), out.data.size(), out_row * kRowsPerJob,
        [&](std::uint8_t* chunk, std::size_t len, std::size_t index) {
            // Two horizontally blended source rows, private to this job; a row blended for a
            // covered output row holds only the columns either side of the window.
            std::optional<std::uint32_t> slot_row[2];
            bool slot_part[2] = {false, false};
            std::vector<std::uint16_t> slot[2] = {std::vector<std::uint16_t>(out_row),
                                                  std::vector<std::uint16_t>(out_row)};
            auto blend_into = [&](int s, std::uint32_t row, bool part) {
                const std::uint8_t* r = src + row * src_row;
                if (part) {
                    blend_row(r, columns.data(), slot[s].data(), l_cols);
                    blend_row(r, columns.data() + r_col, slot[s].data() + r_col * 4, w - r_col);
                } else {
                    blend_row(r, columns.data(), slot[s].data(), w);
                }
                slot_row[s] = row;
                slot_part[s] = part;
            };
            // Finds the slot holding a source row or blends the row into one. `keep` is the other
            // row this output row needs, so its slot isn't overwritten. When enlarging,
            // neighbouring output rows often share source rows, which are then not blended again.
            auto slot_of = [&](std::uint32_t row, std::optional<std::uint32_t> keep, bool part) {
                for (int s = 0; s < 2; ++s) {
                    if (slot_row[s] != row) continue;
                    // A row blended only beside the window lacks its middle columns, which an
                    // uncovered output row needs.
                    if (slot_part[s] && !part) blend_into(s, row, false);
                    return s;
                }
                const int s = (keep && slot_row[0] == keep) ? 1 : 0;
                blend_into(s, row, part);
                return s;
            };
            const std::size_t rows = len / out_row;
            for (std::size_t k = 0; k < rows; ++k) {
                // Rows count from the picture's top: y0 = 10, job 2 and k = 3 give 10 + 16 + 3 =
                // 29.
                const std::uint32_t y = y0 + static_cast<std::uint32_t>(index * kRowsPerJob + k);
                std::uint32_t lo, hi, wy;
                sample_position(y, sy, source.height, lo, hi, wy);
                const bool part = holed && skip->y0 <= y && y < skip->y1;
                const int slo = slot_of(lo, hi, part);
                // On the last source row lo and hi are equal, and both calls return the same slot.
                const int shi = slot_of(hi, lo, part);
                const std::uint16_t* a = slot[slo].data();
                const std::uint16_t* b = slot[shi].data();
                std::uint8_t* out_px = chunk + k * out_row;
                if (part) {
                    const std::size_t r = std::size_t(r_col) * 4;
                    mix_rows(a, b, wy, out_px, std::size_t(l_cols) * 4);
                    mix_rows(a + r, b + r, wy, out_px + r, out_row - r);
                } else {
                    mix_rows(a, b, wy, out_px, out_row);
                }
            }
        });
    return out;
}

BgraFrame resize_frame(const BgraFrame& source, std::uint32_t width, std::uint32_t height) {
    width = std::max<std::uint32_t>(width, 1);
    height = std::max<std::uint32_t>(height, 1);
    // At scale 1 the weights would be 0, so a plain copy gives the same pixels.
    if (source.width == width && source.height == height) return source;
    return scale_frame_region(source, width, height, 0, width, 0, height);
}

}  // namespace tavelin::media
