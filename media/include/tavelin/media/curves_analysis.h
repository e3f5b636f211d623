#pragma once
// Colour statistics of a still that become curves in one click: Auto colour stretches each
// channel and evens out a cast, colour match follows the previous clip's colours. Only pixels
// whose alpha is not 0 are measured.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "tavelin/core/records/curves.h"

namespace tavelin::media {

struct ChannelPercentiles {
    // One value (0..1) per requested fraction, in the order of the fractions.
    std::vector<float> blue;
    std::vector<float> green;
    std::vector<float> red;
};

using Histogram = std::array<std::uint32_t, 256>;

// The smallest bin k whose running count exceeds total x fraction, as k / 255; 1 when none.
float histogram_percentile(const Histogram& histogram, std::uint32_t total, float fraction);

ChannelPercentiles channel_percentiles(std::span<const std::uint8_t> pixels,
                                       std::span<const float> fractions);

// One channel's Auto colour points from its stretched range a..b, its median, its median's
// share m of that range and the average share of the three channels. None below a range of
// 0.05.
std::vector<core::CurvePoint> auto_curve_points(float a, float b, float median, float m,
                                                float average);

core::Curves auto_colour_curves(std::span<const std::uint8_t> pixels);

// One channel's match curve from its percentiles at 0.05, 0.5 and 0.95 in the current still
// and in the reference still.
std::vector<core::CurvePoint> match_curve_points(const std::array<float, 3>& current,
                                                 const std::array<float, 3>& reference);

}  // namespace tavelin::media
