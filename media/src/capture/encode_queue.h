#pragma once
// The encoding half of a recorder: pictures taken on the capture thread are converted and
// encoded on a thread of their own, so an encode that takes longer than a 1/30 s slot never
// holds up the next grab. A few frames go round and round; each holds a reference to the
// picture it was handed, never a copy.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "capture/video_file_writer.h"

namespace tavelin::media::capture {

class EncodeQueue {
public:
    // Starts the thread named `thread_name`; fails with "start <name> thread".
    static std::expected<std::unique_ptr<EncodeQueue>, std::string> start(VideoFileWriter writer,
                                                                          std::string thread_name);
    EncodeQueue(const EncodeQueue&) = delete;
    EncodeQueue& operator=(const EncodeQueue&) = delete;
    // Finishes the file when nobody did.
    ~EncodeQueue();

    // Takes the picture's reference (the picture is left empty) with its time in 1/30 s.
    // Waits while every frame is in use; the encoder's error once it has one.
    std::optional<std::string> push(AVFrame* picture, std::int64_t pts);
    // Encodes what is queued, then the encoder's last packets and the trailer; the first error.
    std::optional<std::string> finish();

    // Frames in flight at most: one being encoded, the rest waiting.
    static constexpr std::size_t kDepth = 4;

private:
    explicit EncodeQueue(VideoFileWriter writer);
    void run();

    VideoFileWriter writer_;
    std::mutex mu_;
    std::condition_variable changed_;
    std::array<detail::FramePtr, kDepth> frames_;
    std::array<std::int64_t, kDepth> pts_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool closed_ = false;
    std::optional<std::string> error_;
    std::thread thread_;
    bool finished_ = false;
};

}  // namespace tavelin::media::capture
