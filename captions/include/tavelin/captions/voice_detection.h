#pragma once
// Where in a sound somebody speaks, by the voice-activity model the program carries.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tavelin/captions/sound_parts.h"

namespace tavelin::captions {

// The built-in model in the library's ggml layout, and its SHA-256 as lower-case hex.
std::span<const std::uint8_t> builtin_voice_model();
const char* builtin_voice_model_sha256();

// Replaces the built-in model for later detections (an empty span restores it); for tests
// and tools that bring a model of their own.
void override_voice_model(std::span<const std::uint8_t> model);

// None when the model can't be read or run; an empty list when nobody speaks.
std::optional<std::vector<SampleSpan>> detect_voice_spans(std::span<const float> sound);

// The same with another model's bytes (ggml layout).
std::optional<std::vector<SampleSpan>> detect_voice_spans_with_model(
    std::span<const float> sound, std::span<const std::uint8_t> model);

}  // namespace tavelin::captions
