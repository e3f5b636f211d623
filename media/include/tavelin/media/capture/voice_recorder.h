#pragma once
// The microphone into a mono WAV file: the default input device of the sound layer, mixed
// down to one channel in the audio callback and written by a SoundSink.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tavelin/media/capture/sound_sink.h"

namespace tavelin::media {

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
    std::optional<std::string> error() const { return sink_->error(); }
    const std::filesystem::path& path() const { return sink_->path(); }
    // Stops the microphone and closes the file; safe to call twice.
    void finish();

    // The callback's shared values; public so the callback (a free function) can reach them.
    struct State {
        std::atomic<float> level{0.0f};
        std::atomic<float> peak{0.0f};
        std::atomic<bool> heard_any{false};
        int channels = 1;
        core::Sender<SoundBlock> tx;
    };

private:
    friend core::Result<std::unique_ptr<SoundRecorder>> start_voice_recorder(
        const std::filesystem::path& path);
    SoundRecorder() = default;
    std::unique_ptr<SoundSink> sink_;
    std::shared_ptr<State> state_;
    void* stream_ = nullptr;
    bool audio_layer_up_ = false;
};

// Fails with a text that names the microphone when there is none or it can't be opened.
core::Result<std::unique_ptr<SoundRecorder>> start_voice_recorder(
    const std::filesystem::path& path);

// Mixes interleaved frames of `channels` samples down to one (a short last frame counts).
SoundBlock mix_to_mono(const float* samples, std::size_t count, int channels);

inline double recorder_elapsed_seconds(const SoundRecorder& r) {
    return r.elapsed_seconds();
}
inline float recorder_input_level(const SoundRecorder& r) {
    return r.input_level();
}

}  // namespace tavelin::media
