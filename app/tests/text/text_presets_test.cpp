/*
 * Checks the built-in text looks and title templates as data. Looks are found by position, so
 * counts and order are part of what is tested, along with fonts that exist, limits on sizes, and
 * styles that survive a trip through JSON. Spot checks pin single values.
 */
#include <gtest/gtest.h>

#include <set>

#include "text/builtin_fonts.h"
#include "text/text_presets.h"

namespace tavelin::app {
namespace {

// Matches the exact id, case included.
bool is_builtin_font(const std::string& id) {
    for (const BuiltinFont& f : builtin_font_table())
        if (f.id == id) return true;
    return false;
}

TEST(TextPresets, SixTextLooksInTheirOrder) {
    const auto looks = text_style_presets();
    ASSERT_EQ(looks.size(), 6u);
    EXPECT_EQ(looks[0].name, "Big bold");
    EXPECT_EQ(looks[2].name, "Label");
    EXPECT_EQ(looks[2].style.background, "#000000");
    EXPECT_EQ(looks[2].style.anim_in, core::Anim::Slide);
    EXPECT_EQ(looks[1].style.size, 0.085f);
    for (const auto& l : looks) EXPECT_TRUE(is_builtin_font(l.style.font)) << l.name;
}

TEST(TextPresets, TheEmptyObjectReadsAsTheDefaultStyle) {
    EXPECT_EQ(core::json::from_value<core::TextStyle>(core::Json::object()).value(),
              core::default_text_style());
}

TEST(TitleLooks, FortySevenLooksThatDifferOnlyWhereTitlesMay) {
    const auto looks = title_templates();
    ASSERT_EQ(looks.size(), 47u);
    EXPECT_EQ(looks[0].name, "Lower third");
    EXPECT_EQ(looks[11].name, "Shaky");
    EXPECT_EQ(looks[46].name, "Compact Tall");
    // Titles are compared with the default in the fields they must not touch, so a change of the
    // default itself doesn't break these checks.
    const core::TextStyle d = core::default_text_style();
    std::set<std::string> names, spaced;
    for (const auto& l : looks) {
        names.insert(l.name);
        const core::TextStyle& s = l.style;
        EXPECT_TRUE(is_builtin_font(s.font)) << l.name;
        EXPECT_EQ(s.highlight, d.highlight) << l.name;
        EXPECT_EQ(s.highlight_box, d.highlight_box) << l.name;
        EXPECT_EQ(s.box_min, d.box_min) << l.name;
        EXPECT_EQ(s.line, d.line) << l.name;
        EXPECT_EQ(s.paper, d.paper) << l.name;
        EXPECT_EQ(s.graphic, d.graphic) << l.name;
        EXPECT_GE(s.size, 0.038f) << l.name;
        EXPECT_LE(s.size, 0.09f) << l.name;
        if (s.shape == core::BoxShape::Pill) {
            // A pill is a box shape, so it would have nothing to fill without a background.
            EXPECT_TRUE(s.background) << l.name;
        }
        if (s.accent != core::Accent::None) {
            EXPECT_NE(s.anim_in, core::Anim::None) << l.name;
        }
        if (s.letter_spacing != 0.0f) {
            // Letter spacing is either zero or exactly 0.2, and the looks that use it are
            // collected for the check after the loop.
            EXPECT_EQ(s.letter_spacing, 0.2f) << l.name;
            spaced.insert(l.name);
        }
        // Catches a field that is lost or altered on the way to JSON and back.
        const auto back = core::json::from_value<core::TextStyle>(core::json::to_value(s));
        ASSERT_TRUE(back) << l.name;
        EXPECT_EQ(*back, s) << l.name;
    }
    // The set drops duplicates, so 47 entries mean that no two looks share a name.
    EXPECT_EQ(names.size(), 47u);
    EXPECT_EQ(spaced, (std::set<std::string>{"Cinematic Classic", "Cinematic Modern",
                                             "Cinematic Editorial"}));
}

TEST(TitleLooks, SpotChecksAgainstTheCatalogue) {
    const auto looks = title_templates();
    const core::TextStyle& lower = looks[0].style;
    EXPECT_EQ(lower.font, "inter");
    EXPECT_EQ(lower.accent, core::Accent::Bar);
    EXPECT_EQ(lower.accent_color, "#ffd400");
    EXPECT_EQ(lower.anim_in, core::Anim::Wipe);
    EXPECT_EQ(lower.anim_out, core::Anim::Fade);
    const core::TextStyle& fast = looks[26].style;
    EXPECT_EQ(looks[26].name, "Fast pop words");
    EXPECT_EQ(fast.anim_in, core::Anim::PopWords);
    // Checks the stored spelling, which saved projects depend on, rather than the enum value.
    EXPECT_EQ(core::json::to_value(looks[28].style)["animIn"], "slideleft");
    EXPECT_EQ(looks[22].style.size, 0.09f);
    // Colours are compared as text, so the capitals are part of the value.
    EXPECT_EQ(looks[30].style.color, "#F0EDE6");
}

}  // namespace
}  // namespace tavelin::app
