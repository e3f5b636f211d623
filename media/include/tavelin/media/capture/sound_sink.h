#pragma once
// Recorded sound goes to a 16-bit WAV file on a thread of its own ("sound-writer"): whoever
// hears the sound only hands blocks over, so a slow disk never holds up the audio callback.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tavelin/core/channel.h"
#include "tavelin/core/result.h"
#include "tavelin/media/capture/sample_ring.h"

namespace tavelin::media {

using SoundBlock = std::vector<float>;

// A name for the take that no file has yet: "x.wav", else "x (2).wav", "x (3).wav", … The
// file is made with O_EXCL, so an earlier take is never truncated; the returned descriptor is
// open for writing.
core::Result<std::pair<std::filesystem::path, int>> create_new_sound_file(
    const std::filesystem::path& wanted);

class SoundSink {
public:
    // Creates the folder and a new file (see create_new_sound_file) and starts the writer.
    // With a ring the writer also drains it, a few times every 10 ms, until it is closed.
    static core::Result<std::unique_ptr<SoundSink>> open(
        const std::filesystem::path& path, std::uint32_t rate, std::uint16_t channels,
        std::shared_ptr<SampleRing> ring = nullptr);
    SoundSink(const SoundSink&) = delete;
    SoundSink& operator=(const SoundSink&) = delete;
    ~SoundSink();

    // Another sending end; blocks sent after close are dropped.
    core::Sender<SoundBlock> sender() const;
    bool send(SoundBlock block) const;
    // Whole frames in the file so far.
    std::uint64_t frames_written() const { return frames_->load(std::memory_order_acquire); }
    std::optional<std::string> error() const;
    std::uint32_t sample_rate() const { return rate_; }
    std::uint16_t channels() const { return channels_; }
    // The file actually written (a clash adds " (2)" and so on).
    const std::filesystem::path& path() const { return path_; }
    // Drops this end of the channel and waits until the writer has put down every block
    // sent before and rewritten the header. Other senders must be gone first.
    void close();

private:
    SoundSink() = default;
    struct Shared {
        std::mutex mu;
        std::optional<std::string> error;
    };
    core::Sender<SoundBlock> tx_;
    std::shared_ptr<std::atomic<std::uint64_t>> frames_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    std::filesystem::path path_;
    std::uint32_t rate_ = 0;
    std::uint16_t channels_ = 1;
};

inline core::Result<std::unique_ptr<SoundSink>> open_sound_sink(const std::filesystem::path& path,
                                                                std::uint32_t rate,
                                                                std::uint16_t channels) {
    return SoundSink::open(path, rate, channels);
}

// The sink's error slot, copied.
inline std::optional<std::string> recorder_error_text(const SoundSink& sink) {
    return sink.error();
}

}  // namespace tavelin::media
