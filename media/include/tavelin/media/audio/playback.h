#pragma once
// Plays a MixPlan through the default sound output while the editor plays. A mixer thread
// renders ahead into a lock-free ring that the device's real-time callback drains, so the
// callback never waits. Without a sound device everything still runs, silently.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/media/audio/mix_plan.h"

namespace tavelin::media {

// The line the sound output writes to standard error when its stream reports an error.
void audio_output_error(std::string_view text);

struct Levels {
    float left = 0.0f;
    float right = 0.0f;
};

class Playback {
public:
    // Never fails: with no usable device, sound_problem() says why and playback is silent.
    static Playback start();
    Playback(Playback&&) noexcept;
    Playback& operator=(Playback&&) noexcept;
    ~Playback();

    void play(MixPlan plan, double start);
    void stop();
    // Timeline time of what is heard now; none while nothing of the latest plan is heard.
    std::optional<double> position() const;
    // The largest |left| and |right| rendered since the last call.
    Levels take_levels();

    std::uint32_t rate() const;
    int channels() const;
    bool has_sound() const;
    const std::string& sound_problem() const;

    struct State;

private:
    explicit Playback(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace tavelin::media
