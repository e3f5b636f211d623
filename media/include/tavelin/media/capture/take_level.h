#pragma once
// The one rule for a microphone that hears nothing, shared by the voice-over and the screen
// recording's voice.
#include <cstdint>

namespace tavelin::media {

struct TakeLevel {
    std::uint64_t samples = 0;  // captured so far
    std::uint32_t sample_rate = 0;
    float loudest = 0.0f;  // the loudest sample level so far, 0..1
};

// More than three seconds in and never louder than 0.002.
inline bool voice_take_is_silent(const TakeLevel& level) {
    if (level.sample_rate == 0) return false;
    return static_cast<double>(level.samples) / level.sample_rate > 3.0 && level.loudest < 0.002f;
}

}  // namespace tavelin::media
