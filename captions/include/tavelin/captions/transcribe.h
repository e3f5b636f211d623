#pragma once
// A whole sound into timed, cleaned words: parts without speech are dropped, the first part
// decides the language when none was given, the rest are heard by parallel workers.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tavelin/captions/heard_words.h"
#include "tavelin/captions/sound_parts.h"
#include "tavelin/core/result.h"

namespace tavelin::captions {

struct TranscribeProgress {
    std::optional<SampleSpan> part;  // none in the report of parts done before the run
    std::vector<HeardWord> words;
    unsigned done = 0;
    unsigned total = 0;
    double seconds_done = 0.0;
    double seconds_total = 0.0;
    std::optional<std::string> language;
};

// Called on the thread that runs the transcription; false asks it to stop.
using TranscribeCallback = std::function<bool(const TranscribeProgress&)>;

struct LanguageGuess {
    std::string code;
    float probability = 0.0f;
};

core::Result<std::vector<HeardWord>> transcribe(const std::string& model_path,
                                                std::span<const float> sound,
                                                const std::optional<std::string>& language,
                                                double part_seconds, bool own_language,
                                                const std::vector<SampleSpan>& skip,
                                                const TranscribeCallback& progress);

// Up to five guesses, most probable first; empty when the sound has no loud part.
core::Result<std::vector<LanguageGuess>> detect_language(const std::string& model_path,
                                                         std::span<const float> sound);
core::Result<std::vector<LanguageGuess>> detect_language_step(const std::string& model_path,
                                                              std::span<const float> sound);

}  // namespace tavelin::captions
