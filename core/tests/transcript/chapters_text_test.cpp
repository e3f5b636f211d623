/*
 * Checks chapters in their text forms: the lines shown to the user and read back, the prompt that
 * asks a language model for titles and the reading of its reply, and the words that belong to each
 * chapter. The last test covers chapters kept as markers in a project, where they are replaced as
 * one set while the user's own markers and the beats stay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/edit_fixture.h"
#include "tavelin/core/transcript/chapters_text.h"
#include "tavelin/core/transcript/time_text.h"

using namespace tavelin::core;

namespace {

TEST(ChaptersText, TimesAndLines) {
    struct Case {
        double start;
        const char* text;
    };
    // Seconds are cut off and not rounded, so a shown time never lies after the real start: 65.9
    // gives 1:05. Hours appear from 3600 on, and a negative start is shown as 0:00.
    const Case cases[] = {{0, "0:00"},       {65.9, "1:05"}, {3599.9, "59:59"},  {3600, "1:00:00"},
                          {3723, "1:02:03"}, {-4, "0:00"},   {36000, "10:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(chapter_time_text(c.start), c.text) << c.start;
    EXPECT_EQ(chapters_text({{" Intro ", 0}, {"Setup", 65}}), "0:00 Intro\n1:05 Setup");
    EXPECT_EQ(chapters_text({}), "");
}

TEST(ChaptersText, ReadingLinesBack) {
    EXPECT_EQ(parse_chapter_lines("0:00 Intro\r\n1:05 Setup\r\n"),
              (std::vector<Chapter>{{"Intro", 0}, {"Setup", 65}}));
    // Blanks are trimmed at both ends of the title but kept inside it.
    EXPECT_EQ(parse_chapter_lines("  2:10   Final   cut  "),
              (std::vector<Chapter>{{"Final   cut", 130}}));
    // A line that can't be read is skipped without an error, so the lines around it would still
    // count.
    EXPECT_TRUE(parse_chapter_lines("Intro\n1:2:3:4 Too many parts\n-0:05 Negative\n").empty());
    // Not sorted: the text's order.
    EXPECT_EQ(parse_chapter_lines("1:00 B\n0:00 A"), (std::vector<Chapter>{{"B", 60}, {"A", 0}}));
    EXPECT_EQ(parse_timestamp("1 : 05"), 65.0);
    EXPECT_EQ(parse_timestamp("1:"), std::nullopt);
    EXPECT_EQ(parse_timestamp("0:05.5"), 5.5);
}

TEST(ChaptersText, TitlesReply) {
    struct Case {
        const char* reply;
        std::size_t count;
        std::optional<std::vector<std::string>> titles;
    };
    // Titles are placed by their number, not by line order, and a repeated number takes the later
    // title. Numbers outside 1 to count are ignored, even one too large for an integer. An empty
    // title doesn't count, and a single gap makes the whole reply unusable.
    const Case cases[] = {
        {"1. One\n2) **Setup**\n- 3: *Final cut*", 3,
         std::vector<std::string>{"One", "Setup", "Final cut"}},
        {"1. One\n2. Two\n2. Second", 2, std::vector<std::string>{"One", "Second"}},
        {"Here are the titles:\n1. One\n2. Two", 3, std::nullopt},
        {"1. One\n2. Two\n3. Three\n4. Four", 3, std::vector<std::string>{"One", "Two", "Three"}},
        {"## 1 - `Opening the box`\r\n2.\n2 \"Second\"", 2,
         std::vector<std::string>{"Opening the box", "Second"}},
        {"0. Zero\n1. One", 1, std::vector<std::string>{"One"}},
        {"99999999999999999999. Huge\n1. One", 1, std::vector<std::string>{"One"}},
        {"1. One\n2. ", 2, std::nullopt},
        {"3. Three\n1. One\n2. Two", 3, std::vector<std::string>{"One", "Two", "Three"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_chapter_titles_reply(c.reply, c.count), c.titles) << c.reply;
    // Cut to 80 characters, not bytes.
    std::string long_title;
    for (int i = 0; i < 90; ++i) long_title += "\u00e9";
    const auto cut = parse_chapter_titles_reply("1. " + long_title, 1);
    ASSERT_TRUE(cut);
    // Each of these letters takes two bytes in UTF-8, so 80 characters are 160 bytes; a cut at 80
    // bytes would leave 40 letters.
    EXPECT_EQ((*cut)[0].size(), 160u);
}

TEST(ChaptersText, ThePromptAndTheSections) {
    std::string many;
    // Tabs and wide spaces separate the words here, to show that any blank becomes one plain
    // space. Ten of the 170 words lie past the limit of 160 and must be missing from the prompt.
    for (int i = 0; i < 170; ++i) many += "w" + std::to_string(i) + (i % 2 ? "\t " : "\u3000");
    const auto prompt = chapter_titles_prompt({"hello  there", many});
    EXPECT_EQ(prompt.system.size(), 281u);
    EXPECT_TRUE(prompt.system.starts_with("You write YouTube chapter titles."));
    std::string first160;
    for (int i = 0; i < 160; ++i) first160 += (i ? " w" : "w") + std::to_string(i);
    EXPECT_EQ(prompt.user, "Section 1:\nhello there\n\nSection 2:\n" + first160 + "\n\n");
    EXPECT_EQ(chapter_titles_prompt({}).user, "");

    // A word up to 1e-9 s before a chapter's start still belongs to that chapter, so "b" goes to
    // the second, while "c" at twice that distance stays in the first. The last chapter takes
    // everything after its start.
    const std::vector<SpokenWord> words = {
        {" a ", 0, 1}, {"b", 10 - 1e-9, 11}, {"c", 10 - 2e-9, 11}, {"d", 25, 26}, {"e", 99, 100}};
    EXPECT_EQ(chapter_section_texts({{"A", 0}, {"B", 10}, {"C", 20}}, words),
              (std::vector<std::string>{"a c", "b", "d e"}));
}

TEST(ChapterMarkers, ReplacedAsOneSetAndSortedWithTheOthers) {
    Project p;
    Marker beat;
    beat.id = "beat1";
    beat.time = 12;
    beat.extra.put("beat", Json(true));
    Marker own;
    own.id = "mine";
    own.time = 0;
    own.label = "Mine";
    p.markers = {beat, own};
    set_chapter_markers(p, {{"Intro", 0}, {"Setup", 20}, {"End", 12}});
    // The second call must replace the first set instead of adding to it: three chapters and the
    // two other markers make 5, not 8.
    set_chapter_markers(p, {{"Intro", 0}, {"Setup", 20}, {"End", 12}});
    // The same chapters in time order leave the markers, ids and all, as they are.
    const auto once = p.markers;
    set_chapter_markers(p, {{"Intro", 0}, {"End", 12}, {"Setup", 20}});
    EXPECT_EQ(p.markers, once);
    ASSERT_EQ(p.markers.size(), 5u);
    std::vector<std::string> order;
    for (const auto& m : p.markers) order.push_back(m.label.empty() ? m.id : m.label);
    // Equal times keep their order: the user's marker first, the beat before the chapter.
    EXPECT_EQ(order, (std::vector<std::string>{"Mine", "Intro", "beat1", "End", "Setup"}));
    // This reference points into the marker list, so it must not be used after the list is changed
    // below.
    const Marker& intro = p.markers[1];
    EXPECT_EQ(intro.color, "#4da3ff");
    ASSERT_TRUE(intro.extra.find("chapter"));
    // This flag in the extra data marks a marker as a chapter; the beat carries a different key
    // and is therefore left alone.
    EXPECT_EQ(*intro.extra.find("chapter"), Json(true));
    EXPECT_EQ(intro.id.size(), 10u);
    EXPECT_NE(p.markers[1].id, p.markers[3].id);
    set_chapter_markers(p, {});
    EXPECT_EQ(p.markers.size(), 2u);
}

}  // namespace
