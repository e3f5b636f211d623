/*
 * Checks the edits behind the text, caption and graphics panels on a project with one video, one
 * plain text, two captions and two graphics. An edit takes its targets from the selection, reads
 * each stored JSON style as a full TextStyle, changes it and writes it back as one undo step.
 * Tests therefore look at two views of a clip: the raw JSON, for keys that must be kept or filled
 * in, and the parsed style, for the resulting values.
 */
#include <gtest/gtest.h>

#include <set>

#include "export_dialog/dialog_widgets.h"
#include "text/text_style_edits.h"
#include "tools/tools_fixture.h"

namespace tavelin::app {
namespace {

using test::add_caption;
using test::add_media;
using test::add_text;
using test::kMain;
using test::select;

// Default style plus a graphic key; that key is what separates a graphic from a plain text here.
core::Json graphic_style() {
    core::Json s = core::json::to_value(core::default_text_style());
    core::Graphic g;
    s["graphic"] = core::json::to_value(g);
    return s;
}

struct StyleEdits : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 10);
        add_text(b.project, "t", 0, 3);
        add_caption(b.project, "c1", 0, 2);
        add_caption(b.project, "c2", 2, 2);
        for (const char* g : {"g1", "g2"}) {
            add_text(b.project, g, 4, 3);
            text(g).style = graphic_style();
        }
    }
    core::TextClip& text(const char* id) { return *b.project.clips.at(id).as<core::TextClip>(); }
    // The stored JSON itself, open to changes, for a text or a caption; other kinds have no style
    // to return. The reference is good only as long as the clip stays in the project.
    core::Json& style(const char* id) {
        auto& c = b.project.clips.at(id);
        if (auto* t = c.as<core::TextClip>()) return t->style;
        return c.as<core::CaptionClip>()->style;
    }
    // The style as the edits understand it, with missing keys filled in from defaults.
    core::TextStyle read(const char* id) { return *stage_text_style(b.project.clips.at(id)); }
};

// A caption as primary changes every caption, selected or not. A graphic changes the selected
// graphics and skips a plain text among them, while a plain text changes itself alone. A video as
// primary, or no primary, changes nothing even when a text is selected.
TEST_F(StyleEdits, TheTargetsFollowThePrimaryClip) {
    struct Case {
        std::vector<const char*> selection;  // the primary first; empty: nothing selected
        bool primary;
        std::set<std::string> changed;
    };
    const Case cases[] = {
        {{"t", "c1"}, false, {}},
        {{"c1"}, true, {"c1", "c2"}},
        {{"c2", "g1", "g2"}, true, {"c1", "c2"}},
        {{"t", "g1", "g2"}, true, {"t"}},
        {{"g1", "g2", "t"}, true, {"g1", "g2"}},
        {{"g1"}, true, {"g1"}},
        {{"v", "t"}, true, {}},
    };
    const core::Project start = b.project;
    for (const Case& c : cases) {
        // Each row starts from the same clips, or a second toggle would undo the first.
        b.project = start;
        b.undo_stack.clear();
        b.clear_selection();
        // The set and the primary are filled separately because the first row needs a selection
        // without a primary.
        for (const char* id : c.selection) b.selected_clips.insert(id);
        if (c.primary) b.selected_clip = c.selection.front();
        toggle_text_shadow(b);
        std::set<std::string> changed;
        for (const auto& [id, clip] : b.project.clips)
            if (!(clip == start.clips.at(id))) changed.insert(id);
        EXPECT_EQ(changed, c.changed) << c.selection.front();
        EXPECT_EQ(b.undo_stack.size(), c.changed.empty() ? 0u : 1u) << c.selection.front();
    }
    // One undo gives every caption back.
    b.project = start;
    select(b, {"c1"});
    b.undo_stack.clear();
    make_text_bigger(b);
    b.undo();
    EXPECT_EQ(b.project.clips, start.clips);
}

