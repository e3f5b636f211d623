// Film grain: a per-pixel hash for the classic gauge, a repeating 256 x 256 tile of smooth
// two-scale noise for the film gauges. Both are fixed by the millisecond of the frame time and
// the pixel's place in the whole picture.
#include <algorithm>
#include <cmath>

#include "grade_stages.h"
#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/grade.h"

namespace tavelin::media {
namespace detail {
namespace {

// Hashes a lattice point and seed to a value in [-1, 1). It keeps no state, so neighbouring cells
// that share a corner get the same value for it, which is what makes the noise continuous.
float corner(std::int32_t i, std::int32_t j, std::uint64_t seed) {
    std::uint64_t z = (std::uint64_t(std::int64_t(i)) * 0x517cc1b727220a95ull) ^
                      ((std::uint64_t(std::int64_t(j)) * 0x9e3779b97f4a7c15ull) ^ seed);
    z ^= z >> 30;
    z *= 0xbf58476d1ce4e5b9ull;
    z ^= z >> 27;
    z *= 0x94d049bb133111ebull;
    // The top 24 bits fit a float exactly, so the largest result is just under 1 and can't round
    // up to it.
    return 2.0f * (float(z >> 40) * 0x1p-24f) - 1.0f;
}

// Blends the four corner values around the pixel, with smoothstep weights so that the slope is
// zero at the corners and no cell edges show. With cell 2, x = 3 lies at 1.5: corners 1 and 2,
// each weighted 0.5. The result is a weighted mean, so it stays within the corners' range. The
// cell size must be above zero.
float smooth_noise(std::uint32_t x, std::uint32_t y, float cell, std::uint64_t seed) {
    const float fx = float(x) / cell, fy = float(y) / cell;
    const std::int32_t ix = saturate_i32(std::floor(fx)), iy = saturate_i32(std::floor(fy));
    const float u = fx - float(ix), v = fy - float(iy);
    const float su = u * u * (3.0f - 2.0f * u), sv = v * v * (3.0f - 2.0f * v);
    // i + 1 wraps in 32 bits, as the corners of the last cell of the range do.
    const std::int32_t ix1 = std::int32_t(std::uint32_t(ix) + 1u);
    const std::int32_t iy1 = std::int32_t(std::uint32_t(iy) + 1u);
    return (corner(ix, iy, seed) * (1.0f - su) + corner(ix1, iy, seed) * su) * (1.0f - sv) +
           (corner(ix, iy1, seed) * (1.0f - su) + corner(ix1, iy1, seed) * su) * sv;
}

float gauge_factor(core::GrainGauge gauge) {
    switch (gauge) {
        case core::GrainGauge::Gauge16mm:
            return 1.6f;
        case core::GrainGauge::Gauge8mm:
            return 2.4f;
        default:
            return 1.0f;
    }
}

}  // namespace

std::uint32_t classic_grain_seed(double time) {
    return round_to_u32(time * 1000.0);
}

// Rounds seconds to whole milliseconds, so 0.0417 gives 42. Zero, negative and NaN times all give
// 0.
std::uint64_t gauge_grain_seed(double time) {
    const double m = std::round(time * 1000.0);
    if (!(m > 0.0)) return 0;
    // The literal rounds to 2^64 as a double, so this catches each value too large for the cast
    // below, which would be undefined.
    if (m >= 18446744073709551615.0) return UINT64_MAX;
    return std::uint64_t(m);
}

// Adds one hashed value to blue, green and red alike, so the grain shifts brightness rather than
// colour, and leaves alpha alone. The origin is added before hashing, so a part of the picture
// drawn separately gets the grain it would have in the whole. The buffer must hold all rows;
// apply_grain checks that first.
void classic_grain(BgraFrame& frame, float strength, std::uint32_t seed, std::uint32_t origin_x,
                   std::uint32_t origin_y) {
    const std::uint32_t W = frame.width;
    const std::size_t row_bytes = frame.row_bytes();
    const std::uint32_t sk = seed * 0x85ebca77u;
    for_each_chunk(frame.data.data(), row_bytes * frame.height, row_bytes,
                   [&](std::uint8_t* p, std::size_t, std::size_t row) {
                       const std::uint32_t ky = (std::uint32_t(row) + origin_y) * 668265263u;
                       for (std::uint32_t x = 0; x < W; ++x) {
                           std::uint32_t h = ((x + origin_x) * 374761393u) ^ ky ^ sk;
                           h ^= h >> 13;
                           h *= 1274126177u;
                           // The two halves of the hash are folded into 0..65535, which maps to -1
                           // up to just under 1.
                           const float n = float((h & 0xFFFFu) ^ (h >> 16)) * 0x1p-15f - 1.0f;
                           std::uint8_t* q = p + std::size_t(x) * 4;
                           for (int c = 0; c < 3; ++c) q[c] = to_byte(float(q[c]) + n * strength);
                       }
                   });
}

std::vector<float> grain_tile(float cell_fine, float cell_coarse, std::uint64_t seed) {
    // A different seed keeps the coarse layer from sharing corner values with the fine one. The
    // weights 0.7 and 0.3 add up to 1, so the sum keeps the range of a single layer.
    const std::uint64_t coarse_seed = seed ^ 0xabcdull;
    std::vector<float> tile(std::size_t(kGrainTile) * kGrainTile);
    for (std::uint32_t ty = 0; ty < kGrainTile; ++ty)
        for (std::uint32_t tx = 0; tx < kGrainTile; ++tx)
            tile[std::size_t(ty) * kGrainTile + tx] =
                0.7f * smooth_noise(tx, ty, cell_fine, seed) +
                0.3f * smooth_noise(tx, ty, cell_coarse, coarse_seed);
    return tile;
}

// Adds the tile to the frame, weighted by each pixel's brightness, with the same shift for all
// three colours. Tile positions are taken from the whole picture; 256 divides 2^32, so even a
// wrapped x + origin_x lands on the right column.
void gauge_grain(BgraFrame& frame, const std::vector<float>& tile, float strength,
                 std::uint32_t origin_x, std::uint32_t origin_y) {
    if (tile.size() < std::size_t(kGrainTile) * kGrainTile) return;
    const std::uint32_t W = frame.width;
    const std::size_t row_bytes = frame.row_bytes();
    for_each_chunk(frame.data.data(), row_bytes * frame.height, row_bytes,
                   [&](std::uint8_t* p, std::size_t, std::size_t row) {
                       const float* t = tile.data() +
                                        ((std::uint32_t(row) + origin_y) % kGrainTile) * kGrainTile;
                       for (std::uint32_t x = 0; x < W; ++x) {
                           std::uint8_t* q = p + std::size_t(x) * 4;
                           const float l = grade_luma(q);
                           // The weight is zero at black and white and leans towards the shadows:
                           // luma 0.25 gives 0.675, 0.5 gives 0.8 and 0.75 gives 0.525.
                           const float w =
                               std::clamp((1.0f - 0.4f * l) * (4.0f * l * (1.0f - l)), 0.0f, 1.0f);
                           const float d = w * t[(x + origin_x) % kGrainTile] * strength;
                           for (int c = 0; c < 3; ++c) q[c] = to_byte(float(q[c]) + d);
                       }
                   });
}

}  // namespace detail

void apply_grain(BgraFrame& frame, float grain, core::GrainGauge gauge, float size,
                 std::uint32_t origin_x, std::uint32_t origin_y, double time) {
    if (frame.width == 0 || frame.data.size() < frame.row_bytes() * frame.height) return;
    // std::min would hand a NaN straight through, so it is turned into no grain here.
    const float amount = std::isnan(grain) ? 0.0f : std::min(grain, 1.0f);
    if (gauge == core::GrainGauge::Classic) {
        detail::classic_grain(frame, amount * 28.0f, detail::classic_grain_seed(time), origin_x,
                              origin_y);
        return;
    }
    const float limited = std::isnan(size) ? 0.2f : std::min(5.0f, std::max(0.2f, size));
    const float scale = limited * detail::gauge_factor(gauge);
    // The multiplier is odd, so different milliseconds still give different seeds after the
    // product wraps.
    const std::uint64_t seed = detail::gauge_grain_seed(time) * 0x9e3779b97f4a7c15ull;
    // At size 1 the 16 mm gauge has scale 1.6 and cells of 3.2 and 6.4 pixels. The floors of 1 and
    // 2 matter for small sizes: with a cell of 1 each pixel sits on a corner, and anything finer
    // would only skip corners.
    const std::vector<float> tile =
        detail::grain_tile(std::max(2.0f * scale, 1.0f), std::max(4.0f * scale, 2.0f), seed);
    detail::gauge_grain(frame, tile, amount * 42.0f, origin_x, origin_y);
}

}  // namespace tavelin::media
