#pragma once
// Cutting a 16 kHz mono sound into parts the speech model takes one at a time, at its
// quietest places, and skipping stretches without any loud window.
#include <cstdint>
#include <span>
#include <vector>

namespace tavelin::captions {

inline constexpr double kSampleRate = 16000.0;

struct SampleSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;  // exclusive
    bool operator==(const SampleSpan&) const = default;
};

struct SpeechPart {
    std::uint64_t start = 0;
    std::uint64_t end = 0;  // exclusive
    bool done = false;
};

// One flag per 0.1 s window: its root mean square reaches 0.004.
std::vector<bool> voice_window_flags(std::span<const float> sound);

// A part length under one sample (zero, negative, NaN) gives no parts; an infinite one gives
// one part per stretch of voice.
std::vector<SpeechPart> split_into_parts(std::span<const float> sound, double part_seconds);

}  // namespace tavelin::captions
