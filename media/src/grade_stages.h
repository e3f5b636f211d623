#pragma once
// The pieces of the halation, glow and grain stages, open to their tests.
#include <cstdint>
#include <vector>

#include "tavelin/media/frame.h"

namespace tavelin::media::detail {

// Brightness of a pixel's bytes, 0..1.
inline float grade_luma(const std::uint8_t* bgra) {
    return (0.0722f * bgra[0] + 0.7152f * bgra[1] + 0.2126f * bgra[2]) / 255.0f;
}

std::vector<float> tent_weights(std::uint32_t r);
std::vector<float> edge_norms(std::uint32_t n, std::uint32_t r, const std::vector<float>& weights);
// A separable triangle blur of a float buffer of 1 or 3 channels, cut and renormalised at
// the edges.
std::vector<float> tent_blur(const std::vector<float>& buffer, std::uint32_t width,
                             std::uint32_t height, std::uint32_t channels, std::uint32_t r);

std::vector<float> halation_source(const BgraFrame& frame, float threshold);
std::uint32_t halation_radius(std::uint32_t width);
std::uint32_t screen_glow_radius(std::uint32_t width);

void glow_bright_pass(BgraFrame& frame);
void additive_glow(BgraFrame& frame, float amount);
void screen_glow(BgraFrame& frame, float amount);

inline std::uint32_t screen_blend(std::uint32_t g, std::uint32_t p) {
    const std::uint32_t v = g + p - (g * p + 127) / 255;
    return v < 255 ? v : 255;
}

std::uint32_t classic_grain_seed(double time);
std::uint64_t gauge_grain_seed(double time);
void classic_grain(BgraFrame& frame, float strength, std::uint32_t seed, std::uint32_t origin_x,
                   std::uint32_t origin_y);

inline constexpr std::uint32_t kGrainTile = 256;
std::vector<float> grain_tile(float cell_fine, float cell_coarse, std::uint64_t seed);
void gauge_grain(BgraFrame& frame, const std::vector<float>& tile, float strength,
                 std::uint32_t origin_x, std::uint32_t origin_y);

}  // namespace tavelin::media::detail
