#pragma once
// The file end of the screen and camera recorders: an H.264 MP4 at 30 frames a second with its
// index up front, fed decoded pictures of any size and format through one scaler.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "ffmpeg_input.h"
#include "tavelin/media/encoder.h"

struct SwsContext;

namespace tavelin::media::capture {

class VideoFileWriter {
public:
    // Opens the file, the encoder and writes the header; the error texts are FFmpeg's own,
    // and "No video encoder: …" for the encoder.
    static std::expected<VideoFileWriter, std::string> open(const std::filesystem::path& path,
                                                            std::uint32_t width,
                                                            std::uint32_t height);
    VideoFileWriter(VideoFileWriter&& other) noexcept;
    VideoFileWriter& operator=(VideoFileWriter&&) = delete;
    VideoFileWriter(const VideoFileWriter&) = delete;
    ~VideoFileWriter();

    // Converts the picture into the encoder's frame and writes what the encoder has ready.
    std::optional<std::string> encode(const AVFrame* picture, std::int64_t pts);
    // The encoder's last packets and the trailer; the first error of the two.
    std::optional<std::string> finish();

private:
    VideoFileWriter() = default;
    AVFormatContext* out_ = nullptr;
    VideoEncoder encoder_;
    detail::FramePtr frame_;
    SwsContext* scaler_ = nullptr;
    bool finished_ = false;
};

// The FFmpeg text of a code, for the recorders' messages.
std::string ffmpeg_text(int code);

}  // namespace tavelin::media::capture
