/*
 * Renders tool panels from a small project and checks them by the element ids they contain,
 * without comparing whole pictures. Most panel tests change the project or the view's flags
 * directly, render again and look at the new list of ids, so no state carries over from an earlier
 * render except what the view itself holds. One test goes through a window with real clicks and
 * follows the edits into the clip and the undo stack. The rest check lookup tables and small
 * building blocks, the divider by its measured bounds and a pixel.
 */
#include "tools/tool_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "brevel/brevel_fixture.h"
#include "brevel/clip_records.h"
#include "brevel/shown_window.h"
#include "inspector/grading_state.h"
#include "qa/state_values.h"
#include "tavelin/media/cursor_track_file.h"
#include "text/state.h"
#include "tools/cursor_reads.h"
#include "tools/state.h"
#include "tools_fixture.h"
#include "ui/harness.h"

namespace tavelin::app {
namespace {

using test::add_media;
using test::kMain;
using test::select;

// The element itself comes first and its children after it, which is why the panel's own id leads
// the list. Null or anything that is not a box ends that branch, since the cast then gives null.
void collect_ids(const ui::Element* e, std::vector<std::string>& out) {
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return;
    if (box->element_id()) out.push_back(box->element_id()->text());
    for (const auto& kid : box->kids()) collect_ids(kid.get(), out);
}

// The ids in the panel of the tool for the selection, in order; empty without a panel.
std::vector<std::string> panel_ids(test::ViewFixture& f, ContextTool tool) {
    // The ids are copied out as strings because the panel is gone once the callback returns.
    std::vector<std::string> ids;
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        if (auto panel = render_tool_panel(b, tool, cx)) collect_ids(&*panel, ids);
    });
    return ids;
}

// Counts only chips that stand for a transition kind. The panel's other ids share the
// "transition-" prefix, such as transition-all or transition-len-1, so matching the prefix would
// count too many.
std::size_t count_kinds(const std::vector<std::string>& ids) {
    std::set<std::string> kinds;
    // The 28 has to grow with the kinds: a chip for a later kind would not be in the set and would
    // go uncounted.
    for (std::uint8_t k = 0; k < 28; ++k) kinds.insert(transition_chip_id(k));
    return std::count_if(ids.begin(), ids.end(),
                         [&](const auto& id) { return kinds.contains(id); });
}

bool has(const std::vector<std::string>& ids, const char* id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The two clips touch at second 4 and the later one is selected, so it has a neighbour to make a
// transition from.
struct Panel : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 4);
        add_media(b.project, "w", kMain, "vid", 4, 4);
        select(b, {"w"});
    }
    // Looks the clip up anew on each call; an unknown id throws rather than adding a clip.
    core::MediaClip& m(const std::string& id) {
        return *b.project.clips.at(id).as<core::MediaClip>();
    }
};

TEST_F(Panel, TransitionKindsCompactMoreAndAdvanced) {
    auto ids = panel_ids(f, ContextTool::Transition);
    EXPECT_EQ(ids.front(), "tool-panel");
    EXPECT_EQ(count_kinds(ids), 12u);
    EXPECT_TRUE(has(ids, "tool-more"));
    EXPECT_FALSE(has(ids, "transition-doors"));
    // Without a transition: the kinds, the toggle and the fade to black only.
    EXPECT_FALSE(has(ids, "transition-left"));
    EXPECT_FALSE(has(ids, "transition-len-0.5"));
    EXPECT_FALSE(has(ids, "transition-all"));
    EXPECT_TRUE(has(ids, "transition-fade-out"));

    b.tools->tool_panel_more = true;
    EXPECT_EQ(count_kinds(panel_ids(f, ContextTool::Transition)), 28u);
    // Switched off first, so that the 28 kinds below are due to advanced mode alone.
    b.tools->tool_panel_more = false;
    b.advanced_mode = true;
    ids = panel_ids(f, ContextTool::Transition);
    EXPECT_EQ(count_kinds(ids), 28u);
    EXPECT_FALSE(has(ids, "tool-more"));
    b.advanced_mode = false;

    // Doors is not among the twelve compact kinds, so its chip is added to them: 12 + 1 = 13. The
    // length of 1 second is one of the offered lengths.
    m("w").transition_in = core::transition_in_to_json({core::TransitionKind::Doors, 1, {}});
    ids = panel_ids(f, ContextTool::Transition);
    EXPECT_EQ(count_kinds(ids), 13u) << "the current kind shows as well";
    EXPECT_FALSE(has(ids, "transition-left")) << "doors move no way";
    EXPECT_TRUE(has(ids, "transition-len-1"));
    EXPECT_TRUE(has(ids, "transition-len-0.25"));
    EXPECT_TRUE(has(ids, "transition-all"));

    // Slide has a direction, so the four direction chips appear, which they did not for doors.
    m("w").transition_in = core::transition_in_to_json({core::TransitionKind::Slide, 0.5, {}});
    ids = panel_ids(f, ContextTool::Transition);
    for (const char* id : {"transition-left", "transition-right", "transition-up",
                           "transition-down", "transition-len-1.5", "transition-len-2"})
        EXPECT_TRUE(has(ids, id)) << id;
}

