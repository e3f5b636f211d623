#pragma once
// Word selections of the chapter builder and the timeline's word list. Section bounds carry a
// 1e-9 s allowance so a word rounded just before a section's start still falls into it.
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/transcript/chapters.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

// Drops the words whose text is only white space. W needs a `text`.
template <class W>
void drop_blank_words(std::vector<W>& words) {
    std::erase_if(words, [](const W& w) { return trim_unicode_space(w.text).empty(); });
}

// For each section i in [i0, i1): the words starting in [b[i], b[i + 1]), the last section
// running to the end. W needs a `start`.
template <class W>
std::vector<std::vector<const W*>> words_by_section(const std::vector<W>& words,
                                                    const std::vector<double>& starts,
                                                    std::size_t i0, std::size_t i1) {
    std::vector<std::vector<const W*>> out;
    for (std::size_t i = i0; i < i1 && i < starts.size(); ++i) {
        const double from = starts[i] - 1e-9;
        const double to =
            i + 1 < starts.size() ? starts[i + 1] - 1e-9 : std::numeric_limits<double>::infinity();
        auto& section = out.emplace_back();
        for (const auto& w : words)
            if (w.start >= from && w.start < to) section.push_back(&w);
    }
    return out;
}

// The trimmed texts of the words starting in [a, b). W needs a `text` and a `start`.
template <class W>
std::vector<std::string> section_word_texts(const std::vector<W>& words, double a, double b) {
    std::vector<std::string> out;
    for (const auto& w : words)
        if (w.start >= a - 1e-9 && w.start < b - 1e-9) out.push_back(trim_unicode_space(w.text));
    return out;
}

// A place a chapter may start, and how strongly the talk changes there.
struct ChapterCandidate {
    double start = 0.0;
    double score = 0.0;
};

// The words of [i0, i1) that start at least 10 s from either end of a video of this length,
// each with its score: no chapter is that short.
template <class W>
std::vector<ChapterCandidate> chapter_boundary_candidates(const std::vector<W>& words,
                                                          const std::vector<double>& scores,
                                                          std::size_t i0, std::size_t i1,
                                                          double length) {
    std::vector<ChapterCandidate> out;
    for (std::size_t i = i0; i < i1 && i < words.size() && i < scores.size(); ++i) {
        const double t = words[i].start;
        if (t >= 10 && length - t >= 10) out.push_back({t, scores[i]});
    }
    return out;
}

// Rarer words weigh more: ln((N + 1) / (count + 0.5)), never below 0.05.
std::vector<std::pair<std::string, double>> word_weights(
    const std::map<std::string, double>& counts, double n);

template <class W>
std::vector<W> flatten_section_words(const std::vector<std::vector<W>>& sections) {
    std::vector<W> out;
    for (const auto& s : sections) out.insert(out.end(), s.begin(), s.end());
    return out;
}

std::vector<std::string> present_titles(const std::vector<std::optional<std::string>>& titles);

// A time, white space, then a title (maybe empty); none for anything else.
std::optional<Chapter> parse_chapter_line(std::string_view line);

// One sentence for the user per rule the list breaks before it can go into a video
// description; a video length of 0 or less skips the rule on the last chapter.
std::vector<std::string> check_youtube_chapters(const std::vector<Chapter>& chapters,
                                                double video_seconds);

// At least 3 code points (2 when one is not ASCII), and not only digits.
bool is_topic_candidate(std::string_view word);

// One section's words as the chapter builder sees them.
struct TopicEntry {
    std::string word;
    std::string token;
    // The stem of a topic word that is no stop word.
    std::optional<std::string> key;

    bool operator==(const TopicEntry&) const = default;
};
std::vector<TopicEntry> chapter_section_entries(const std::vector<std::string>& words);

}  // namespace tavelin::core
