#include <gtest/gtest.h>

#include "ui/utf16.h"

namespace tavelin::ui {
namespace {

// "a😀é" with é as e + combining acute: bytes a(1) 😀(4) e(1) ◌́(2); units a(1) 😀(2) e(1) ◌́(1).
const std::string kText =
    "a\xF0\x9F\x98\x80"
    "e\xCC\x81";

TEST(Utf16, OffsetsConvertByWholeCharacters) {
    struct Case {
        size_t byte, unit;
    };
    for (auto c : {Case{0, 0}, Case{1, 1}, Case{5, 3}, Case{6, 4}, Case{8, 5}})
        EXPECT_EQ(utf16_offset(kText, c.byte), c.unit) << c.byte;
    for (auto c : {Case{0, 0}, Case{1, 1}, Case{5, 3}, Case{6, 4}, Case{8, 5}})
        EXPECT_EQ(utf8_offset(kText, c.unit), c.byte) << c.unit;
    // Inside the surrogate pair: the character's end.
    EXPECT_EQ(utf8_offset(kText, 2), 5u);
    // Past the end: the end.
    EXPECT_EQ(utf8_offset(kText, 99), kText.size());
    EXPECT_EQ(to_utf8(to_utf16(kText)), kText);
    EXPECT_EQ(to_utf16(kText).size(), 5u);
}

TEST(Utf16, GraphemesKeepCombiningMarksWithTheirLetter) {
    EXPECT_EQ(next_grapheme(kText, 0), 1u);
    EXPECT_EQ(next_grapheme(kText, 1), 5u);
    EXPECT_EQ(next_grapheme(kText, 5), 8u);
    EXPECT_EQ(prev_grapheme(kText, 8), 5u);
    EXPECT_EQ(prev_grapheme(kText, 5), 1u);
    EXPECT_EQ(prev_grapheme(kText, 0), 0u);
}

}  // namespace
}  // namespace tavelin::ui
