/*
 * Decodes UTF-8 one step at a time, telling broken text from text that merely stops early, and
 * builds a character-wise prefix cut on those steps.
 */
#include "tavelin/core/utf8.h"

namespace tavelin::core {

// at must be inside text. The length returned is at least 1, so a loop adding it always advances.
Utf8Step utf8_step(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {Utf8Step::Kind::Complete, 1, lead};
    std::size_t need;
    char32_t cp;
    // The second byte's range carries the rules against overlong forms, surrogates and
    // values past U+10FFFF; every later byte is a plain continuation.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {Utf8Step::Kind::Invalid, 1, 0};
    }
    for (std::size_t k = 1; k < need; ++k) {
        // The bytes so far are valid but the text ends: E2 82 alone gives Incomplete with length
        // 2.
        if (at + k >= text.size()) return {Utf8Step::Kind::Incomplete, k, 0};
        const unsigned char b = byte(k);
        const bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        // The offending byte is not counted, so the next step reads it as a lead: E2 41 gives
        // Invalid with length 1, then "A".
        if (!ok) return {Utf8Step::Kind::Invalid, k, 0};
        // E2 82 AC builds 0x2, 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    return {Utf8Step::Kind::Complete, need, cp};
}

std::string first_chars(std::string_view text, std::size_t n) {
    std::size_t at = 0;
    // An invalid or incomplete step counts as one character, and its bytes are copied unchanged.
    for (std::size_t count = 0; at < text.size() && count < n; ++count)
        at += utf8_step(text, at).length;
    return std::string(text.substr(0, at));
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace tavelin::core
