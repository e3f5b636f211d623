#pragma once
// Grey pictures for the analysis: float values 0..255, rows from the top.
#include <cstdint>
#include <vector>

#include "tavelin/media/frame.h"

namespace tavelin::media {

struct GreyImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<float> values;

    float at(std::uint32_t x, std::uint32_t y) const { return values[std::size_t(y) * width + x]; }
};

// (29 blue + 150 green + 77 red) / 256 per pixel.
GreyImage grey_of(const BgraFrame& frame);

}  // namespace tavelin::media
