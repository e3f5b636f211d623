/*
 * Turns chapter lists into text and back, and handles the exchange that gets chapter titles
 * written from a transcript. Text is read as UTF-8 throughout. For titles, chapter_section_texts
 * gathers the words spoken under each chapter, chapter_titles_prompt numbers those sections from
 * 1, and parse_chapter_titles_reply uses the same numbers to put each title back in its place. The
 * functions keep no state between calls, so the section count passed to the reply parser must
 * equal the number of sections in the prompt.
 */
#include "tavelin/core/transcript/chapters_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "tavelin/core/transcript/chapter_helpers.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

namespace {

// The Unicode lower-case mapping, code point by code point.
std::string lower_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // U8_NEXT yields a negative value for ill-formed bytes. They become U+FFFD because
        // U8_APPEND_UNSAFE does no checking and needs a real code point.
        if (c < 0) c = 0xFFFD;
        c = u_tolower(c);
        char buf[4];
        int32_t len = 0;
        U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buf), len, c);
        out.append(buf, static_cast<std::size_t>(len));
    }
    return out;
}

// Counts runs of non-space code points, so repeated spaces add nothing. Ill-formed bytes count as
// part of a word.
std::size_t count_words(std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    std::size_t words = 0;
    bool in_word = false;
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        const bool space = c >= 0 && u_isUWhiteSpace(c);
        if (!space && !in_word) ++words;
        in_word = !space;
    }
    return words;
}

}  // namespace

bool is_label_line(std::string_view line) {
    const std::string text = lower_case(trim_unicode_space(line));
    if (text.empty()) return false;
    const std::size_t words = count_words(text);
    const std::string_view t = text;
    // A short line ending in a colon is a label, such as "Key points:" with 2 words, unless it
    // starts with "title" or "description".
    if (t.ends_with(':') && words <= 4 && !t.starts_with("title") && !t.starts_with("description"))
        return true;
    // The space inside the suffix demands a word before it: "video caption" is a label, while
    // "caption" alone is not.
    return words <= 3 && (t.ends_with(" post") || t.ends_with(" caption"));
}

