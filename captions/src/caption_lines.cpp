/*
 * Groups timed words into caption lines. The grouping works on runs, each a first index and a
 * count with times, so no word is copied until group_words_into_lines builds the final lines. One
 * pass over the words decides the breaks, and a second closes short gaps between neighbouring
 * lines.
 */
#include "tavelin/captions/caption_lines.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tavelin::captions {
namespace {

// The last UTF-8 character of a non-empty text.
std::string_view last_character(std::string_view text) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte: the three bytes of U+0964
    // take two steps. An empty text would wrap the index, so ends_phrase turns it away first.
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return text.substr(i);
}

bool ends_phrase(std::string_view text) {
    if (text.empty()) return false;
    // Nearly every word ends in a plain letter: a byte below 0x80 is a whole character.
    if (const auto b = static_cast<unsigned char>(text.back()); b < 0x80)
        return b == '.' || b == '!' || b == '?' || b == ',' || b == ':' || b == ';';
    static constexpr std::array<std::string_view, 19> marks = {
        ".",      "!",      "?",      ",",      ":",      ";",      "\u0964",
        "\u0965", "\u3002", "\u3001", "\uFF01", "\uFF1F", "\uFF0C", "\uFF1A",
        "\uFF1B", "\u060C", "\u061B", "\u061F", "\u2026"};
    const auto last = last_character(text);
    return std::find(marks.begin(), marks.end(), last) != marks.end();
}

}  // namespace

std::vector<LineRun> group_words_into_runs(std::span<const WordTimes> words, std::size_t max_words,
                                           double max_seconds) {
    std::vector<LineRun> lines;
    lines.reserve(words.size() / std::max<std::size_t>(max_words, 1) + 1);
    group_words_into_runs(words, max_words, max_seconds, lines);
    return lines;
}

// Clears and refills the caller's vector, so its storage can be reused between calls. A max_words
// of 0 counts as 1.
void group_words_into_runs(std::span<const WordTimes> words, std::size_t max_words,
                           double max_seconds, std::vector<LineRun>& lines) {
    max_words = std::max<std::size_t>(max_words, 1);
    lines.clear();
    LineRun current;
    // Ends the run just before word `next` and starts an empty one there. Doing nothing on an
    // empty run matters after a phrase mark, when the final close would otherwise add an empty
    // line.
    auto close = [&](std::size_t next) {
        if (current.count == 0) return;
        current.start = words[current.first].start;
        current.end = words[next - 1].end;
        lines.push_back(current);
        current = {next, 0};
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const WordTimes& word = words[i];
        if (current.count > 0) {
            // Written as "greater than" so a NaN time never breaks the line.
            const bool full = current.count >= max_words;
            const bool pause = word.start - words[i - 1].end > 0.6;
            // Measured with the new word included: at a limit of 3 s, a line begun at 1.0 breaks
            // before a word ending at 4.2. A single longer word still gets its own line.
            const bool long_line = word.end - words[current.first].start > max_seconds;
            if (full || pause || long_line) close(i);
        }
        ++current.count;
        if (ends_phrase(word.text)) close(i + 1);
    }
    close(words.size());
    // A gap under 0.3 s is closed: an end of 2.0 before a start of 2.2 becomes 2.2. Overlaps are
    // cut back to the next start the same way.
    for (std::size_t i = lines.size(); i-- > 1;) {
        if (lines[i].start - lines[i - 1].end < 0.3) lines[i - 1].end = lines[i].start;
    }
}

std::vector<CaptionLine> group_words_into_lines(const std::vector<HeardWord>& words,
                                                std::size_t max_words, double max_seconds) {
    std::vector<WordTimes> times;
    times.reserve(words.size());
    for (const auto& w : words) times.push_back({w.text, w.start, w.end});
    std::vector<CaptionLine> lines;
    for (const LineRun& run : group_words_into_runs(times, max_words, max_seconds)) {
        CaptionLine line;
        line.words.assign(words.begin() + static_cast<std::ptrdiff_t>(run.first),
                          words.begin() + static_cast<std::ptrdiff_t>(run.first + run.count));
        // Taken from the run, so the end can differ from the last word's own.
        line.start = run.start;
        line.end = run.end;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace tavelin::captions
