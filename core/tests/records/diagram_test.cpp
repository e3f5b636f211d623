/*
 * Checks the diagram stored inside a text style, together with its default texts, palettes and
 * word colours, and the JSON of a transition. A style either yields a complete diagram or none at
 * all. Defaults are compared as exact JSON text, so the order of keys matters.
 */
#include "tavelin/core/records/diagram.h"

#include <gtest/gtest.h>

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/records/graphic_sample.h"
#include "tavelin/core/records/transition.h"

using namespace tavelin::core;

namespace {

// The text itself must be valid JSON, since the parse result is unwrapped unchecked. An empty
// return therefore speaks about the diagram entry, not about the syntax.
std::optional<Diagram> diagram_in(const char* style) {
    return diagram_of_style(json::parse(style).value());
}

// Missing keys take defaults: no texts, no labels, palette 0, no paper. One unreadable field loses
// the whole diagram, be it a negative or fractional palette or a kind in the wrong case. A palette
// of 7 is still read, and looking it up gives Calm.
TEST(DiagramRecord, StylesReadAsADiagramOrAsNone) {
    const auto steps = diagram_in(R"({"diagram": {"kind": "steps"}})");
    ASSERT_TRUE(steps);
    EXPECT_EQ(*steps, (Diagram{DiagramKind::Steps, {}, {}, 0, false}));
    const auto calm = diagram_in(R"({"diagram": {"palette": 7}})");
    ASSERT_TRUE(calm);
    EXPECT_EQ(diagram_palette(calm->palette).name, "Calm");
    EXPECT_EQ(diagram_palette(calm->palette).colours[0], "#5B7C99");
    for (const char* unread :
         {R"({"diagram": {"palette": -1}})", R"({"diagram": {"kind": "Flow"}})",
          R"({"diagram": {"palette": 1.5}})", R"({"font": "inter"})"})
        EXPECT_FALSE(diagram_in(unread)) << unread;
}

TEST(DiagramRecord, TheCycleDefaultIsExactlyItsStyleEntry) {
    // Unlike a diagram read from a bare entry, the default has paper on. Empty labels and palette
    // 0 are written too.
    EXPECT_EQ(json::write(diagram_style_entry(diagram_default_texts(DiagramKind::Cycle)),
                          json::Layout::Compact),
              R"({"diagram":{"kind":"cycle","texts":["Idea","Make","Share","Learn"],)"
              R"("labels":[],"palette":0,"paper":true}})");
    const Diagram flow = diagram_default_texts(DiagramKind::Flow);
    // Labels go by position, so the empty first string holds its place and "Transition" stays
    // second.
    EXPECT_EQ(flow.labels, (std::vector<std::string>{"", "Transition"}));
    EXPECT_EQ(diagram_kind_key(DiagramKind::OneToFour), "one-to-four");
    EXPECT_EQ(diagram_kind_label(DiagramKind::Flow), "Flow: A → B → C");
}

TEST(DiagramRecord, OnlyTheTwoLightPaletteColoursGetDarkWords) {
    // Going through the three palettes makes a changed or added colour fail here until its word
    // colour is decided. The hex digits are compared as text, so their case matters.
    for (std::uint64_t p = 0; p < 3; ++p)
        for (std::string_view c : diagram_palette(p).colours) {
            const bool light = c == "#F2C933" || c == "#9FCFE6";
            EXPECT_EQ(diagram_box_text_color(c), light ? "#2B2410" : "#FFFFFF") << c;
        }
    EXPECT_EQ(diagram_ink_color(true), "#2B2B2B");
    EXPECT_EQ(diagram_ink_color(false), "#FFFFFF");
}

TEST(DiagramRecord, WordsOnAFillFollowTheirBrightness) {
    struct Case {
        const char* fill;
        const char* words;
    };
    // #3b9cff weighs 138.3, not above 150; a fill that is not a colour counts as white.
    for (const Case c : {Case{"#3b9cff", "#ffffff"},
                         {"#ffd23f", "#15171b"},
                         {"nope", "#15171b"},
                         {"#000000", "#ffffff"}})
        EXPECT_EQ(contrast_text_color(c.fill), c.words) << c.fill;
}

// An unset direction leaves its key out instead of writing null.
TEST(TransitionJson, TheDirectionIsWrittenOnlyWhenSetAndLast) {
    EXPECT_EQ(json::write(transition_in_to_json({TransitionKind::Fade, 0.5, std::nullopt}),
                          json::Layout::Compact),
              R"({"kind":"fade","duration":0.5})");
    EXPECT_EQ(json::write(transition_in_to_json({TransitionKind::Fade, 0.5, Direction::Left}),
                          json::Layout::Compact),
              R"({"kind":"fade","duration":0.5,"direction":"left"})");
}

}  // namespace