TEST_F(Panel, AnimateRowsAndTheZoomToolForRecordingsWithClicks) {
    auto ids = panel_ids(f, ContextTool::Animate);
    const std::vector<std::string> compact_in = {"animate-none",          "animate-zoom-in",
                                                 "animate-zoom-out",      "animate-pop-in",
                                                 "animate-slide-in-left", "animate-bounce"};
    std::vector<std::string> in;
    // Ids for the way out begin with "animate-" too, so they must be left out to get the row for
    // the way in alone.
    for (const auto& id : ids)
        if (id.starts_with("animate-") && !id.starts_with("animate-out-")) in.push_back(id);
    // Compares the whole row, so a chip that is added, lost or moved fails the test.
    EXPECT_EQ(in, compact_in);
    EXPECT_TRUE(has(ids, "animate-out-fade-out"));
    EXPECT_TRUE(has(ids, "tool-more"));
    EXPECT_FALSE(has(ids, "zoom-here")) << "a camera clip without clicks";

    tavelin::test::TempDir dir;
    core::CursorTrack track;
    // One click is what matters for the zoom tool. The clip is the same one that was refused it
    // above, so only the track can make the difference.
    track.samples = {{0.0, 0.1, 0.1}, {1.0, 0.5, 0.5}};
    track.clicks = {core::Click{0.5, 0.3, 0.3}};
    track.clicks_captured = true;
    // Only the cursor file is written; Screen.mp4 itself does not exist and serves to form the
    // file's name.
    ASSERT_TRUE(media::write_cursor_track_file(dir.path() / "Screen.mp4", track));
    // The asset names its cursor file in its extra data, and that path has to match the one
    // written above.
    b.project.assets.at("vid").extra.put(
        "cursorTrack", core::Json(media::cursor_track_path(dir.path() / "Screen.mp4").string()));
    // The tracks have to be read before the panel is rendered; a failure here ends the test
    // instead of showing up as a missing chip.
    ASSERT_TRUE(test::read_cursor_tracks(f));
    EXPECT_TRUE(has(panel_ids(f, ContextTool::Animate), "zoom-here"));

    b.tools->tool_panel_more = true;
    ids = panel_ids(f, ContextTool::Animate);
    EXPECT_TRUE(has(ids, "animate-float"));
    EXPECT_TRUE(has(ids, "animate-out-grow-out"));
}

TEST_F(Panel, NoPanelWithoutAToolClipAndOtherToolsShowTheirTitle) {
    add_media(b.project, "s", test::kAudio, "song", 0, 4);
    select(b, {"s"});
    // The panel is there but offers no chips: its outer box is the only one with an id.
    EXPECT_EQ(panel_ids(f, ContextTool::Bubble), std::vector<std::string>{"tool-panel"});
    test::add_text(b.project, "t", 0, 2);
    select(b, {"t"});
    // An empty list means no panel at all, unlike the case above, where the panel's own id was
    // still present.
    EXPECT_TRUE(panel_ids(f, ContextTool::Transition).empty());
}

TEST_F(Panel, MoreTogglesFlipTheFlagTheirIdNames) {
    // Addresses are compared, not values: the flags are all bools that may be equal, so a mix-up
    // between them would not show otherwise.
    EXPECT_EQ(&more_flag_for(b, "tool-more"), &b.tools->tool_panel_more);
    EXPECT_EQ(&more_flag_for(b, "text-more"), &b.text->text_tool_more);
    EXPECT_EQ(&more_flag_for(b, "titles-more"), &b.text->titles_more_shown);
    // The inspector's filter row folds on its own.
    EXPECT_EQ(&more_flag_for(b, "insp-filter-more"), &grading_state(b).more_filters);
}

