/*
 * Checks how heard words are grouped into caption lines and where those lines end. A line closes
 * when it has its full count of words, when the next word comes after too long a pause or would
 * make the line too long, or after a word that ends in certain punctuation. Grouping must neither
 * lose nor reorder words, which is checked for each row of the table. A line's end may then be
 * moved to meet the next line's start.
 */
#include "tavelin/captions/caption_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tavelin::captions {
namespace {

// Words of 0.2 s, each `step` after the last one's start.
std::vector<HeardWord> evenly(std::vector<std::string> texts, double step) {
    std::vector<HeardWord> out;
    double t = 0.0;
    for (auto& text : texts) {
        out.push_back({text, t, t + 0.2});
        // The pause is the step less 0.2 s, so even the widest step used here, 0.55 s, leaves 0.35
        // s and stays under the 0.6 s that breaks a line.
        t += step;
    }
    return out;
}

std::vector<std::size_t> sizes(const std::vector<CaptionLine>& lines) {
    std::vector<std::size_t> out;
    for (const auto& line : lines) out.push_back(line.words.size());
    return out;
}

TEST(GroupWordsIntoLines, BreaksOnCountPauseAndLength) {
    struct Case {
        const char* name;
        std::vector<HeardWord> words;
        std::size_t max_words;
        double max_seconds;
        std::vector<std::size_t> expected;
    };
    // The 0.6 s row starts at -0.2 so that its gap is exactly 0.6; 0.8 - 0.2 comes out slightly
    // above that in doubles and would break the line. In the 0.55 s row the fourth word ends at
    // 1.85 s and the fifth at 2.4 s, past 2.2, so the fifth opens a new line. Comparisons with NaN
    // are false, so a word without usable times triggers neither the pause nor the length limit.
    const std::vector<Case> cases = {
        {"three words then a fourth", evenly({"a", "b", "c", "d"}, 0.4), 3, 2.2, {3, 1}},
        // 0.2 s words: a gap of exactly 0.6 s keeps the word, a longer one breaks.
        {"gap of 0.6 keeps", {{"a", -0.2, 0.0}, {"b", 0.6, 0.8}}, 6, 2.2, {2}},
        {"longer gap breaks even in full lines",
         {{"a", 0.0, 0.2}, {"b", 0.81, 1.0}},
         6,
         2.2,
         {1, 1}},
        {"full lines past 2.2 s", evenly({"a", "b", "c", "d", "e"}, 0.55), 6, 2.2, {4, 1}},
        {"max words 0 behaves as 1", evenly({"a", "b"}, 0.3), 0, 2.2, {1, 1}},
        {"comma ends the line", evenly({"one,", "two", "three"}, 0.3), 6, 2.2, {1, 2}},
        {"danda ends the line",
         evenly({"\u0928\u092E\u0938\u094D\u0924\u0947\u0964", "x"}, 0.3),
         6,
         2.2,
         {1, 1}},
        {"ideographic comma ends the line", evenly({"\u4F60\u3001", "x"}, 0.3), 6, 2.2, {1, 1}},
        {"ellipsis ends the line", evenly({"well\u2026", "x"}, 0.3), 6, 2.2, {1, 1}},
        {"empty text never ends a line", evenly({"", "x"}, 0.3), 6, 2.2, {2}},
        {"NaN never breaks", {{"a", 0.0, 0.2}, {"b", NAN, NAN}, {"c", 0.4, 0.5}}, 6, 2.2, {3}},
        {"no words", {}, 3, 2.2, {}},
    };
    for (const auto& c : cases) {
        const auto lines = group_words_into_lines(c.words, c.max_words, c.max_seconds);
        EXPECT_EQ(sizes(lines), c.expected) << c.name;
        // Counts on across the lines without starting over, so the words of all lines together are
        // compared with the input in order.
        std::size_t n = 0;
        for (const auto& line : lines)
            for (const auto& w : line.words) EXPECT_EQ(w.text, c.words[n++].text) << c.name;
        // Catches words lost at the end, which the loop above would not notice.
        EXPECT_EQ(n, c.words.size()) << c.name;
    }
}

TEST(GroupWordsIntoLines, ClosesSmallGapsBetweenLines) {
    // One word per line: gaps of 0.25 s close, 0.3 s stay, an overlap pulls the end back.
    const std::vector<HeardWord> words = {
        {"a", 0.0, 0.5}, {"b", 0.8, 1.5}, {"c", 1.75, 2.5}, {"d", 2.3, 3.0}};
    const auto lines = group_words_into_lines(words, 1, 0.8);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_DOUBLE_EQ(lines[0].end, 0.5);
    EXPECT_DOUBLE_EQ(lines[1].end, 1.75);
    EXPECT_DOUBLE_EQ(lines[2].end, 2.3);
    // The last line has no following line to meet, so it keeps the end of its own word.
    EXPECT_DOUBLE_EQ(lines[3].end, 3.0);
    // Only ends move. A line's start stays where its first word was heard.
    EXPECT_DOUBLE_EQ(lines[2].start, 1.75);
}

}  // namespace
}  // namespace tavelin::captions
