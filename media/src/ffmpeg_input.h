#pragma once
// Owning handles and the opening steps every decoder of the engine shares.
#include <cstdint>
#include <memory>
#include <string>

#include "tavelin/media/av_result.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace tavelin::media::detail {

struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

using InputHandle = std::shared_ptr<AVFormatContext>;
using CodecHandle = std::unique_ptr<AVCodecContext, CodecFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// avformat_open_input then avformat_find_stream_info, closed when the last user drops it. Only
// local files are read (also inside playlists); a path that names a capture device fails with
// AVERROR(EPERM) before anything is opened.
AvResult<InputHandle> open_input(const std::string& path);

// A decoder for the stream's parameters; threads 0 keeps FFmpeg's default threading.
AvResult<CodecHandle> open_video_decoder(const AVStream* stream, int threads = 0,
                                         int thread_type = 0);

// Clockwise degrees 0..359 from the stream's display matrix.
std::int32_t stream_rotation_degrees(const AVStream* stream);

}  // namespace tavelin::media::detail
