/*
 * Checks two small functions that decide what a panel shows: the help search, and whether a clip
 * counts as selected. Both work on plain values, so no window or fixture is needed.
 */
#include "brevel/panel_filters.h"

#include <gtest/gtest.h>

namespace tavelin::app {
namespace {

TEST(HelpSearch, EveryWordMustOccurAnywhereInTheEntry) {
    const char* title = "Captions";
    const char* where = "Rail \xe2\x86\x92 Captions";
    const char* description = "Words of your video appear as subtitles.";
    struct Case {
        const char* search;
        bool shown;
    };
    // A search without words shows every entry. Words may match inside others and in different
    // fields: "rail video" takes one from the place and one from the description.
    for (const Case& c :
         {Case{"", true}, Case{"  \t ", true}, Case{"caption", true}, Case{"SUBTITLE words", true},
          Case{"rail video", true}, Case{"captions music", false}, Case{"tles  cap", true},
          Case{"\xc3\x89T\xc3\x89", false}})
        EXPECT_EQ(help_entry_matches(help_search_words(c.search), title, where, description),
                  c.shown)
            << c.search;
    // Letters beyond ASCII are lower-cased too.
    EXPECT_TRUE(
        help_entry_matches(help_search_words("\xc3\x89T\xc3\x89"), "\xc3\xa9t\xc3\xa9", "", ""));
    // The wide space U+2003 separates words too. The literal is split because the b would
    // otherwise be read as part of the hex escape.
    EXPECT_EQ(help_search_words(" a\xe2\x80\x83"
                                "b\n"),
              (std::vector<std::string>{"a", "b"}));
}

TEST(SelectedClip, ThePrimaryOrAnyOfTheFurtherClipsCounts) {
    const std::set<std::string> others{"b", "c"};
    EXPECT_TRUE(clip_counts_as_selected(std::string("a"), others, "a"));
    EXPECT_TRUE(clip_counts_as_selected(std::string("a"), others, "c"));
    EXPECT_TRUE(clip_counts_as_selected(std::nullopt, others, "b"));
    EXPECT_FALSE(clip_counts_as_selected(std::string("a"), others, "d"));
    // With nothing selected, an empty id must not match the missing primary clip.
    EXPECT_FALSE(clip_counts_as_selected(std::nullopt, {}, ""));
}

}  // namespace
}  // namespace tavelin::app
