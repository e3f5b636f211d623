#pragma once
// Choosing what to cut when editing by words: a run of words with breathing room, filler
// words and phrases, and pauses found in a sound-level envelope. The cut itself is
// Project::cut_time_ranges.
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

// What deleting words first..=last removes: 0.05 s into the pause before (never into the
// previous word), up to 0.3 s of the pause after (never into the next word).
Span word_run_cut_span(const std::vector<TimelineWord>& words, std::size_t first, std::size_t last);

struct FillerRun {
    std::string text;
    std::size_t first = 0;
    std::size_t last = 0;
    // Words and phrases that can also carry meaning.
    bool ambiguous = false;
    bool operator==(const FillerRun&) const = default;
};

// Lower case, then letters (Unicode), apostrophes and the Indic blocks but their dandas.
std::string filler_match_key(std::string_view text);
// Phrases first, then hesitation sounds and filler words; runs never overlap.
std::vector<FillerRun> find_filler_words(const std::vector<TimelineWord>& words);

struct QuietSettings {
    double min_length = 0.4;
    double margin = 0.12;
    float threshold_db = -38.0f;
};

// Quiet runs of at least min_length, shrunk by the margin except at the ends of the levels.
std::vector<Span> find_quiet_spans(const std::vector<float>& levels, const QuietSettings& settings,
                                   double rate);
// The same search over levels that stand at index `first` of `total` levels, the others loud:
// times count from the first of all, and only the ends of all keep no margin.
std::vector<Span> find_quiet_spans(const std::vector<float>& levels, const QuietSettings& settings,
                                   double rate, std::size_t first, std::size_t total);

}  // namespace tavelin::core