// The automation port names the open tool by its number: each tool keeps its own.
TEST(ToolPanel, EachToolItsPortNameAndTitle) {
    // An empty port means that the number has no name, which is so for None alone.
    struct Case {
        ContextTool tool;
        std::optional<std::string_view> port;
        const char* title;
    };
    using enum ContextTool;
    // The port name and the title are separate and can differ: Framing is titled "Fit & Fill",
    // Look "Filters", and Effects goes by "Effect" on the port. Changing a title must leave the
    // port name as it is.
    const Case cases[] = {
        {Speed, "Speed", "Speed"},
        {Volume, "Volume", "Volume"},
        {Framing, "Framing", "Fit & Fill"},
        {Look, "Look", "Filters"},
        {Transition, "Transition", "Transition"},
        {Beats, "Beats", "Beats"},
        {Animate, "Animate", "Animate"},
        {Zoom, "Zoom", "Zoom"},
        {Mask, "Mask", "Mask & blur"},
        {Cinematic, "Cinematic", "Cinematic"},
        {Bubble, "Bubble", "Camera bubble"},
        {Cursor, "Cursor", "Cursor"},
        {Crop, "Crop", "Crop"},
        {Effects, "Effect", "Effects"},
        {None, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(context_tool_name(std::uint8_t(c.tool)), c.port) << c.title;
        // Compares the characters, since two equal literals need not share an address.
        EXPECT_STREQ(tool_panel_title(c.tool), c.title);
    }
}

TEST(ToolTile, WithoutAPictureThePlainSquare) {
    // The null last argument is the missing picture. The tile must still have both its children,
    // with the square first, so that it keeps its shape.
    ui::Box tile = tool_tile("filter-none", "None", false, nullptr);
    ASSERT_EQ(tile.kids().size(), 2u);
    const auto* square = dynamic_cast<const ui::Box*>(tile.kids()[0].get());
    ASSERT_TRUE(square);
    EXPECT_TRUE(square->kids().empty());
    EXPECT_EQ(square->style.bg, ui::Background(ui::Color::rgb(0x252932)));
}

// The panel in the window: in the bar of a Simple-mode compact window, its chips one undo step
// each, and the render rule closing it with the selection.
TEST(ToolPanelShown, TransitionChipsInTheWindow) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = test::tool_project();
    add_media(b.project, "v", kMain, "vid", 0, 4);
    add_media(b.project, "w", kMain, "vid", 4, 4);
    // The project was replaced directly, behind the window's back, so a redraw has to come before
    // the first click or the buttons would not be there to hit.
    b.select_clip("w");
    s.redraw();
    // The transition tool is reached through the More button, so the order of these two clicks
    // matters.
    s.click("ctx-more");
    s.click("ctx-transition");
    ASSERT_TRUE(s.has("tool-panel"));
    EXPECT_FALSE(s.has("transition-doors"));
    s.click("transition-slide");
    auto* w = b.project.clips.at("w").as<core::MediaClip>();
    ASSERT_TRUE(w->transition_in);
    // A new transition gets half a second and no direction; the direction is written only once one
    // is chosen.
    EXPECT_EQ(w->transition_in->dump(), R"({"kind":"slide","duration":0.5})");
    EXPECT_EQ(b.undo_stack.size(), 1u);
    for (const char* id : {"transition-left", "transition-len-0.25", "transition-len-2"})
        EXPECT_TRUE(s.has(id)) << id;
    s.click("transition-up");
    s.click("transition-wipe");
    // Changing the kind keeps the length and the direction: the "up" chosen for the slide carries
    // over to the wipe.
    EXPECT_EQ(w->transition_in->dump(), R"({"kind":"wipe","duration":0.5,"direction":"up"})");
    s.click("transition-fade-out");
    // The fade to black is stored in the clip's extra data, apart from the transition, so both can
    // be set together.
    EXPECT_EQ(w->extra.find("fadeToBlack")->dump(), "0.5");
    // Slide, up, wipe and fade out make four steps, one for each click.
    EXPECT_EQ(b.undo_stack.size(), 4u);
    s.click("tool-more");
    EXPECT_TRUE(s.has("transition-doors"));
    // Closes the tool but keeps the clip selected, so the bar returns to that clip's tools.
    s.click("tools-done");
    EXPECT_EQ(b.context_tool, ContextTool::None);
    EXPECT_FALSE(s.has("tool-panel"));
    EXPECT_EQ(b.selected_clip, "w");
    EXPECT_FALSE(s.has("tools-done")) << "a video with no tool open gets the clip tools back";
}

// Between two groups in a row the divider takes 1 px and a quarter rem on each side, 24 px
// high, in the border colour.
TEST(EffectsPanelDivider, StandsBetweenGroupsOfARow) {
    // The boxes on either side are 10 px wide, which makes the space taken by the divider easy to
    // work out from the bounds.
    ui::test::Harness h([](ui::Window&, ui::Ctx<ui::test::TestView>&) {
        ui::Box row = ui::div();
        row.row().items(ui::Align::Start);
        row.child(ui::div().id("before").w(ui::px(10)).h(ui::px(10)));
        row.child(effects_panel_divider().id("line"));
        row.child(ui::div().id("after").w(ui::px(10)).h(ui::px(10)));
        return ui::AnyElement(std::move(row));
    });
    const QImage img = h.frame();
    // With a rem of 16 px a quarter is 4: 10 + 4 = 14 for the line, and 14 + 1 + 4 = 19 for the
    // box after it.
    EXPECT_EQ(h.bounds("line"), (ui::Rect{14, 0, 1, 24}));
    EXPECT_EQ(h.bounds("after").x, 19);
    // Sampled in the middle of the line, half of its 1 px width and half of its 24 px height, with
    // a tolerance of 1 in the colour.
    EXPECT_TRUE(ui::test::near_color(ui::test::pixel(img, 14.5f, 12), QColor(0x2A, 0x2E, 0x37), 1));
}

}  // namespace
}  // namespace tavelin::app
