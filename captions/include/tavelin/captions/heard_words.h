#pragma once
// Words as the speech engine hears them, and the clean-up between the library's segments
// and the words the editor keeps.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavelin/core/result.h"

namespace tavelin::captions {

struct HeardWord {
    std::string text;  // UTF-8
    double start = 0.0;
    double end = 0.0;
    bool operator==(const HeardWord&) const = default;
};

// One segment as the library gives it: its text bytes (none when they can't be read) and
// its times in centiseconds.
struct RawSegment {
    std::optional<std::string> text;
    long long t0 = 0;
    long long t1 = 0;
};

// One word per non-empty segment, times in seconds from the part's start. A character
// split across two segments is joined; `unreadable` is the failure when a text is missing.
core::Result<std::vector<HeardWord>> segment_words(const std::vector<RawSegment>& segments,
                                                   const std::string& unreadable);

// Gives each word a share of the speech spans (seconds) in proportion to its characters.
void spread_words_over_speech(std::vector<HeardWord>& words,
                              const std::vector<std::pair<double, double>>& spans);

bool is_spoken_text(const std::string& text);

// Drops non-spoken entries and cuts loops of a repeated word or phrase to two copies.
std::vector<HeardWord> clean_heard_words(std::vector<HeardWord> words);

}  // namespace tavelin::captions
