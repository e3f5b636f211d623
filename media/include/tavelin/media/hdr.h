#pragma once
// Deep and HDR pictures to the 8-bit frame: the scaler hands over 16-bit planar RGB (planes in
// the order green, blue, red, little-endian samples), which is rescaled or tone-mapped here.
#include <cstdint>
#include <span>
#include <vector>

namespace tavelin::media {

struct Planar16 {
    std::span<const std::uint8_t> planes[3];  // green, blue, red
    std::size_t strides[3] = {0, 0, 0};       // bytes per row
};

struct Rgb16 {
    std::uint16_t r, g, b;
};

// The samples of pixel (x, y); a pixel outside a plane stops the program.
Rgb16 read_planar16_pixel(const Planar16& picture, std::uint32_t x, std::uint32_t y);

// Each sample to (v + 128) / 257; packed blue, green, red, alpha 255.
std::vector<std::uint8_t> planar16_to_frame(const Planar16& picture, std::uint32_t width,
                                            std::uint32_t height);

// PQ (is_pq) or HLG BT.2020 light to BT.709 sRGB bytes with a soft highlight shoulder.
std::vector<std::uint8_t> tone_map_hdr(const Planar16& picture, std::uint32_t width,
                                       std::uint32_t height, bool is_pq);

// Linear light of every 16-bit code (1.0 = 203 cd/m2 for PQ, scene light for HLG), built once.
std::span<const float> hdr_decode_table(bool is_pq);

// sRGB-encoded byte of the linear values i / 4095, built once.
std::span<const std::uint8_t> srgb_encode_table();

}  // namespace tavelin::media
