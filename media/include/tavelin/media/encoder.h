#pragma once
// Which FFmpeg video encoder writes an export, opened with the program's settings, and the
// small naming and rate rules the export and its estimates share.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavelin/media/av_result.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct SwsContext;

namespace tavelin::media {

enum class VideoCodec : std::uint8_t { H264 = 0, Hevc = 1, ProRes = 2 };

struct VideoEncoderChoice {
    VideoCodec codec = VideoCodec::H264;
    std::optional<std::uint64_t> bit_rate;
    // Forces one encoder of the codec's list; a normal export leaves it empty.
    std::optional<std::string> encoder;
    // Leaves the last-encoder record alone and never probes hardware (the preview copies).
    bool quiet = false;
    // Cheap to decode one frame at a time after a seek, at some cost in quality: no B-frames,
    // x264's fast-decoding tune and four slices a frame for the decoder's slice threads (the
    // preview copies, decoded at every scrub step).
    bool light_decoding = false;
    // libx264's thread count, for encoders that run side by side in one export (each would
    // otherwise take threads for the whole machine); 0 leaves it to libx264. A set count also
    // sets the lookahead's threads (`split_lookahead_threads`).
    std::uint32_t threads = 0;
};

// libx264's lookahead threads for an encoder of `threads` frame threads and pictures `height`
// rows high. Left to itself libx264 gives any encoder under twelve threads one, and that one
// thread then holds each encoder of a split export to about 50 frames a second of 1080p, with
// frame threads idle. At most one for every 128 rows, as libx264 itself limits them.
std::uint32_t split_lookahead_threads(std::uint32_t threads, std::uint32_t height);

const std::vector<std::string>& encoder_candidates(VideoCodec codec);
bool is_software_encoder(const std::string& name);

class VideoEncoder {
public:
    VideoEncoder() = default;
    VideoEncoder(VideoEncoder&&) noexcept;
    VideoEncoder& operator=(VideoEncoder&&) noexcept;
    ~VideoEncoder();

    AVCodecContext* context() const { return ctx_; }
    int stream_index() const { return stream_; }
    int pixel_format() const;
    const std::string& name() const { return name_; }
    bool hardware() const { return hardware_; }

private:
    friend AvResult<VideoEncoder> open_video_encoder(AVFormatContext*, std::uint32_t, std::uint32_t,
                                                     std::uint32_t, std::uint32_t,
                                                     const VideoEncoderChoice&, std::uint32_t);
    AVCodecContext* ctx_ = nullptr;
    int stream_ = -1;
    std::string name_;
    bool hardware_ = false;
};

AvResult<VideoEncoder> open_video_encoder(AVFormatContext* output, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t rate_num,
                                          std::uint32_t rate_den, const VideoEncoderChoice& choice,
                                          std::uint32_t keyframe_interval);

bool gpu_encoders_allowed();
std::optional<std::string> last_encoder_label();
bool hardware_encoder_in_use();

// The bit rate an export uses when none is given.
std::uint64_t video_bit_rate(std::uint32_t width, std::uint32_t height, std::uint32_t rate_num,
                             std::uint32_t rate_den, VideoCodec codec);
std::uint64_t default_video_bit_rate(std::uint32_t width, std::uint32_t height,
                                     std::uint32_t frame_rate);

std::filesystem::path partial_output_path(const std::filesystem::path& path);

// Whether a named H.264 encoder really works here, found by a short test export once per run.
bool probe_encoder(const std::string& name);
// Whether an HEVC export works at all; the first call runs the check and later ones wait for it.
bool hevc_supported();
// 2 while the HEVC check has not finished, else 1 (works) or 0; never waits.
int hevc_support_state();

// (time from the first packet in seconds, size in bytes) for each packet of the video stream of
// a finished file: what the size samples are measured against.
AvResult<std::vector<std::pair<double, std::int32_t>>> video_packet_sizes(
    const std::filesystem::path& path);

}  // namespace tavelin::media
