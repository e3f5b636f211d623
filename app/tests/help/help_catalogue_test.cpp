/*
 * Pins the built-in help catalogue to exact figures and checks the lookups that the help panel
 * builds on. The first test walks every section and topic once, collecting sizes, titles and slugs
 * in sets so that a repeat shows as a smaller count. The search test then runs queries over the
 * same catalogue and compares both the number of hits and the leading titles in catalogue order.
 * The last test fixes the slug format, which the panel's element ids are built from, and the
 * project and drawer rules of the link targets.
 */
#include "help/help_catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace tavelin::app {
namespace {

using Titles = std::vector<std::string_view>;

// Scans the sections in order and returns the title of the first one holding exactly this topic
// title, or an empty string when none does. Titles are unique, so the first match is the only one.
std::string section_of(std::string_view title) {
    for (const HelpSection& s : HELP_SECTIONS)
        for (const HelpTopic& t : s.topics)
            if (t.title == title) return std::string(s.title);
    return {};
}

TEST(HelpCatalogue, SectionsTopicsAndTablesHaveTheirSizes) {
    std::vector<std::size_t> sizes;
    std::set<std::string_view> titles;
    std::size_t with_target = 0;
    for (const HelpSection& s : HELP_SECTIONS) {
        sizes.push_back(s.topics.size());
        for (const HelpTopic& t : s.topics) {
            titles.insert(t.title);
            with_target += t.show_me.has_value();
            EXPECT_FALSE(t.where.empty()) << t.title;
            EXPECT_FALSE(t.text.empty()) << t.title;
        }
    }
    // The sizes add up to 109, the number of titles expected below. Moving a topic between
    // sections leaves that total alone but changes two entries here.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{8, 69, 3, 5, 3, 19, 2}));
    EXPECT_EQ(titles.size(), 109u) << "titles are unique";
    EXPECT_EQ(with_target, 28u);
    EXPECT_EQ(HOW_TO_ENTRIES.size(), 5u);
    EXPECT_EQ(OPEN_SOURCE_CREDITS.size(), 8u);
    EXPECT_EQ(MOUSE_GESTURES.size(), 8u);
    // Every card id is distinct, or the automation port could not tell two cards apart.
    std::set<std::string> slugs;
    for (const HelpSection& s : HELP_SECTIONS)
        for (const HelpTopic& t : s.topics) slugs.insert(help_topic_slug(t.title));
    // Unique titles are not enough, since a slug drops punctuation: "2+ cameras" and "2 cameras"
    // would both end in "2-cameras".
    EXPECT_EQ(slugs.size(), 109u);
}

TEST(HelpCatalogue, SearchFindsTopicsByEveryWord) {
    struct Row {
        std::string query;
        std::size_t count;
        Titles first;  // the leading titles, in catalogue order
    };
    const Titles all_first{"Make a Short from a video", "Templates"};
    // Blank queries, including the wide space U+3000, match everything. Case and doubled spaces
    // are ignored, and "Green screen" matches two words its title lacks, so more than titles is
    // searched.
    for (const Row& r : std::vector<Row>{
             {"", 109, all_first},
             {" \t\u3000", 109, all_first},
             {"music",
              6,
              {"Add videos, photos and music", "Free music", "Sound effects", "Volume keyframes",
               "Remove pauses", "Beat sync"}},
             {"Remove  BACKGROUND", 2, {"Blur or remove the background", "Green screen"}},
             {"ctrl", 0, {}},
             {"\u2318J", 1, {"Go to a time"}},
             {"\u2318", 8, {"Split", "Go to a time"}},
             {"cut", 18, {"Make a Short from a video", "Replace a clip", "Split", "Trim"}},
             {"zzzq", 0, {}},
         }) {
        const Titles got = help_matching_titles(r.query);
        EXPECT_EQ(got.size(), r.count) << r.query;
        // Stops the test before the range below could run past the end of a short result.
        ASSERT_GE(got.size(), r.first.size()) << r.query;
        EXPECT_EQ(Titles(got.begin(), got.begin() + static_cast<long>(r.first.size())), r.first)
            << r.query;
    }
    std::set<std::string> sections;
    for (auto t : help_matching_titles("music")) sections.insert(section_of(t));
    EXPECT_EQ(sections,
              (std::set<std::string>{"Add and arrange", "Words and captions", "Look and sound"}));
}

TEST(HelpCatalogue, CardSlugsAndTargets) {
    EXPECT_EQ(help_topic_slug("Free music"), "free-music");
    EXPECT_EQ(help_topic_slug("Podcast: edit videos from 2+ cameras"),
              "podcast-edit-videos-from-2-cameras");
    EXPECT_EQ(help_topic_slug("Menu"), "menu") << "only the prefix added by the slug goes";
    struct Row {
        ShowMeTarget target;
        bool needs_project;
        // Empty means no drawer, which must stay distinct from drawer 0, the media one.
        std::optional<std::size_t> drawer;
    };
    for (const Row& r : std::vector<Row>{{ShowMeTarget::Home, false, std::nullopt},
                                         {ShowMeTarget::MediaDrawer, true, 0},
                                         {ShowMeTarget::CaptionsDrawer, true, 1},
                                         {ShowMeTarget::AudioDrawer, true, 4},
                                         {ShowMeTarget::InfographicsDrawer, true, 6},
                                         {ShowMeTarget::AdvancedMode, true, std::nullopt},
                                         {ShowMeTarget::Export, true, std::nullopt},
                                         {ShowMeTarget::Templates, false, std::nullopt},
                                         {ShowMeTarget::BrandKit, false, std::nullopt}}) {
        const auto v = static_cast<int>(r.target);
        EXPECT_EQ(show_me_needs_project(r.target), r.needs_project) << v;
        EXPECT_EQ(show_me_drawer(r.target), r.drawer) << v;
    }
}

}  // namespace
}  // namespace tavelin::app
