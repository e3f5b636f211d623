#pragma once
// Small pictures made in code for the image-operation tests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>

#include "tavelin/media/frame.h"

namespace tavelin::media::test {

using PixelFn = std::function<void(std::uint32_t x, std::uint32_t y, std::uint8_t* bgra)>;

inline BgraFrame make_frame(std::uint32_t w, std::uint32_t h, const PixelFn& fn,
                            double time = 1.25) {
    BgraFrame f = blank_frame(w, h, time);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) fn(x, y, f.row(y) + x * 4);
    }
    return f;
}

inline BgraFrame noise_frame(std::uint32_t w, std::uint32_t h, unsigned seed = 7) {
    std::mt19937 rng(seed);
    BgraFrame f = blank_frame(w, h, 2.5);
    for (auto& b : f.data) b = static_cast<std::uint8_t>(rng());
    return f;
}

// True when every pixel keeps the alpha of the same pixel of `b`.
inline bool same_alpha(const BgraFrame& a, const BgraFrame& b) {
    for (std::size_t i = 3; i < a.data.size(); i += 4)
        if (a.data[i] != b.data[i]) return false;
    return true;
}

// The w x h rectangle of `f` at (x0, y0), as a frame of its own.
inline BgraFrame crop(const BgraFrame& f, std::uint32_t x0, std::uint32_t y0, std::uint32_t w,
                      std::uint32_t h) {
    BgraFrame out = blank_frame(w, h, f.time);
    for (std::uint32_t y = 0; y < h; ++y) std::copy_n(f.row(y0 + y) + x0 * 4, w * 4, out.row(y));
    return out;
}

inline const std::uint8_t* px(const BgraFrame& f, std::uint32_t x, std::uint32_t y) {
    return f.row(y) + x * 4;
}

}  // namespace tavelin::media::test
