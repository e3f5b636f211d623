#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::app {

// Where a "Show me" link takes the user; every target closes the Help panel first.
enum class ShowMeTarget : std::uint8_t {
    Home = 0,
    MediaDrawer = 1,
    CaptionsDrawer = 2,
    TextDrawer = 3,
    WordsDrawer = 4,
    AudioDrawer = 5,
    StickersDrawer = 6,
    InfographicsDrawer = 7,
    AdvancedMode = 8,
    Export = 9,
    Templates = 10,
    BrandKit = 11,
};

// Whether the target means nothing without an open project.
bool show_me_needs_project(ShowMeTarget target);

// The left-rail drawer a drawer target opens, if it is one.
std::optional<std::size_t> show_me_drawer(ShowMeTarget target);

// `where` and `text` keep the Mac key glyphs; the panel turns them into words.
struct HelpTopic {
    std::string_view title;
    std::string_view where;
    std::string_view text;
    std::optional<ShowMeTarget> show_me;
};

struct HelpSection {
    std::string_view title;
    std::span<const HelpTopic> topics;
};

struct HowToEntry {
    std::string_view id;
    std::string_view question;
    std::string_view answer;
    std::optional<ShowMeTarget> show_me;
};

struct CreditRow {
    std::string_view work;
    std::string_view by;
    std::string_view licence;
};

struct MouseGesture {
    std::string_view gesture;
    std::string_view meaning;
};

extern const std::array<HelpSection, 7> HELP_SECTIONS;
extern const std::array<HowToEntry, 5> HOW_TO_ENTRIES;
extern const std::array<CreditRow, 8> OPEN_SOURCE_CREDITS;
extern const std::array<MouseGesture, 8> MOUSE_GESTURES;

// Titles of the topics holding every word of the query, in catalogue order. The glyphs are
// searched as stored, so "ctrl" finds nothing and "⌘" finds the topics that show one.
std::vector<std::string_view> help_matching_titles(std::string_view query);

// The card's id part: the title's slug without the menu prefix ("Free music" -> "free-music").
std::string help_topic_slug(std::string_view title);

}  // namespace tavelin::app
