/*
 * Builds the text panel for prepared projects and checks which named boxes it holds, how their
 * borders mark the current choice, and how the text field and the scroll thumb react to changes.
 * The fixture fills a project with a video, a text, two captions and a bleep; a test selects a
 * clip, sets the mode flags and has the panel built, then searches the resulting box tree by
 * element id. The scrolling test draws a whole window instead, because the thumb can only be
 * judged by laid-out positions.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "brevel/fake_clock.h"
#include "brevel/shown_window.h"
#include "input/text_input_view.h"
#include "shell/theme.h"
#include "text/state.h"
#include "text/text_chips.h"
#include "text/text_edit.h"
#include "text/text_tool.h"
#include "tools/state.h"
#include "tools/tools_fixture.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;
using test::add_caption;
using test::add_media;
using test::add_text;
using test::kMain;
using test::select;

// Searches depth first and returns the first box with this id, a parent before its children. A
// null element or one that is not a Box ends that branch, since the cast then gives null, so boxes
// underneath some other kind of element are not found.
const ui::Box* find_box(const ui::Element* e, std::string_view id) {
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return nullptr;
    if (box->element_id() && box->element_id()->text() == id) return box;
    for (const auto& kid : box->kids())
        if (const ui::Box* found = find_box(kid.get(), id)) return found;
    return nullptr;
}

// Walks in the same order as find_box and keeps duplicates. The font count further down relies on
// that: a chip drawn twice would be counted twice.
void collect_ids(const ui::Element* e, std::vector<std::string>& out) {
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return;
    if (box->element_id()) out.push_back(box->element_id()->text());
    for (const auto& kid : box->kids()) collect_ids(kid.get(), out);
}

struct TextPanel : ::testing::Test {
    // Must stay the first member: members initialise in declaration order, and both b and clock
    // are made from it.
    test::ViewFixture f;
    Brevel& b = f.b();
    std::shared_ptr<test::FakeClock> clock = test::fake_clock(f.app, f.view);
    void SetUp() override {
        b.project = test::tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 30);
        add_text(b.project, "t", 10, 3);
        add_caption(b.project, "c1", 0, 2);
        add_caption(b.project, "c2", 2, 2);
        // A bleep has no add_ helper here, so its track and times are set by hand. The same string
        // is its id and its key in the map, as selections name a clip by that string.
        core::BleepClip bleep;
        bleep.id = "bl";
        bleep.track_id = test::kAudio;
        bleep.start = 1;
        bleep.duration = 1;
        b.project.clips.emplace("bl", core::Clip(bleep));
    }
    // Returns the live style, so assigning to it changes the project at once. Only for ids of text
    // and caption clips: an unknown id throws from at(), and another kind of clip would leave a
    // null caption pointer to read through.
    core::Json& style(const char* id) {
        auto& c = b.project.clips.at(id);
        if (auto* t = c.as<core::TextClip>()) return t->style;
        return c.as<core::CaptionClip>()->style;
    }
    // The panel as the next render builds it, and what it holds.
    template <class F>
    void with_panel(F check) {
        // Edit and panel are made inside the view's own context, in this order: the text edit for
        // the current selection first, then the panel.
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            begin_text_edit(v, nullptr, cx);
            // The panel lives only until this lambda returns, so a check must not keep the pointer
            // it is given. The pointer is null when the selection and mode call for no panel.
            std::optional<ui::Box> panel = render_text_tool(v, cx);
            check(panel ? &*panel : nullptr);
            return 0;
        });
    }
    // An empty list also stands for "no panel", which is how the tests for a lone video and an
    // empty selection read it.
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        with_panel([&](const ui::Box* p) {
            if (p) collect_ids(p, out);
        });
        return out;
    }
};

// Compares whole ids, so "font-inter" is not satisfied by "font-inter-black".
bool has(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Each row is a clip with the two flags that decide how much is shown. The shown and hidden lists
// are samples of what matters in that row, not the full content of the panel.
TEST_F(TextPanel, WhatShowsForEachKindAndMode) {
    struct Case {
        const char* clip;
        bool advanced;
        bool more;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    // Read the rows in pairs. "More" opens box, outline and entrance chips for a caption but not
    // the motion, accent and pin ones; Advanced gives a text clip all of these at once and so
    // drops the "More" button.
    const Case cases[] = {
        {"bl",
         false,
         false,
         {"text-tool", "bleep-sound-tone", "bleep-default"},
         {"font-inter", "text-pos-top", "text-more"}},
        // The inspector beside the stage shows the section; a second copy under the frame would
        // put every bleep chip on the screen twice.
        {"bl", true, false, {}, {"text-tool", "bleep-sound-tone", "bleep-default"}},
        {"c1",
         false,
         false,
         {"text-pos-top", "text-pos-middle", "text-pos-bottom", "font-inter-black", "text-smaller",
          "text-bigger", "colour-ffffff", "text-more"},
         {"text-box", "anim-in", "text-motion"}},
        {"c1",
         false,
         true,
         {"text-box", "text-outline", "text-shadow", "text-caps", "anim-in", "anim-out"},
         {"text-motion", "text-accent", "pin-follow"}},
        {"t",
         false,
         false,
         {"text-pos-top", "font-orbitron", "colour-000000", "text-more"},
         {"text-box", "anim-out", "text-motion", "text-accent"}},
        {"t",
         true,
         false,
         {"text-pos-top", "font-inter", "text-box", "anim-in", "text-motion", "text-accent",
          "pin-follow"},
         {"text-more"}},
    };
    // Both flags are set on every pass, as the rows share one project and a value left from the
    // row before would change what shows.
    for (const Case& c : cases) {
        b.advanced_mode = c.advanced;
        b.text->text_tool_more = c.more;
        select(b, {c.clip});
        const auto shown = ids();
        for (const char* id : c.shown) EXPECT_TRUE(has(shown, id)) << c.clip << " " << id;
        for (const char* id : c.hidden) EXPECT_FALSE(has(shown, id)) << c.clip << " " << id;
        // Captions and text clips offer the same 30 fonts whatever the mode, and a bleep none.
        // Wrapping "bl" in a std::string makes the comparison go by characters; two plain pointers
        // would be compared by address.
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                                [](const std::string& s) { return s.starts_with("font-"); }),
                  c.clip == std::string("bl") ? 0 : 30)
            << c.clip;
    }
    // A video, or nothing, in Simple mode with no tool open: no panel.
    b.advanced_mode = false;
    for (auto sel : {std::vector<const char*>{"v"}, std::vector<const char*>{}}) {
        b.clear_selection();
        // The comma keeps both statements in the loop body: the set of selected clips and the
        // single selected id have to agree. With the empty list neither is touched after the
        // clearing above.
        for (const char* id : sel) b.selected_clips.insert(id), b.selected_clip = id;
        EXPECT_TRUE(ids().empty());
    }
}

TEST_F(TextPanel, TheClipTextFieldAsksForWordsAndReloadsWithAllOfThemSelected) {
    select(b, {"t"});
    with_panel([](const ui::Box*) {});
    ASSERT_TRUE(b.text->text_edit);
    // A copy of the field's handle, kept so that the later render can be shown to reuse this very
    // field and not make a new one.
    const auto field = b.text->text_edit->input;
    EXPECT_EQ(*field.read().model.placeholder, "Type something");

    // A change made elsewhere (an undo, say) reaches the field it is not typed in.
    b.project.clips.at("t").as<core::TextClip>()->text = "Changed";
    with_panel([](const ui::Box*) {});
    ASSERT_EQ(b.text->text_edit->input.id(), field.id()) << "the same clip keeps its field";
    EXPECT_EQ(field.read().model.text(), "Changed");
    // "Changed" is 7 bytes long, so 0 to 7 is the whole text, and typing would replace it.
    EXPECT_EQ(field.read().model.selected_range, (ByteRange{0, 7}));
}

TEST_F(TextPanel, SelectedStatesOfPlacementAndSwatches) {
    select(b, {"t"});
    // A reference into the clip itself. It stays good while the style is replaced below, because
    // that assigns a different member.
    auto& y = b.project.clips.at("t").as<core::TextClip>()->transform.y;
    const ui::Color chosen = rgb(palette::accent);
    struct Case {
        double y;
        const char* chip;
        bool selected;
    };
    // The pair 0.205 and 0.215 brackets the edge of "top": the first still marks the chip and the
    // second no longer does. At 0.5 the middle chip is marked and the top one is not.
    for (const Case& c : {Case{0.205, "text-pos-top", true}, Case{0.215, "text-pos-top", false},
                          Case{0.5, "text-pos-middle", true}, Case{0.5, "text-pos-top", false}}) {
        y = c.y;
        with_panel([&](const ui::Box* p) {
            const ui::Box* chip = find_box(p, c.chip);
            ASSERT_TRUE(chip);
            EXPECT_EQ(chip->style.border_color == chosen, c.selected) << c.y << " " << c.chip;
        });
    }
    // Swatches show their choice with the lighter accent, unlike the placement and font chips, so
    // the two colours must not be swapped in these checks.
    const ui::Color ring = rgb(palette::accent_light);
    // A stored colour may be in either case while the chip's id is in lower case; both spellings
    // have to mark the same swatch.
    for (const char* stored : {"#FFD400", "#ffd400"}) {
        style("t") = core::Json::object({{"color", stored}});
        with_panel([&](const ui::Box* p) {
            EXPECT_EQ(find_box(p, "colour-ffd400")->style.border_color == ring, true) << stored;
            EXPECT_FALSE(find_box(p, "colour-ffffff")->style.border_color == ring) << stored;
        });
    }
    // An unknown font marks no font chip.
    style("t") = core::Json::object({{"font", "no-such-font"}});
    with_panel([&](const ui::Box* p) {
        for (const char* id : {"font-inter-black", "font-inter"})
            EXPECT_FALSE(find_box(p, id)->style.border_color == chosen) << id;
    });
    // Only the highlight kinds with a colour get a row.
    b.advanced_mode = true;
    // Replacing the whole object drops the font set before, so the highlight is the only colour in
    // the style and only its row may appear.
    style("t") = core::Json::object({{"highlight", "#ffd400"}});
    const auto shown = ids();
    EXPECT_TRUE(has(shown, "hl-ffd400"));
    EXPECT_FALSE(has(shown, "hlbox-ffd400"));
    EXPECT_FALSE(has(shown, "box-ffd400"));
}

// A window 900 px tall holds the Cinematic panel only in part: the thumb on the text tool's
// right edge says that more lies below, and follows the wheel down to "More".
TEST(TextToolScroll, ATallPanelShowsAThumbThatFollowsTheScroll) {
    test::Shown s({{"BREVEL_SCREEN", "editor"}}, {1440, 900});
    Brevel& b = s.f.b();
    core::Project p = test::tool_project();
    add_media(p, "v", kMain, "vid", 0, 30);
    b.open_project(std::move(p));
    select(b, {"v"});
    // A video by itself brings up no panel in Simple mode; the open tool is what gives this one
    // its content.
    b.context_tool = ContextTool::Cinematic;
    s.redraw();
    s.redraw();
    ASSERT_TRUE(s.has("text-tool"));
    ASSERT_TRUE(s.has("tool-more"));
    const ui::Rect frame = s.at("text-tool");
    // Guards the rest of the test: if the whole panel fitted the frame, there would be nothing to
    // scroll and the checks on the thumb would prove nothing.
    ASSERT_GT(s.at("tool-more").y + s.at("tool-more").h, frame.y + frame.h) << "below the fold";
    ASSERT_TRUE(s.has("text-tool-scrollbar-thumb"));
    const ui::Rect top = s.at("text-tool-scrollbar-thumb");
    // The thumb is 6 px wide and ends 2 px inside the frame, so it covers the strip from 8 to 2 px
    // off the right edge. Unscrolled, it starts level with the frame's top.
    EXPECT_NEAR(top.x + top.w, frame.x + frame.w - 2, 0.5);
    EXPECT_EQ(top.w, 6);
    EXPECT_NEAR(top.y, frame.y, 0.5);
    EXPECT_LT(top.h, frame.h);
    EXPECT_GE(top.h, 28);

    s.reveal_in_text_tool("tool-more");
    s.redraw();
    const ui::Rect more = s.at("tool-more");
    // The half pixel allows for rounding in the layout. The button now ends inside the frame, and
    // the thumb has moved down without leaving it.
    EXPECT_LE(more.y + more.h, frame.y + frame.h + 0.5);
    const ui::Rect moved = s.at("text-tool-scrollbar-thumb");
    EXPECT_GT(moved.y, top.y);
    EXPECT_LE(moved.y + moved.h, frame.y + frame.h + 0.5);

    // A panel that fits has nothing to scroll and no thumb.
    b.context_tool = ContextTool::Volume;
    s.redraw();
    s.redraw();
    ASSERT_TRUE(s.has("text-tool"));
    EXPECT_FALSE(s.has("text-tool-scrollbar-thumb"));
}

}  // namespace
}  // namespace tavelin::app