// Plain texts stay within 0.015 and 0.2, while the graphics panel allows up to 0.4. A value
// outside is brought to the bound even when the step goes the other way: making 0.3 bigger gives
// 0.2. For graphics, 0.39 * 1.15 would be 0.4485 and becomes 0.4.
TEST_F(StyleEdits, SizesStepIn32BitFloatsWithinTheirBounds) {
    struct Case {
        const char* clip;
        float size;
        bool bigger;
        bool graphics_panel;
        float expected;
    };
    const Case cases[] = {
        {"t", 0.016f, false, false, 0.015f},    {"t", 0.01f, false, false, 0.015f},
        {"t", 0.18f, true, false, 0.2f},        {"t", 0.3f, true, false, 0.2f},
        {"g1", 0.3f, true, true, 0.3f * 1.15f}, {"g1", 0.39f, true, true, 0.4f},
    };
    for (const Case& c : cases) {
        style(c.clip)["size"] = c.size;
        select(b, {c.clip});
        if (c.graphics_panel)
            c.bigger ? make_graphic_text_bigger(b) : make_graphic_text_smaller(b);
        else
            c.bigger ? make_text_bigger(b) : make_text_smaller(b);
        // Exact comparison, so the step has to be computed in floats as in the table.
        EXPECT_EQ(read(c.clip).size, c.expected) << c.clip << " " << c.size;
    }
    // A caption without a style starts from the caption defaults.
    style("c1") = nullptr;
    select(b, {"c1"});
    make_text_bigger(b);
    EXPECT_EQ(style("c1")["size"].get<float>(), 0.044f * 1.15f);
    // 0.044 * 1.15 = 0.0506, but a float widened to double is slightly off, hence the tolerance.
    EXPECT_NEAR(style("c1")["size"].get<double>(), 0.0506, 1e-6);
    EXPECT_EQ(style("c1")["uppercase"], true);
    EXPECT_EQ(style("c1")["font"], "inter-black");
}

// Each graphic toggles from its own state, so a mixed selection swaps instead of becoming equal.
// The red of g1 is not remembered: once off, the box returns black.
TEST_F(StyleEdits, TheBoxTurnsOffAnyColourAndComesBackBlack) {
    style("g1")["background"] = "#ff0000";
    select(b, {"g1", "g2"});
    toggle_text_box(b);
    EXPECT_FALSE(read("g1").background);
    EXPECT_EQ(read("g2").background, "#000000");
    toggle_text_box(b);
    EXPECT_EQ(read("g1").background, "#000000");
    EXPECT_FALSE(read("g2").background);
}

TEST_F(StyleEdits, CapsOnACaptionWithoutAStyleTurnOff) {
    style("c1") = nullptr;
    select(b, {"c1"});
    toggle_text_caps(b);
    // Capitals are on in the caption defaults, so the first toggle of a caption without a style
    // has to store false.
    EXPECT_EQ(style("c1")["uppercase"], false);
}

// The last font leads back to the first. An id not in the list is treated as if it stood at the
// first place, so the step lands on the second; ids match by case, which makes "Orbitron" unknown.
TEST_F(StyleEdits, TheGraphicFontCycleWrapsAndStartsUnknownIdsAtTheSecond) {
    const std::pair<const char*, const char*> cases[] = {{"orbitron", "inter-black"},
                                                         {"inter-black", "inter"},
                                                         {"Orbitron", "inter"},
                                                         {"", "inter"}};
    for (const auto& [from, to] : cases) {
        style("g1")["font"] = from;
        select(b, {"g1", "t"});
        const core::Json text_before = style("t");
        cycle_graphic_font(b);
        EXPECT_EQ(read("g1").font, to) << from;
        EXPECT_EQ(style("t"), text_before) << "a plain text is no graphic";
    }
}

