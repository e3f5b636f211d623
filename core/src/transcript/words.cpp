/*
 * Turns transcript JSON into typed words and reduces words to keys that can be compared.
 * collect_transcript_words walks the "words" array and keeps the elements that can be read, with
 * text trimmed of Unicode white space. chapter_word_key strips a word to its word characters, and
 * is_greeting_word looks that key up in a fixed list. Both text helpers take a quick path for
 * plain ASCII and otherwise decode through code_points.
 */
#include "tavelin/core/transcript/words.h"

#include "tavelin/core/transcript/chapters.h"
#include "transcript/chapter_words.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace tavelin::core {

namespace {

// begin and end are byte offsets into the decoded text, end exclusive, so a caller can cut the
// original bytes instead of encoding again.
struct CodePoint {
    UChar32 c;
    std::size_t begin;
    std::size_t end;
};

// Invalid bytes come back as U+FFFD so nothing is lost silently.
std::vector<CodePoint> code_points(std::string_view s) {
    std::vector<CodePoint> out;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t n = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < n) {
        const int32_t begin = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // U8_NEXT has already moved i past the bad bytes, so the loop goes on and the offsets
        // still cover them.
        if (c < 0) c = 0xFFFD;
        out.push_back({c, static_cast<std::size_t>(begin), static_cast<std::size_t>(i)});
    }
    return out;
}

bool is_apostrophe(UChar32 c) {
    return c == '\'' || c == 0x2019;
}

}  // namespace

bool is_chapter_word_character(char32_t ch) {
    const auto c = static_cast<UChar32>(ch);
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    const auto category = u_charType(c);
    if (category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
        category == U_OTHER_NUMBER)
        return true;
    if (is_apostrophe(c)) return true;
    // Combining marks are kept so that an accent stored as its own code point, such as e followed
    // by U+0301, stays with its letter.
    if (c >= 0x0300 && c <= 0x036F) return true;
    // Keeps Indic signs that are not alphabetic, such as the virama; the two dandas are
    // punctuation.
    return c >= 0x0900 && c <= 0x0DFF && c != 0x0964 && c != 0x0965;
}

namespace {

double number_of(const Json& v) {
    // Unsigned is asked first because is_number_integer is true for unsigned values too, and one
    // above the signed 64-bit range would be misread as signed.
    if (v.is_number_unsigned()) return static_cast<double>(v.get<std::uint64_t>());
    if (v.is_number_integer()) return static_cast<double>(v.get<std::int64_t>());
    return v.get<double>();
}

}  // namespace

std::string trim_unicode_space(std::string_view text) {
    // Most stored words begin and end with a visible ASCII character: nothing to trim.
    auto visible = [](char c) { return c > ' ' && c < 0x7F; };
    // Both ends have to be visible ASCII; a word ending in an accented letter takes the slow path
    // and comes out the same.
    if (!text.empty() && visible(text.front()) && visible(text.back())) return std::string(text);
    const auto points = code_points(text);
    std::size_t first = 0;
    std::size_t last = points.size();
    while (first < last && u_isUWhiteSpace(points[first].c)) ++first;
    while (last > first && u_isUWhiteSpace(points[last - 1].c)) --last;
    // Empty or all white space. Returning here also keeps points[last - 1] below from reading
    // before the list.
    if (first == last) return {};
    return std::string(
        text.substr(points[first].begin, points[last - 1].end - points[first].begin));
}

// Gives a word only when "text" is a string with something visible in it and both times are
// numbers. The times are not compared, so an end before the start passes through.
std::optional<TranscriptWord> TranscriptWord::from_json(const Json& value) {
    // Must come first: get_ref below throws on a value that is not an object.
    if (!value.is_object()) return std::nullopt;
    // One walk over the members (keys are unique) instead of a search for each key: a long
    // transcript is read on every edit that moves words.
    const Json* text = nullptr;
    const Json* start = nullptr;
    const Json* end = nullptr;
    using namespace std::string_view_literals;
    for (const auto& [key, v] : value.get_ref<const Json::object_t&>()) {
        if (key == "text"sv)
            text = &v;
        else if (key == "start"sv)
            start = &v;
        else if (key == "end"sv)
            end = &v;
    }
    if (!text || !start || !end) return std::nullopt;
    if (!text->is_string() || !start->is_number() || !end->is_number()) return std::nullopt;
    TranscriptWord word;
    word.text = trim_unicode_space(text->get_ref<const std::string&>());
    if (word.text.empty()) return std::nullopt;
    word.start = number_of(*start);
    word.end = number_of(*end);
    return word;
}

std::vector<TranscriptWord> collect_transcript_words(const Json& transcript) {
    std::vector<TranscriptWord> out;
    if (!transcript.is_object()) return out;
    auto words = transcript.find("words");
    if (words == transcript.end() || !words->is_array()) return out;
    out.reserve(words->size());
    // Unreadable elements are skipped, so an index in the result can differ from the index in the
    // JSON array.
    for (const auto& element : *words)
        if (auto w = read_transcript_word(element)) out.push_back(std::move(*w));
    return out;
}

// Same order and length as the input, so triple i belongs to word i.
std::vector<WordTriple> word_triples_of(const std::vector<TimelineWord>& words) {
    std::vector<WordTriple> out;
    out.reserve(words.size());
    for (const auto& w : words) out.push_back({w.text, w.start, w.end});
    return out;
}

// Keeps the word characters and strips apostrophes from the ends only: "'Don't,'" becomes "Don't".
// Case is kept, and so is a curly apostrophe inside a word, so the two spellings of "don't" have
// different keys.
std::string chapter_word_key(std::string_view word) {
    // Plain ASCII has letters, digits and the apostrophe as its word characters: no property
    // lookups needed.
    if (std::none_of(word.begin(), word.end(), [](char c) { return c & 0x80; })) {
        std::string out;
        out.reserve(word.size());
        for (char c : word)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '\'')
                out += c;
        const std::size_t first = out.find_first_not_of('\'');
        if (first == std::string::npos) return {};
        // The tail is cut before the head, because the position found counts from the start of the
        // unshortened string. Something other than an apostrophe is known to be there by now.
        out.resize(out.find_last_not_of('\'') + 1);
        out.erase(0, first);
        return out;
    }
    std::vector<UChar32> kept;
    for (const auto& p : code_points(word))
        if (is_chapter_word_character(static_cast<char32_t>(p.c))) kept.push_back(p.c);
    // Trimmed after the filter, so an apostrophe behind punctuation is at the edge by now:
    // "('tis)" gives "tis". Invalid bytes, read as U+FFFD, are already gone.
    std::size_t first = 0;
    std::size_t last = kept.size();
    while (first < last && is_apostrophe(kept[first])) ++first;
    while (last > first && is_apostrophe(kept[last - 1])) --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) {
        char buf[4];
        int32_t len = 0;
        UBool error = false;  // four bytes always hold one code point
        U8_APPEND(reinterpret_cast<uint8_t*>(buf), len, 4, kept[i], error);
        (void)error;
        out.append(buf, static_cast<std::size_t>(len));
    }
    return out;
}

bool is_greeting_word(std::string_view word) {
    // The key keeps its case, so a word matches only in a spelling the list holds.
    const std::string key = chapter_word_key(word);
    return std::find(chapter_words::kGreeting.begin(), chapter_words::kGreeting.end(), key) !=
           chapter_words::kGreeting.end();
}

}  // namespace tavelin::core
