#pragma once
// Telling from an H.264 packet alone whether it is a picture nothing refers to.
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavelin::media::detail {

// The size of the length before each NAL unit in the stream's packets, from its codec
// extradata: 1, 2 or 4 for an avcC header (MP4, Matroska), 0 for start codes (Annex B), -1
// when it can't be told.
int h264_length_size(std::span<const std::uint8_t> extradata);

// Whether the packet holds one or more slices of a picture nothing refers to (nal_ref_idc 0)
// and nothing else but access unit delimiters and filler. The decoder would skip such a
// picture without reading more than its slice headers, so leaving the packet unsent decodes
// the same frames. Parameter sets, SEI and anything not understood make it false.
bool h264_unreferenced_picture(std::span<const std::uint8_t> packet, int length_size);

}  // namespace tavelin::media::detail
