/*
 * Filters out letters by script block, using the blocks found in one text to decide what stays in
 * another. Both passes walk the UTF-8 through the same helper and share one test for letters, so a
 * block collected from the source matches when the other text is filtered.
 */
#include "text/source_scripts.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tavelin::app {

namespace {

// Calls f(code point, begin, end) for each character; invalid bytes read as U+FFFD.
template <class F>
void each_code_point(std::string_view s, F f) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto n = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < n) {
        const int32_t begin = i;
        UChar32 c;
        // Moves i past the character and makes c negative for ill-formed bytes, so begin to i is
        // what was read.
        U8_NEXT(p, i, n, c);
        if (c < 0) c = 0xFFFD;
        f(static_cast<char32_t>(c), static_cast<std::size_t>(begin), static_cast<std::size_t>(i));
    }
}

}  // namespace

bool is_script_letter(char32_t c) {
    if (c < 0x250) return false;
    if (c >= 0x3000 && c <= 0x303F) return true;
    if (c >= 0xFF00 && c <= 0xFFEF) return true;
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

std::set<std::uint32_t> source_script_blocks(std::string_view text) {
    std::set<std::uint32_t> blocks;
    each_code_point(text, [&](char32_t c, std::size_t, std::size_t) {
        if (is_script_letter(c)) blocks.insert(static_cast<std::uint32_t>(c / 128));
    });
    return blocks;
}

std::string keep_source_scripts(std::string_view text, const std::set<std::uint32_t>& blocks) {
    std::string out;
    out.reserve(text.size());
    each_code_point(text, [&](char32_t c, std::size_t begin, std::size_t end) {
        // Broken bytes read as U+FFFD, which is no script letter, so they stay, copied as they
        // were.
        if (is_script_letter(c) && !blocks.contains(static_cast<std::uint32_t>(c / 128))) return;
        out.append(text.substr(begin, end - begin));
    });
    return out;
}

}  // namespace tavelin::app
