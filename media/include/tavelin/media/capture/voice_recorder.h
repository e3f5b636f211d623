#pragma once
// The microphone into a mono WAV file: the default input device of the sound layer, mixed
// down to one channel in the audio callback and written by a SoundSink.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tavelin/media/capture/sample_ring.h"
#include "tavelin/media/capture/sound_sink.h"

namespace tavelin::media {

using SoundClock = std::chrono::steady_clock;

// An instant set once, by whoever comes first, without a lock: the first sound of a take.
class FirstSound {
public:
    void mark(SoundClock::time_point now) {
        std::int64_t unset = 0;
        const std::int64_t ns = std::max<std::int64_t>(
            1,
            std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count());
        ns_.compare_exchange_strong(unset, ns, std::memory_order_acq_rel);
    }
    std::optional<SoundClock::time_point> get() const {
        const std::int64_t ns = ns_.load(std::memory_order_acquire);
        if (ns == 0) return std::nullopt;
        return SoundClock::time_point(std::chrono::nanoseconds(ns));
    }

private:
    std::atomic<std::int64_t> ns_{0};
};

// What the audio callback shares with the rest: it only mixes into the ring and updates these.
struct MicrophoneState {
    explicit MicrophoneState(int channel_count, std::size_t ring_samples)
        : channels(channel_count), ring(std::make_shared<SampleRing>(ring_samples)) {}
    std::atomic<float> level{0.0f};
    std::atomic<float> peak{0.0f};
    FirstSound first_sound;
    int channels = 1;
    std::shared_ptr<SampleRing> ring;
};

// The callback's work on one block of interleaved samples (`count` samples in all).
void take_microphone_block(MicrophoneState& state, const float* samples, std::size_t count,
                           SoundClock::time_point now);

class SoundRecorder {
public:
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;
    ~SoundRecorder();

    // Seconds in the file so far.
    double elapsed_seconds() const;
    // The loudest sample of the last block (1 is full scale).
    float input_level() const { return state_->level.load(std::memory_order_relaxed); }
    // The loudest block since the start.
    float peak() const { return state_->peak.load(std::memory_order_relaxed); }
    std::optional<SoundClock::time_point> first_sound() const { return state_->first_sound.get(); }
    std::optional<std::string> error() const { return sink_ ? sink_->error() : std::nullopt; }
    const std::filesystem::path& path() const { return path_; }
    // None once finishing took it.
    const SoundSink* sink() const { return sink_.get(); }
    // Blocks dropped because the writer fell behind.
    std::uint64_t dropped_blocks() const { return state_->ring->dropped_blocks(); }

    // Stops and closes the input stream; no block arrives after it.
    void stop_input();
    // The sink, for the last steps of finishing (the input must be stopped first).
    std::unique_ptr<SoundSink> release_sink();

private:
    friend core::Result<std::unique_ptr<SoundRecorder>> start_voice_recorder(
        const std::filesystem::path& path);
    SoundRecorder() = default;
    std::unique_ptr<SoundSink> sink_;
    std::shared_ptr<MicrophoneState> state_;
    std::filesystem::path path_;
    void* stream_ = nullptr;
    bool audio_layer_up_ = false;
};

// Fails with a text that names the microphone when there is none or it can't be opened.
core::Result<std::unique_ptr<SoundRecorder>> start_voice_recorder(
    const std::filesystem::path& path);

// Interleaved frames of `channels` samples read as one channel (a short last frame counts),
// frame by frame without copying: the microphone's callback may not allocate.
class MonoMix {
public:
    MonoMix(const float* samples, std::size_t count, int channels)
        : samples_(samples), count_(count), channels_(std::size_t(std::max(channels, 1))) {}
    std::size_t frames() const { return (count_ + channels_ - 1) / channels_; }
    float operator()(std::size_t frame) const {
        const std::size_t i = frame * channels_;
        const std::size_t n = std::min(channels_, count_ - i);
        float sum = 0.0f;
        for (std::size_t k = 0; k < n; ++k) sum += samples_[i + k];
        return sum / static_cast<float>(n);
    }

private:
    const float* samples_;
    std::size_t count_;
    std::size_t channels_;
};

inline MonoMix mix_to_mono(const float* samples, std::size_t count, int channels) {
    return MonoMix(samples, count, channels);
}

inline double recorder_elapsed_seconds(const SoundRecorder& r) {
    return r.elapsed_seconds();
}
inline float recorder_input_level(const SoundRecorder& r) {
    return r.input_level();
}

}  // namespace tavelin::media
