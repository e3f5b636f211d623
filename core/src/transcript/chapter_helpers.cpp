/*
 * Small rules shared by chapter building and chapter checking: how much a word tells about a
 * subject, which words may name one, how a typed chapter line is read and which problems a chapter
 * list has. Text is walked by Unicode code point, so offsets are byte positions but lengths are
 * counted in characters.
 */
#include "tavelin/core/transcript/chapter_helpers.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tavelin/core/transcript/time_text.h"

namespace tavelin::core {

// Rare words weigh more: with n = 9 a word counted once gets log(10 / 1.5), about 1.9. With n = 20
// a word counted 20 times would get 0.024 and is lifted to 0.05, so no weight reaches zero. The
// result keeps the map's key order, which make_chapters needs to match weights to stem numbers.
std::vector<std::pair<std::string, double>> word_weights(
    const std::map<std::string, double>& counts, double n) {
    std::vector<std::pair<std::string, double>> out;
    out.reserve(counts.size());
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

namespace {

// Byte range of the first Unicode white-space character, or none.
std::optional<std::pair<std::size_t, std::size_t>> first_space(std::string_view s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    const auto n = static_cast<std::int32_t>(s.size());
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t begin = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // U8_NEXT gives a negative c for malformed bytes, which are passed over.
        if (c >= 0 && u_isUWhiteSpace(c)) return std::pair<std::size_t, std::size_t>(begin, i);
    }
    return std::nullopt;
}

}  // namespace

// "0:45 Setup" gives the title "Setup" at 45 seconds. A line without a space, or whose first part
// is no timestamp, gives nothing.
std::optional<Chapter> parse_chapter_line(std::string_view line) {
    const std::string trimmed = trim_unicode_space(line);
    const auto space = first_space(trimmed);
    if (!space) return std::nullopt;
    const auto seconds = parse_timestamp(std::string_view(trimmed).substr(0, space->first));
    if (!seconds) return std::nullopt;
    return Chapter{trim_unicode_space(std::string_view(trimmed).substr(space->second)), *seconds};
}

// Collects the problems instead of stopping at the first. An empty list gets two: too few chapters
// and no start at 0:00.
std::vector<std::string> check_youtube_chapters(const std::vector<Chapter>& chapters,
                                                double video_seconds) {
    std::vector<std::string> problems;
    if (chapters.size() < 3) problems.emplace_back("YouTube needs at least 3 chapters.");
    if (chapters.empty() || std::abs(chapters.front().start) > 0.000001)
        problems.emplace_back("The first chapter must start at 0:00.");
    for (std::size_t i = 0; i + 1 < chapters.size(); ++i) {
        const double a = chapters[i].start;
        const double b = chapters[i + 1].start;
        // Written as a negation so that a NaN start is reported too.
        if (!(a < b))
            problems.push_back("Chapter " + std::to_string(i + 2) + " must come after chapter " +
                               std::to_string(i + 1) + ".");
        else if (b - a < 9.999999)
            problems.push_back("Chapter " + std::to_string(i + 1) + " is shorter than 10 seconds.");
    }
    // A video length of 0 or less skips this check. The limit just under 10 lets a chapter of 10
    // seconds pass despite rounding in the subtraction.
    if (!chapters.empty() && video_seconds > 0.0 &&
        video_seconds - chapters.back().start < 9.999999)
        problems.emplace_back("The last chapter is shorter than 10 seconds.");
    const bool untitled = std::any_of(chapters.begin(), chapters.end(), [](const auto& c) {
        return trim_unicode_space(c.title).empty();
    });
    if (untitled) problems.emplace_back("Every chapter needs a title.");
    return problems;
}

// "ai" is too short and "2024" is digits alone, while "mp3" passes. Two characters are enough when
// one is not ASCII.
bool is_topic_candidate(std::string_view word) {
    std::size_t count = 0;
    bool non_ascii = false;
    bool non_digit = false;
    for (std::size_t i = 0; i < word.size(); ++count) {
        UChar32 c = 0;
        U8_NEXT(word.data(), i, word.size(), c);
        if (c < 0 || c > 0x7F) non_ascii = true;
        if (c < '0' || c > '9') non_digit = true;
    }
    const bool long_enough = count >= 3 || (count == 2 && non_ascii);
    return long_enough && non_digit;
}

// Gives one entry per word in the same order, because chapter_passages looks entries up by word
// index. A stop word keeps its entry but gets no key.
std::vector<TopicEntry> chapter_section_entries(const std::vector<std::string>& words) {
    std::vector<TopicEntry> out;
    out.reserve(words.size());
    for (const auto& w : words) {
        TopicEntry e{w, chapter_token(w), std::nullopt};
        if (is_topic_candidate(e.token) && !is_chapter_stop_word(e.token))
            e.key = chapter_stem(e.token);
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace tavelin::core