TEST_F(StyleEdits, ACompletedStyleIsOneStepAndTheSameColourAgainNone) {
    // One key is stored; the edit fills in the rest, so the style has 20 keys and keeps its own
    // font. Setting the same colour again then changes nothing and must leave no empty undo step.
    style("t") = core::Json::object({{"font", "bebas"}});
    select(b, {"t"});
    set_text_colour(b, "#ffffff");
    EXPECT_EQ(b.undo_stack.size(), 1u);
    EXPECT_EQ(style("t").size(), 20u);
    EXPECT_EQ(style("t")["font"], "bebas");
    set_text_colour(b, "#ffffff");
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST_F(StyleEdits, KeysTheStyleDoesNotModelSurviveAnEdit) {
    style("t")["diagram"] = core::Json::object({{"kind", "flow"}, {"items", {"A", "B"}}});
    // Copied before the edit, to compare the whole nested value and not just its presence.
    const core::Json diagram = style("t")["diagram"];
    select(b, {"t"});
    set_text_colour(b, "#ff3b30");
    EXPECT_EQ(style("t")["color"], "#ff3b30");
    EXPECT_EQ(style("t")["diagram"], diagram);
}

TEST_F(StyleEdits, AStyleThatIsNotAnObjectReadsAsTheDefaultsAndIsWrittenWhole) {
    // A number and a null both have no keys to read. The outline is on by default, so the toggle
    // turns it off, and the result is stored as a complete object.
    for (core::Json stored : {core::Json(3), core::Json(nullptr)}) {
        style("t") = stored;
        select(b, {"t"});
        toggle_text_outline(b);
        core::TextStyle expected = core::default_text_style();
        expected.outline = false;
        EXPECT_EQ(read("t"), expected) << stored.dump();
        EXPECT_EQ(style("t").size(), 20u);
    }
}

// Covers both panels, since each finds its targets in its own way; neither may leave an undo step.
TEST_F(StyleEdits, NothingSelectedChangesNothing) {
    b.clear_selection();
    const core::Project start = b.project;
    set_text_font(b, "bebas");
    make_text_bigger(b);
    set_graphic_colour(b, "#000000");
    cycle_graphic_font(b);
    EXPECT_EQ(b.project.clips, start.clips);
    EXPECT_TRUE(b.undo_stack.empty());
}

TEST_F(StyleEdits, HighlightKindsSetTheirOwnField) {
    select(b, {"c1"});
    set_text_highlight_colour(b, "hl", "#ffd400");
    set_text_highlight_colour(b, "hlbox", "#32d4ff");
    set_text_highlight_colour(b, "box", "#000000");
    // Read from c2 although c1 is selected, which also shows that caption edits reach the other
    // captions.
    const core::TextStyle s = read("c2");
    EXPECT_EQ(s.highlight, "#ffd400");
    EXPECT_EQ(s.highlight_box, "#32d4ff");
    EXPECT_EQ(s.background, "#000000");
}

TEST_F(StyleEdits, ACaptionStyleReplacesEveryCaptionsWholeStyle) {
    b.project.clips.erase("c1");
    b.project.clips.erase("c2");
    // Without captions there is nothing to change, so no undo step may appear.
    apply_caption_style(b, core::default_text_style());
    EXPECT_TRUE(b.undo_stack.empty());

    add_caption(b.project, "c1", 0, 2);
    add_caption(b.project, "c2", 2, 2);
    // The unknown key and the size must both disappear: choosing a caption style replaces the
    // stored object, unlike a colour edit, which keeps keys it doesn't know.
    style("c1") = core::Json::object({{"size", 0.09}, {"extra", 1}});
    core::TextStyle chosen = core::default_text_style();
    chosen.font = "anton";
    apply_caption_style(b, chosen);
    EXPECT_EQ(b.undo_stack.size(), 1u);
    EXPECT_EQ(style("c1"), style("c2"));
    EXPECT_EQ(style("c1"), core::json::to_value(chosen));
}

}  // namespace
}  // namespace tavelin::app
