#include "tavelin/core/transcript/chapters_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>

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
        if (c < 0) c = 0xFFFD;
        c = u_tolower(c);
        char buf[4];
        int32_t len = 0;
        U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buf), len, c);
        out.append(buf, static_cast<std::size_t>(len));
    }
    return out;
}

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
    if (t.ends_with(':') && words <= 4 && !t.starts_with("title") && !t.starts_with("description"))
        return true;
    return words <= 3 && (t.ends_with(" post") || t.ends_with(" caption"));
}

}  // namespace tavelin::core
