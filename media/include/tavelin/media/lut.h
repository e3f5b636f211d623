#pragma once
// Trilinear lookup of a loaded 3D colour table on a picture. The per-channel lattice positions
// are worked out once per frame (3 x 256), so a pixel costs three table reads and eight
// entry reads.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tavelin/media/frame.h"

namespace tavelin::media {

struct CubeLut {
    // size^3 output colours (red, green, blue), red index fastest, then green, then blue.
    std::vector<std::array<float, 3>> entries;
    std::uint64_t size = 0;  // 2..256
    std::array<float, 3> domain_min{0.0f, 0.0f, 0.0f};
    std::array<float, 3> domain_max{1.0f, 1.0f, 1.0f};
    // The entries as the lookup reads them, made once by `prepare_lut` and shared with the
    // table; without it each application pads a copy of its own.
    std::shared_ptr<const void> padded;
};

// Pads the entries for the lookup once, so that applying the table copies nothing.
void prepare_lut(CubeLut& lut);

struct LutAxisEntry {
    std::uint64_t index = 0;  // 0..size - 2
    float fraction = 0.0f;    // 0..1
};

using LutAxis = std::array<LutAxisEntry, 256>;

// Red, green and blue axis tables; a domain position that is not a number counts as 0.
std::array<LutAxis, 3> lut_axis_tables(const CubeLut& lut);

// Maps every whole pixel of a BGRA chunk through the table; a table whose size or entry count
// is off leaves the chunk alone.
void lut_kernel(const CubeLut& lut, const std::array<LutAxis, 3>& axes,
                std::span<std::uint8_t> pixels);

void apply_lut(const CubeLut& lut, BgraFrame& frame);

}  // namespace tavelin::media
