#include "tavelin/core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelin::core {
namespace {

using Kind = Utf8Step::Kind;

TEST(Utf8Step, DecodesCodePointsAndMeasuresWhatIsNot) {
    struct Case {
        std::string text;
        Kind kind;
        std::size_t length;
        char32_t code_point;
    };
    const Case cases[] = {
        {"A", Kind::Complete, 1, U'A'},
        {"\xC3\xA9", Kind::Complete, 2, U'\u00E9'},
        {"\xE2\x82\xAC", Kind::Complete, 3, U'\u20AC'},
        {"\xF0\x9F\x98\x80", Kind::Complete, 4, U'\U0001F600'},
        {"\xF4\x8F\xBF\xBF", Kind::Complete, 4, U'\U0010FFFF'},
        // The end of the text inside a character: the bytes that are there.
        {"\xF0\x9F\x98", Kind::Incomplete, 3, 0},
        {"\xE2", Kind::Incomplete, 1, 0},
        // Never a character: a lone continuation, overlong forms, a surrogate, past U+10FFFF.
        {"\x80", Kind::Invalid, 1, 0},
        {"\xC0\xAF", Kind::Invalid, 1, 0},
        {"\xE0\x80\x80", Kind::Invalid, 1, 0},
        {"\xED\xA0\x80", Kind::Invalid, 1, 0},
        {"\xF4\x90\x80\x80", Kind::Invalid, 1, 0},
        // A sequence broken by a byte that is no continuation ends before that byte.
        {std::string("\xE2\x82") + 'a', Kind::Invalid, 2, 0},
    };
    for (const auto& c : cases) {
        const Utf8Step step = utf8_step(c.text, 0);
        EXPECT_EQ(step.kind, c.kind) << testing::PrintToString(c.text);
        EXPECT_EQ(step.length, c.length) << testing::PrintToString(c.text);
        if (c.kind == Kind::Complete) {
            EXPECT_EQ(step.code_point, c.code_point);
        }
    }
    // A view that ends inside a character is not read past its end.
    const std::string whole = "\xE2\x80\x80";
    EXPECT_EQ(utf8_step(std::string_view(whole).substr(0, 2), 0).kind, Kind::Incomplete);
}

TEST(FirstChars, CountsCharactersNotBytes) {
    struct Row {
        std::string text;
        std::size_t n;
        std::string want;
    };
    for (const Row& r : std::vector<Row>{
             {"abc", 0, ""},
             {"abc", 5, "abc"},
             {"\u00e9t\u00e9", 2, "\u00e9t"},
             {"\U0001F600\U0001F600x", 1, "\U0001F600"},
             // A broken sequence is one character, and one cut off at the end stays whole.
             {"\xE2\x82(x", 2, "\xE2\x82("},
             {"ab\xE2\x82", 3, "ab\xE2\x82"},
         })
        EXPECT_EQ(first_chars(r.text, r.n), r.want) << r.text << " " << r.n;
}

}  // namespace
}  // namespace tavelin::core
