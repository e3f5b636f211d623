#pragma once
// The composed picture to the encoder's 4:2:0 formats in one pass: swscale's packed-RGB input
// road costs several times the rest of a frame's conversion.
#include <cstdint>

struct AVFrame;

namespace tavelin::media::exporting {

// BT.709 coefficients, limited range, each chroma sample the mean of its 2 x 2 pixels. The
// destination is YUV420P or NV12 of the same even size; false for any other format.
bool bgra_to_yuv420(const std::uint8_t* bgra, std::uint32_t width, std::uint32_t height,
                    AVFrame* dst);

// A decoded 8-bit 4:2:0 picture (YUV420P or NV12) into a frame of the same size in either
// layout, samples unchanged; false for any other format or size.
bool copy_yuv420(const AVFrame* src, AVFrame* dst);

// A frame of the export's tags holding a decoded picture's own buffers, with none of its
// decoder's marks (picture type, side data), when the picture is already in `format`; null
// otherwise. The encoder copies its input, so the decoder gets its buffers back at once.
AVFrame* share_yuv420(const AVFrame* src, int format);

}  // namespace tavelin::media::exporting
