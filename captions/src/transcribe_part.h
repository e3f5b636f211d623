#pragma once
// Hearing one part of the sound on a fresh library state.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tavelin/captions/heard_words.h"
#include "tavelin/captions/sound_parts.h"
#include "tavelin/core/result.h"

struct whisper_context;

namespace tavelin::captions {

struct PartHeard {
    std::vector<HeardWord> words;
    std::optional<std::string> language;
};

// The shortest sound the library is handed: 1.1 s.
inline constexpr std::size_t kShortestPart = 17600;

// The languages the model knows: ids at or above this are not languages of the model.
int model_language_count(whisper_context* ctx);

// The audio context for English parts: in proportion to the padded length, or 0 (the full
// window) when BREVEL_CAPTION_FULL_WINDOW is set.
int english_audio_context(std::size_t padded_samples);

core::Result<PartHeard> transcribe_part(whisper_context* ctx, std::span<const float> sound,
                                        const SpeechPart& part, const std::string& language,
                                        std::int32_t threads, bool own_language,
                                        const std::optional<std::vector<SampleSpan>>& voice);

}  // namespace tavelin::captions
