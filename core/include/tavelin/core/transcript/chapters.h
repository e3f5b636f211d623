#pragma once
// Video chapters from the words spoken on the timeline: passages at sentence ends and pauses,
// a score for every boundary from the change of vocabulary, the pause and cue words, and the
// best boundaries far enough apart, each chapter titled from its own words.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

struct Chapter {
    std::string title;
    // Timeline seconds; exactly 0 for the first chapter of a made list.
    double start = 0.0;

    bool operator==(const Chapter&) const = default;
};

// A run of words ending at a sentence end or a pause.
struct Passage {
    // The display forms that are not empty.
    std::vector<std::string> words;
    // The stems of the topic words that are no stop words, in order.
    std::vector<std::string> stems;
    double start = 0.0;
    double end = 0.0;
};

struct MadeChapters {
    std::vector<Chapter> chapters;
    // Says that some chapters were spaced evenly.
    std::optional<std::string> note;
};

// The chapters, or the sentence that says why there are none.
using ChaptersResult = std::variant<MadeChapters, std::string>;

// words in timeline order; length is the timeline's.
ChaptersResult make_chapters(const std::vector<SpokenWord>& words, double length);

// The words grouped into passages at sentence ends and pauses.
std::vector<Passage> chapter_passages(const std::vector<SpokenWord>& words);

// Letters and digits (Unicode), apostrophes, combining marks and the Indic scripts but their
// dandas: what a chapter token keeps of a word.
bool is_chapter_word_character(char32_t c);

// The word's characters (letters, digits, apostrophes, combining marks, Indic scripts), trimmed
// of apostrophes at both ends and lower-cased with the full Unicode mapping.
std::string chapter_token(std::string_view text);
// The word trimmed and stripped at both ends of everything that is no word character.
std::string chapter_display_form(std::string_view text);
std::string chapter_stem(std::string_view token);
// In the English or the Hindi stop words (byte for byte).
bool is_chapter_stop_word(std::string_view token);
bool is_english_stop_word(std::string_view token);

// One title per chapter, never empty, none repeated in lower case. starts begin with 0;
// groups hold each chapter's passages; length is the timeline's.
std::vector<std::string> chapter_titles(const std::vector<double>& starts,
                                        const std::vector<std::vector<const Passage*>>& groups,
                                        double length);
// Up to five of the first words said, opening fillers skipped; maybe empty.
std::string first_words_title(const std::vector<const Passage*>& passages, bool title_case);
// "How to Build a Deck": small words lower inside, words such as "iPhone" as written.
std::string title_case(const std::vector<std::string>& words);

}  // namespace tavelin::core
