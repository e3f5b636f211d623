#pragma once
// Per-pixel work is handed to oneTBB as fixed-size chunks of a byte buffer, so results never
// depend on how the pool schedules jobs.
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tavelin/media/frame.h"
#include "tavelin/media/pixel_pool.h"

namespace tavelin::media::detail {

inline constexpr std::size_t kColourChunk = 4096;

// Calls f(chunk pointer, chunk length, chunk index) for consecutive chunks of `chunk` bytes;
// the last chunk may be shorter.
template <class F>
void for_each_chunk(std::uint8_t* data, std::size_t len, std::size_t chunk, F&& f) {
    if (len == 0 || chunk == 0) return;
    const std::size_t count = (len + chunk - 1) / chunk;
    if (count == 1) {
        f(data, len, std::size_t{0});
        return;
    }
    watch_pool_workers();
    tbb::parallel_for(std::size_t{0}, count, [&](std::size_t i) {
        const std::size_t start = i * chunk;
        const std::size_t n = std::min(chunk, len - start);
        f(data + start, n, i);
    });
}

// Calls f(index) for every index in [0, count).
template <class F>
void for_each_index(std::size_t count, F&& f) {
    if (count == 0) return;
    if (count == 1) {
        f(std::size_t{0});
        return;
    }
    watch_pool_workers();
    tbb::parallel_for(std::size_t{0}, count, [&](std::size_t i) { f(i); });
}

// Calls fn(row pointer, row index) for every row of the picture, one row a job.
template <class RowFn>
void each_row(BgraFrame& picture, RowFn&& fn) {
    const std::size_t row = picture.row_bytes();
    for_each_chunk(
        picture.data.data(), row * picture.height, row,
        [&](std::uint8_t* p, std::size_t, std::size_t y) { fn(p, static_cast<std::uint32_t>(y)); });
}

}  // namespace tavelin::media::detail
