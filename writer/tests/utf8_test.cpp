#include "utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tavelin::writer {
namespace {

const std::string replacement = "\xEF\xBF\xBD";

struct PushCase {
    std::vector<std::string> pieces;
    std::vector<std::string> ready;  // what each push gives out
    std::string waiting;             // left at the end
    const char* name;
};

// CTest names each case by what it pushes rather than its bytes.
void PrintTo(const PushCase& c, std::ostream* os) {
    *os << c.name;
}

class PendingUtf8Cuts : public testing::TestWithParam<PushCase> {};

TEST_P(PendingUtf8Cuts, GivesOutWholeCharactersOnly) {
    PendingUtf8 pending;
    const PushCase& c = GetParam();
    for (std::size_t i = 0; i < c.pieces.size(); ++i)
        EXPECT_EQ(pending.push(c.pieces[i]), c.ready[i]) << "push " << i;
    EXPECT_EQ(pending.waiting(), c.waiting);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PendingUtf8Cuts,
    testing::Values(
        PushCase{{"ab", "c"}, {"ab", "c"}, "", "plain ascii"},
        // A two-, three- and four-byte character split over several pieces.
        PushCase{{"x\xC3", "\xA9y"}, {"x", "\xC3\xA9y"}, "", "two bytes split"},
        PushCase{{"\xE2", "\x82", "\xAC"},
                 {"", "", "\xE2\x82\xAC"},
                 "",
                 "three bytes over three pieces"},
        PushCase{{"\xF0\x9F", "\x98\x80!"}, {"", "\xF0\x9F\x98\x80!"}, "", "four bytes split"},
        // A byte that can never start a character does not hold back the later ones.
        PushCase{{"a\xFF", "b"}, {"a" + replacement, "b"}, "", "a byte that starts nothing"},
        PushCase{{"\x80", "\xC3\xA9"}, {replacement, "\xC3\xA9"}, "", "a lone continuation byte"},
        // A broken sequence is replaced, and the byte that broke it is read again.
        PushCase{{"\xC3", "a"}, {"", replacement + "a"}, "", "a broken two byte sequence"},
        PushCase{{"\xE2\x82", "\xC3\xA9"},
                 {"", replacement + "\xC3\xA9"},
                 "",
                 "a broken three byte sequence"},
        // Overlong forms, surrogates and code points above U+10FFFF are invalid.
        PushCase{{"\xC0\xAF"}, {replacement + replacement}, "", "an overlong slash"},
        PushCase{
            {"\xE0\x80\x80"}, {replacement + replacement + replacement}, "", "an overlong nul"},
        PushCase{{"\xED\xA0\x80"}, {replacement + replacement + replacement}, "", "a surrogate"},
        PushCase{{"\xF4\x90\x80\x80"},
                 {replacement + replacement + replacement + replacement},
                 "",
                 "above the last code point"},
        // An incomplete tail keeps waiting.
        PushCase{{"ok\xF0\x9F\x98"}, {"ok"}, "\xF0\x9F\x98", "an incomplete tail waits"}));

TEST(FirstInvalidUtf8, FindsTheFirstBadByteOrAnIncompleteEnd) {
    EXPECT_EQ(first_invalid_utf8("plain \xC3\xA9 text"), std::nullopt);
    EXPECT_EQ(first_invalid_utf8("ab\xFF"), 2u);
    EXPECT_EQ(first_invalid_utf8("\xC3\xA9\xC3"), 2u);
}

TEST(TextPosition, CountsLinesAndCharacters) {
    const std::string text = "ab\n\xC3\xA9\xC3\xA9x";
    EXPECT_EQ(text_position(text, 0).line, 1u);
    EXPECT_EQ(text_position(text, 2).column, 3u);
    const TextPosition x = text_position(text, text.find('x'));
    EXPECT_EQ(x.line, 2u);
    EXPECT_EQ(x.column, 3u);
}

}  // namespace
}  // namespace tavelin::writer
