#pragma once
// The one UTF-8 decoder of the system: checking, repairing, cutting and reading code points
// all step through text with it.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavelin::core {

struct Utf8Step {
    enum class Kind {
        Complete,    // a whole valid character
        Incomplete,  // the text ends inside a character that could still become valid
        Invalid,     // bytes that can never be a character
    } kind = Kind::Complete;
    // Complete: the character's bytes. Incomplete: the bytes left. Invalid: the bytes of the
    // longest start that could have begun a character (at least 1), so that a replacement
    // stands for them as one.
    std::size_t length = 1;
    char32_t code_point = 0;  // Complete only
};

// The character that starts at text[at]; at must lie inside the text. Overlong forms,
// surrogates and values past U+10FFFF are invalid.
Utf8Step utf8_step(std::string_view text, std::size_t at);

// The text's first n characters (code points), never cutting one in two; a broken sequence
// counts as one.
std::string first_chars(std::string_view text, std::size_t n);

// The Unicode White_Space property.
bool is_white_space(char32_t code_point);

}  // namespace tavelin::core
