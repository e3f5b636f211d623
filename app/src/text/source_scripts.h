#pragma once
// Letters of scripts a video never used: a language model sometimes slips a word of another
// script into text written from a transcript. A script block is a letter's code point / 128.
#include <set>
#include <string>
#include <string_view>

namespace tavelin::app {

// U+0250 or above, and alphabetic or in the CJK symbols or the half- and full-width forms.
bool is_script_letter(char32_t c);

// The blocks of every script letter of the text.
std::set<std::uint32_t> source_script_blocks(std::string_view text);

// The text without the script letters whose block is not in blocks (an empty set drops them
// all); every other character stays.
std::string keep_source_scripts(std::string_view text, const std::set<std::uint32_t>& blocks);

}  // namespace tavelin::app
