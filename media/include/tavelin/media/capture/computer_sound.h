#pragma once
// What the computer plays, into a stereo 48 kHz WAV file: parec reads the default output's
// monitor, and the "system-sound" thread hands its samples to a SoundSink.
#include <sys/types.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tavelin/media/capture/sound_sink.h"
#include "tavelin/media/capture/voice_recorder.h"

namespace tavelin::media {

class SystemSoundRecorder {
public:
    SystemSoundRecorder(const SystemSoundRecorder&) = delete;
    SystemSoundRecorder& operator=(const SystemSoundRecorder&) = delete;
    ~SystemSoundRecorder();

    struct State {
        std::atomic<bool> heard{false};
        FirstSound first_sound;
    };

    const std::filesystem::path& path() const { return path_; }
    bool heard() const { return state_->heard.load(std::memory_order_relaxed); }
    std::optional<SoundClock::time_point> first_sound() const { return state_->first_sound.get(); }
    const SoundSink* sink() const { return sink_.get(); }

    // Ends parec and waits for it; the reading thread then sees its pipe close.
    void stop_child();
    std::unique_ptr<SoundSink> release_sink() { return std::move(sink_); }

private:
    friend core::Result<std::unique_ptr<SystemSoundRecorder>> record_computer_sound(
        const std::filesystem::path& path);
    SystemSoundRecorder() = default;
    std::unique_ptr<SoundSink> sink_;
    std::shared_ptr<State> state_;
    std::filesystem::path path_;
    pid_t child_ = -1;
};

core::Result<std::unique_ptr<SystemSoundRecorder>> record_computer_sound(
    const std::filesystem::path& path);

}  // namespace tavelin::media