namespace {

std::string two_digits(std::uint64_t v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// The lines of a text split at "\n", a "\r" before it dropped; no line after a final ending.
template <class F>
void for_each_line(std::string_view text, F&& f) {
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find('\n', from);
        if (to == std::string_view::npos) to = text.size();
        std::string_view line = text.substr(from, to - from);
        // Steps past the newline, so "a\n\nb" gives three lines with an empty one in the middle,
        // and "a\n" gives just one.
        from = to + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        f(line);
    }
}

std::string_view strip_front(std::string_view s, std::string_view chars) {
    while (!s.empty() && chars.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
    return s;
}

std::string_view strip_ends(std::string_view s, std::string_view chars) {
    s = strip_front(s, chars);
    while (!s.empty() && chars.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
    return s;
}

// The first n code points.
std::string first_characters(const std::string& s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < s.size() && count < n; ++count) {
        // Takes the lead byte, then its continuation bytes (10xxxxxx), so the cut never falls
        // inside a multi-byte character.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}

}  // namespace

std::string chapter_time_text(double seconds) {
    // NaN, infinities and negative times all become 0, since casting them to an unsigned integer
    // would be undefined.
    const double clamped = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    // Rounds down, so 59.9 shows as 0:59. Hours appear only from 3600 on: 3725 gives 1:02:05.
    const auto s = static_cast<std::uint64_t>(std::floor(clamped));
    if (s < 3600) return std::to_string(s / 60) + ":" + two_digits(s % 60);
    return std::to_string(s / 3600) + ":" + two_digits(s / 60 % 60) + ":" + two_digits(s % 60);
}

std::string chapters_text(const std::vector<Chapter>& chapters) {
    std::string out;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (i > 0) out += '\n';
        out += chapter_time_text(chapters[i].start) + " " + trim_unicode_space(chapters[i].title);
    }
    return out;
}

std::vector<Chapter> parse_chapter_lines(std::string_view text) {
    std::vector<Chapter> out;
    for_each_line(text, [&](std::string_view line) {
        if (auto chapter = parse_chapter_line(line)) out.push_back(std::move(*chapter));
    });
    return out;
}

// Each chapter yields one entry, even an empty one, so the result's indexes match those of
// chapters.
std::vector<std::string> chapter_section_texts(const std::vector<Chapter>& chapters,
                                               const std::vector<SpokenWord>& words) {
    std::vector<double> starts;
    for (const auto& c : chapters) starts.push_back(c.start);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // A section ends where the next chapter in the list starts, and the last one has no end.
        // The chapters are not sorted here, so they need to come in time order.
        const double end =
            i + 1 < starts.size() ? starts[i + 1] : std::numeric_limits<double>::infinity();
        std::string text;
        for (const auto& word : section_word_texts(words, starts[i], end)) {
            if (!text.empty()) text += ' ';
            text += word;
        }
        out.push_back(std::move(text));
    }
    return out;
}

ChapterTitlesPrompt chapter_titles_prompt(const std::vector<std::string>& sections) {
    ChapterTitlesPrompt prompt;
    prompt.system =
        "You write YouTube chapter titles. For each numbered section of a video's transcript, "
        "write a short title of 2 to 6 words that says what the section is about. Use the same "
        "language as the transcript. Reply with exactly one line per section, in the form `1. "
        "Title`, and nothing else.";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(sections[i].data());
        const auto n = static_cast<int32_t>(sections[i].size());
        std::string cut;
        std::size_t words = 0;
        bool in_word = false;
        for (int32_t at = 0; at < n;) {
            const int32_t begin = at;
            UChar32 c;
            U8_NEXT(p, at, n, c);
            if (c >= 0 && u_isUWhiteSpace(c)) {
                in_word = false;
                continue;
            }
            if (!in_word) {
                // Stops when word 161 begins, before any of it is copied, so a long section
                // contributes its first 160 words whole.
                if (words == 160) break;
                // Any run of white space, line breaks included, shrinks to one space, which keeps
                // a section's words on a single line.
                if (words++ > 0) cut += ' ';
                in_word = true;
            }
            cut.append(sections[i], static_cast<std::size_t>(begin),
                       static_cast<std::size_t>(at - begin));
        }
        // An empty section still gets its heading, otherwise the numbers after it would shift
        // against the chapters.
        prompt.user += "Section " + std::to_string(i + 1) + ":\n" + cut + "\n\n";
    }
    return prompt;
}

std::optional<std::vector<std::string>> parse_chapter_titles_reply(std::string_view reply,
                                                                   std::size_t count) {
    // Slot n - 1 holds title n; a later line with the same number replaces it.
    std::vector<std::optional<std::string>> titles(count);
    for_each_line(reply, [&](std::string_view raw) {
        const std::string trimmed = trim_unicode_space(raw);
        // Drops list and heading marks before the number, so `- 2. "Intro"` becomes `2. "Intro"`
        // and ends up as Intro in slot 1.
        const std::string line = trim_unicode_space(strip_front(trimmed, "#*-"));
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        // Lines that don't open with a number, such as a greeting or a blank line, are passed over
        // without failing the reply.
        if (digits == 0) return;
        std::uint64_t n = 0;
        const auto [end, ec] = std::from_chars(line.data(), line.data() + digits, n);
        // A number too big for 64 bits gives an error here and its line is skipped.
        if (ec != std::errc() || end != line.data() + digits) return;
        std::string title =
            trim_unicode_space(strip_front(std::string_view(line).substr(digits), " )-.:"));
        // Quotes and emphasis marks go before the cut, so they don't use up any of the 80
        // characters.
        title = first_characters(trim_unicode_space(strip_ends(title, "\"*`")), 80);
        // The test for n >= 1 keeps n - 1 from wrapping round at zero. An empty title leaves an
        // earlier one for the same number in place.
        if (!title.empty() && n >= 1 && n <= count) titles[n - 1] = std::move(title);
    });
    std::vector<std::string> out = present_titles(titles);
    // All or nothing: a caller gets exactly count titles or none, never a partial list.
    if (out.size() != count) return std::nullopt;
    return out;
}

}  // namespace tavelin::core
