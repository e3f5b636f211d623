#pragma once
// The parts of a long talk that could stand alone as Shorts: sentences from the timeline's
// words, runs of sentences of 15 to 58 seconds scored by their words, the writer's request
// and answer for one of them, and the best ones that don't overlap.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/json/value.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::app {

struct Moment {
    std::string text;
    std::string title;
    double start = 0.0;
    double end = 0.0;
    double score = 0.0;
    bool rated = false;

    bool operator==(const Moment&) const = default;
};

struct MomentAnswer {
    std::optional<double> score;
    std::optional<std::string> title;
};

// A candidate as the range of words it spans; its text is built only when it is shown or
// sent, since an hour of short sentences makes a few hundred thousand of them.
struct MomentCandidate {
    std::size_t first = 0;
    std::size_t last = 0;
    double start = 0.0;
    double end = 0.0;
    double score = 0.0;
};

struct MomentCandidates {
    // The words the ranges index: those given, less any whose times aren't usable.
    std::vector<core::TimelineWord> words;
    std::vector<MomentCandidate> list;

    std::string text_of(const MomentCandidate& c) const;
    // The candidate with its text and first-words title.
    Moment moment_of(const MomentCandidate& c) const;
};

// Words whose start or end isn't a finite number, or that end before they start, are dropped.
std::vector<core::TimelineWord> usable_moment_words(std::vector<core::TimelineWord> words);
// (first, last) word index of each sentence.
std::vector<std::pair<std::size_t, std::size_t>> moment_sentences(
    const std::vector<core::TimelineWord>& words);
// Every run of whole sentences lasting 15 to 58 seconds, scored.
MomentCandidates find_moment_candidates(std::vector<core::TimelineWord> words);

double hook_word_score(std::string_view text, double duration);
// The first 7 words, without a closing ",", ".", ":" or ";", and "…" when there were more.
std::string first_words_title(std::string_view text);
core::Json moments_prompt(std::string_view text, std::uint32_t seed);
// The first run of ASCII digits and dots from the first digit; empty without a digit.
std::string first_number_text(std::string_view text);
MomentAnswer parse_moment_answer(std::string_view answer);
// The blend of the word-list score and the writer's, which leaves out the pause bonuses.
double rated_moment_score(std::string_view text, double duration, double writer_score);

// Best first; none of those chosen overlap.
std::vector<Moment> pick_best_moments(std::vector<Moment> candidates, std::size_t count);
std::vector<MomentCandidate> pick_best_candidates(std::vector<MomentCandidate> candidates,
                                                  std::size_t count);

// What a list of moments was found on; a change of any part means their times no longer fit.
struct MomentsFingerprint {
    std::string project_id;
    std::int64_t millis = 0;
    std::uint64_t media_clips = 0;

    bool operator==(const MomentsFingerprint&) const = default;
};
MomentsFingerprint moments_fingerprint(const core::Project& project);

}  // namespace tavelin::app
