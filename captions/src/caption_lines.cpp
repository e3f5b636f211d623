#include "tavelin/captions/caption_lines.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tavelin::captions {
namespace {

// The last UTF-8 character of a non-empty text.
std::string_view last_character(std::string_view text) {
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return text.substr(i);
}

bool ends_phrase(const std::string& text) {
    if (text.empty()) return false;
    static constexpr std::array<std::string_view, 19> marks = {
        ".",      "!",      "?",      ",",      ":",      ";",      "\u0964",
        "\u0965", "\u3002", "\u3001", "\uFF01", "\uFF1F", "\uFF0C", "\uFF1A",
        "\uFF1B", "\u060C", "\u061B", "\u061F", "\u2026"};
    const auto last = last_character(text);
    return std::find(marks.begin(), marks.end(), last) != marks.end();
}

}  // namespace

std::vector<CaptionLine> group_words_into_lines(const std::vector<HeardWord>& words,
                                                std::size_t max_words, double max_seconds) {
    max_words = std::max<std::size_t>(max_words, 1);
    std::vector<CaptionLine> lines;
    CaptionLine current;
    auto close = [&] {
        if (current.words.empty()) return;
        current.start = current.words.front().start;
        current.end = current.words.back().end;
        lines.push_back(std::move(current));
        current = {};
    };
    for (const auto& word : words) {
        if (!current.words.empty()) {
            // Written as "greater than" so a NaN time never breaks the line.
            const bool full = current.words.size() >= max_words;
            const bool pause = word.start - current.words.back().end > 0.6;
            const bool long_line = word.end - current.words.front().start > max_seconds;
            if (full || pause || long_line) close();
        }
        current.words.push_back(word);
        if (ends_phrase(word.text)) close();
    }
    close();
    for (std::size_t i = lines.size(); i-- > 1;) {
        if (lines[i].start - lines[i - 1].end < 0.3) lines[i - 1].end = lines[i].start;
    }
    return lines;
}

}  // namespace tavelin::captions
