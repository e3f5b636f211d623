#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/frame_ops.h"

namespace tavelin::media {

namespace {

// [start, end) bands of n pixels placed so that one edge falls on `phase`.
std::vector<std::pair<std::uint32_t, std::uint32_t>> bands(std::uint32_t size, std::uint32_t n) {
    const std::uint32_t half = size / 2;
    const std::uint32_t phase = half % n;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    if (phase > 0) out.emplace_back(0, phase);
    for (std::uint64_t start = phase; start < size; start += n) {
        out.emplace_back(static_cast<std::uint32_t>(start),
                         static_cast<std::uint32_t>(std::min<std::uint64_t>(start + n, size)));
    }
    return out;
}

}  // namespace

void flash_white(BgraFrame& picture, float amount) {
    if (!(amount > 0.0f)) return;
    const float a = std::min(amount, 1.0f);
    detail::for_each_chunk(picture.data.data(), picture.data.size(), detail::kColourChunk,
                           [a](std::uint8_t* p, std::size_t len, std::size_t) {
                               for (std::size_t i = 0; i + 4 <= len; i += 4) {
                                   for (int k = 0; k < 3; ++k) {
                                       const float v = p[i + k];
                                       p[i + k] = detail::to_byte((255.0f - v) * a + v + 0.5f);
                                   }
                               }
                           });
}

void fade_black(std::span<std::uint8_t> pixels, float amount) {
    if (!(amount > 0.0f)) return;
    const float f = 1.0f - std::min(amount, 1.0f);
    detail::for_each_chunk(pixels.data(), pixels.size(), detail::kColourChunk,
                           [f](std::uint8_t* p, std::size_t len, std::size_t) {
                               for (std::size_t i = 0; i + 4 <= len; i += 4) {
                                   for (int k = 0; k < 3; ++k) {
                                       p[i + k] = detail::to_byte(p[i + k] * f + 0.5f);
                                   }
                               }
                           });
}

void mix_frames(std::span<std::uint8_t> target, std::span<const std::uint8_t> other,
                std::uint32_t weight) {
    const std::uint32_t w = std::min<std::uint32_t>(weight, 256);
    const std::size_t len = std::min(target.size(), other.size());
    const std::uint8_t* o = other.data();
    std::uint8_t* base = target.data();
    detail::for_each_chunk(
        base, len, detail::kColourChunk, [&](std::uint8_t* p, std::size_t n, std::size_t index) {
            const std::uint8_t* q = o + index * detail::kColourChunk;
            for (std::size_t i = 0; i < n; ++i) {
                p[i] = static_cast<std::uint8_t>(((256 - w) * p[i] + w * q[i] + 128) >> 8);
            }
        });
}

void pixelate_frame(BgraFrame& picture, float cell) {
    const std::uint32_t w = picture.width;
    const std::uint32_t h = picture.height;
    if (w == 0 || h == 0 || picture.data.size() < std::size_t(w) * h * 4) return;
    const std::uint32_t n = detail::round_to_u32(cell * static_cast<float>(w));
    if (n < 2) return;
    const auto columns = bands(w, n);
    const auto rows = bands(h, n);
    const std::size_t row_bytes = picture.row_bytes();
    detail::for_each_index(rows.size(), [&](std::size_t band) {
        const auto [top, bottom] = rows[band];
        for (const auto& [left, right] : columns) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (std::uint32_t y = top; y < bottom; ++y) {
                const std::uint8_t* p = picture.data.data() + y * row_bytes + left * 4;
                for (std::uint32_t x = left; x < right; ++x, p += 4) {
                    for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
            }
            const std::uint32_t count = (bottom - top) * (right - left);
            std::uint8_t mean[4];
            for (int k = 0; k < 4; ++k) mean[k] = static_cast<std::uint8_t>(sum[k] / count);
            for (std::uint32_t y = top; y < bottom; ++y) {
                std::uint8_t* p = picture.data.data() + y * row_bytes + left * 4;
                for (std::uint32_t x = left; x < right; ++x, p += 4) std::memcpy(p, mean, 4);
            }
        }
    });
}

void rgb_split_frame(BgraFrame& picture, float amount) {
    const std::uint32_t w = picture.width;
    const std::uint32_t h = picture.height;
    if (!(amount > 0.0f) || w == 0 || h == 0 || picture.data.size() < std::size_t(w) * h * 4) {
        return;
    }
    const std::int64_t s = detail::round_to_i64(amount * static_cast<float>(w));
    if (s == 0) return;
    const std::int64_t last = std::int64_t(w) - 1;
    const std::size_t row_bytes = picture.row_bytes();
    detail::for_each_chunk(picture.data.data(), std::size_t(h) * row_bytes, row_bytes,
                           [&](std::uint8_t* row, std::size_t len, std::size_t) {
                               std::vector<std::uint8_t> copy(row, row + len);
                               for (std::int64_t x = 0; x < std::int64_t(w); ++x) {
                                   const std::int64_t b = std::clamp(x - s, std::int64_t{0}, last);
                                   const std::int64_t r = std::clamp(x + s, std::int64_t{0}, last);
                                   row[x * 4 + 0] = copy[b * 4 + 0];
                                   row[x * 4 + 2] = copy[r * 4 + 2];
                               }
                           });
}

}  // namespace tavelin::media
