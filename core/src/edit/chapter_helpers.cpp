/*
 * Stateless steps on transcript words and chapter titles, which filter out blanks and unset
 * entries, pick words by start time and turn word counts into weights.
 */
#include "tavelin/core/edit/chapter_helpers.h"

#include <algorithm>

namespace tavelin::core {

void drop_blank_words(std::vector<TranscriptWord>& words) {
    std::erase_if(words,
                  [](const TranscriptWord& w) { return trim_unicode_space(w.text).empty(); });
}

// The span is half open: a word starting at b is left to the section that begins there.
std::vector<std::string> section_word_texts(const std::vector<TranscriptWord>& words, double a,
                                            double b) {
    std::vector<std::string> out;
    for (const auto& w : words)
        if (w.start >= a - 1e-9 && w.start < b - 1e-9) out.push_back(trim_unicode_space(w.text));
    return out;
}

std::vector<std::pair<std::string, double>> word_weights(
    const std::map<std::string, double>& counts, double n) {
    std::vector<std::pair<std::string, double>> out;
    out.reserve(counts.size());
    // Rarer words weigh more: with n = 10, a count of 1 gives about 1.99, while 10 gives 0.047,
    // raised to 0.05.
    for (const auto& [word, count] : counts)
        out.emplace_back(word, std::max(std::log((n + 1.0) / (count + 0.5)), 0.05));
    return out;
}

std::vector<std::string> present_titles(const std::vector<std::optional<std::string>>& titles) {
    std::vector<std::string> out;
    for (const auto& t : titles)
        if (t) out.push_back(*t);
    return out;
}

}  // namespace tavelin::core
