#pragma once
// The picture every decoder returns and every image operation takes: 8-bit blue, green, red,
// alpha, rows packed top to bottom.
#include <cstdint>
#include <vector>

namespace tavelin::media {

struct BgraFrame {
    std::vector<std::uint8_t> data;  // exactly width * height * 4 bytes
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double time = 0.0;  // presentation time in the source, seconds

    std::size_t row_bytes() const { return std::size_t(width) * 4; }
    std::uint8_t* row(std::uint32_t y) { return data.data() + y * row_bytes(); }
    const std::uint8_t* row(std::uint32_t y) const { return data.data() + y * row_bytes(); }
};

// A picture of width x height transparent black pixels.
inline BgraFrame blank_frame(std::uint32_t width, std::uint32_t height, double time = 0.0) {
    BgraFrame f;
    f.width = width;
    f.height = height;
    f.time = time;
    f.data.assign(std::size_t(width) * height * 4, 0);
    return f;
}

}  // namespace tavelin::media
