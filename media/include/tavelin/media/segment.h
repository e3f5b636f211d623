#pragma once
// Person segmentation: scores on a 256 x 256 grid from the built-in network, cleaned up on
// that grid, and a coverage byte a pixel that follows the picture's edges.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tavelin/media/frame.h"

namespace tavelin::media {

inline constexpr std::uint32_t kPersonGrid = 256;

// 256 x 256 scores in 0..1; none without a model, for an empty picture or a bad output.
std::optional<std::vector<float>> segment_person(const BgraFrame& frame);

// The network's raw 256 x 256 output for a `person_input`; none without a model or for an
// input of another size.
std::optional<std::vector<float>> person_scores(std::vector<float> input);

// One byte a pixel of the frame's size; none exactly when segment_person gives none.
std::optional<std::vector<std::uint8_t>> person_coverage(const BgraFrame& frame);

// Whether a network is compiled in and loaded; a failed load stays failed for the run.
bool person_model_available();

// Runs `bytes` as the person model from now on (none: back to the built-in one), for tests and
// tools; every thread reloads it on its next use.
void replace_person_model(std::optional<std::vector<std::uint8_t>> bytes);

// The 256 x 256 network input, red, green and blue planes from nearest pixels, 0..1.
std::vector<float> person_input(const BgraFrame& frame);

// Stray blobs pushed down, enclosed holes and the closing raised; `scores` is 256 x 256.
void clean_person_scores(std::vector<float>& scores);

enum class Morph { Dilate, Erode };
// 7 x 7 window, cut at the edges; cells are 0 or 1.
std::vector<std::uint8_t> morph_grid(std::uint32_t n, const std::vector<std::uint8_t>& grid,
                                     Morph mode);

std::vector<float> box_mean(std::span<const float> values, std::uint32_t width,
                            std::uint32_t height, std::uint32_t radius);
std::vector<float> guided_filter(std::span<const float> guide, std::span<const float> source,
                                 std::uint32_t width, std::uint32_t height, float epsilon,
                                 std::uint32_t radius);
std::vector<float> luma_guide(const BgraFrame& frame);

// Grid scores brought to the frame's size and turned into coverage bytes.
std::vector<std::uint8_t> coverage_from_scores(const BgraFrame& frame,
                                               std::span<const float> scores);

std::uint32_t guided_radius(std::uint32_t width, std::uint32_t height);

}  // namespace tavelin::media
