#pragma once
// Black cinema bars drawn on a finished output frame: letterbox bars at the top and bottom or
// pillarbox bars at the sides, sized from a frame ratio and a strength (0 none, 1 full).
#include <cstdint>
#include <span>

#include "tavelin/core/records/look.h"

namespace tavelin::media {

struct FilmBarSizes {
    std::uint64_t top = 0;
    std::uint64_t bottom = 0;
    std::uint64_t left = 0;
    std::uint64_t right = 0;

    bool operator==(const FilmBarSizes&) const = default;
};

FilmBarSizes film_bar_sizes(std::uint32_t width, std::uint32_t height, core::FilmBarRatio ratio,
                            float strength);

// Paints the bars opaque black into width x height BGRA pixels; a buffer smaller than that is
// left alone.
void draw_film_bars(std::span<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                    core::FilmBarRatio ratio, float strength);

}  // namespace tavelin::media
