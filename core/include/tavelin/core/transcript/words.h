#pragma once
// Words of stored transcripts, timeline words, and the opening words that title a first
// chapter "Intro".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/value.h"

namespace tavelin::core {

// One word heard in an asset's sound: trimmed, never empty; seconds in the source file.
struct TranscriptWord {
    std::string text;
    double start = 0.0;
    double end = 0.0;

    // Lenient: none for anything it can't use (not an object, a key missing or of another
    // type, a text that is only white space).
    static std::optional<TranscriptWord> from_json(const Json& value);

    bool operator==(const TranscriptWord&) const = default;
};

inline std::optional<TranscriptWord> read_transcript_word(const Json& value) {
    return TranscriptWord::from_json(value);
}

// The readable words of a stored transcript's "words" array, in order.
std::vector<TranscriptWord> collect_transcript_words(const Json& transcript);

// A transcript word placed on the timeline; times in seconds on the timeline, and where it
// was heard: the clip playing it and the seconds in that clip's asset.
struct TimelineWord {
    std::string text;
    double start = 0.0;
    double end = 0.0;
    std::string clip_id;
    std::string asset_id;
    double src_start = 0.0;
    double src_end = 0.0;

    bool operator==(const TimelineWord&) const = default;
};

// One word placed on the timeline, punctuation included; seconds on the timeline.
struct SpokenWord {
    std::string text;
    double start = 0.0;
    double end = 0.0;
    bool operator==(const SpokenWord&) const = default;
};
using WordTriple = SpokenWord;

std::vector<WordTriple> word_triples_of(const std::vector<TimelineWord>& words);

// Letters and digits (Unicode), apostrophes, combining marks U+0300..U+036F and the Indic
// block U+0900..U+0DFF except the dandas; then apostrophes trimmed from both ends.
std::string chapter_word_key(std::string_view word);
bool is_greeting_word(std::string_view word);

// Text without Unicode White_Space at either end.
std::string trim_unicode_space(std::string_view text);

}  // namespace tavelin::core
