#pragma once
// Index conversion at the text-input boundary: models keep UTF-8 byte offsets, input methods
// and Qt speak UTF-16 code units. Conversions walk whole characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavelin::ui {

struct Range16 {
    size_t start = 0, end = 0;
    friend bool operator==(const Range16&, const Range16&) = default;
};

std::u16string to_utf16(std::string_view utf8);
std::string to_utf8(std::u16string_view utf16);
// UTF-16 units before the byte offset (an offset inside a character counts to its end).
size_t utf16_offset(std::string_view utf8, size_t byte);
// Byte offset of a UTF-16 offset; one inside a surrogate pair counts to the character's end.
size_t utf8_offset(std::string_view utf8, size_t unit16);

// Grapheme cluster boundaries around a byte offset (a base letter and its combining marks,
// emoji sequences move as one).
size_t next_grapheme(std::string_view utf8, size_t byte);
size_t prev_grapheme(std::string_view utf8, size_t byte);

}  // namespace tavelin::ui
