/*
 * Checks how a typed line becomes a chapter, which sentences a list of chapters earns under the
 * YouTube rules, and which words can count as topics. The first two tests run tables of cases and
 * print the line or the case name on a failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavelin/core/transcript/chapter_helpers.h"

namespace tavelin::core {
namespace {

TEST(Chapter, ReadsTimeThenTitle) {
    struct Case {
        const char* line;
        std::optional<Chapter> expected;
    };
    // Both parts are needed, so a time alone or a title alone gives nothing. The no-break space
    // and the wide U+3000 space count as blanks too.
    const std::vector<Case> cases = {
        {"1:05 The setup", Chapter{"The setup", 65.0}},
        {"  \t1:05   The setup  \u3000", Chapter{"The setup", 65.0}},
        {"1:05\u00A0Intro", Chapter{"Intro", 65.0}},
        {"1:05", std::nullopt},
        {"Intro", std::nullopt},
        {"soon The setup", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_chapter_line(c.line), c.expected) << c.line;
}

// Gives every chapter the same non-empty title, so that only the times can break a rule.
std::vector<Chapter> at(std::vector<double> starts) {
    std::vector<Chapter> out;
    for (double s : starts) out.push_back({"Title", s});
    return out;
}

TEST(YoutubeChapters, OneSentencePerBrokenRule) {
    struct Case {
        const char* name;
        std::vector<Chapter> chapters;
        double length;
        std::vector<std::string> expected;
    };
    // Ten seconds exactly is long enough. A chapter that starts before the one ahead of it gets
    // the order sentence alone, not a second one about its length, and two blank titles still give
    // one sentence.
    const std::vector<Case> cases = {
        {"empty",
         {},
         30.0,
         {"YouTube needs at least 3 chapters.", "The first chapter must start at 0:00."}},
        {"valid", at({0, 10, 20}), 30.0, {}},
        {"short first", at({0, 9.5, 20}), 30.0, {"Chapter 1 is shorter than 10 seconds."}},
        {"out of order", at({0, 40, 30}), 60.0, {"Chapter 3 must come after chapter 2."}},
        {"short last", at({0, 10, 20}), 25.0, {"The last chapter is shorter than 10 seconds."}},
        {"length 0 skips the last rule", at({0, 10, 20}), 0.0, {}},
        {"late first", at({1, 11, 21}), 40.0, {"The first chapter must start at 0:00."}},
        {"untitled once", {{"", 0}, {" ", 10}, {"x", 20}}, 40.0, {"Every chapter needs a title."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check_youtube_chapters(c.chapters, c.length), c.expected) << c.name;
}

TEST(TopicCandidate, LengthAndDigits) {
    EXPECT_FALSE(is_topic_candidate("of"));
    EXPECT_TRUE(is_topic_candidate("cat"));
    EXPECT_FALSE(is_topic_candidate("2024"));
    EXPECT_TRUE(is_topic_candidate("4ab"));
    // Two letters are enough in Hindi, while the two-letter "of" is refused.
    EXPECT_TRUE(is_topic_candidate("\u0939\u092E"));
    EXPECT_FALSE(is_topic_candidate("a"));
    EXPECT_FALSE(is_topic_candidate(""));
}

}  // namespace
}  // namespace tavelin::core
