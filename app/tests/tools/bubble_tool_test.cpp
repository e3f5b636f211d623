// The camera bubble commands and the Camera bubble and Cursor panels: the zoom and pan limits,
// what each command keeps, the chips each panel shows and what their clicks store.
#include <gtest/gtest.h>

#include <functional>

#include "brevel/shown_window.h"
#include "panel_ids.h"
#include "tavelin/core/motion/bubble.h"
#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/core/project/project.h"
#include "tavelin/media/cursor_track_file.h"
#include "tools/bubble_tool.h"
#include "tools/cursor_reads.h"
#include "tools/tool_panel.h"
#include "tools_fixture.h"

namespace tavelin::app::test {
namespace {

using Bubble = core::Bubble;
constexpr ContextTool kBubble = ContextTool::Bubble;
constexpr ContextTool kCursor = ContextTool::Cursor;

// Each case is zoom, step and expected result. 2.98 + 0.1 is 3.08 and is held at 3.0; 1.2 - 0.3 is
// 0.9 and is held at 1.0. A step of 0.0 still turns 1.23 into 1.25, so the result itself is
// snapped to the grid, not just the step.
TEST(BubbleZoom, StaysOnItsGridWithinOneToThree) {
    struct Case {
        double zoom, step, after;
    };
    for (const Case& c : {Case{1.0, 0.1, 1.1}, Case{2.98, 0.1, 3.0}, Case{1.0, -0.1, 1.0},
                          Case{1.23, 0.0, 1.25}, Case{1.2, -0.3, 1.0}})
        EXPECT_NEAR(bubble_zoom_after(c.zoom, c.step), c.after, 1e-9) << c.zoom << " " << c.step;
    // The text carries one decimal, so a zoom that lies between tenths is rounded: 1.35 reads 1.4.
    EXPECT_EQ(bubble_zoom_text(1.35), "1.4\u00d7");
    EXPECT_EQ(bubble_zoom_text(1.0), "1.0\u00d7");
}

// The step is subtracted on both axes. From 0.95 a step of -0.1 gives 1.05, held at 1.0, while
// +0.1 gives 0.85; a vertical step of 0.1 from 0.0 gives -0.1.
TEST(BubblePan, MovesAgainstTheStepWithinMinusOneToOne) {
    const auto a = bubble_pan_after({0.95, 0.0}, -0.1, 0.0);
    EXPECT_NEAR(a[0], 1.0, 1e-9);
    EXPECT_NEAR(a[1], 0.0, 1e-9);
    const auto b = bubble_pan_after({0.95, 0.0}, 0.1, 0.1);
    EXPECT_NEAR(b[0], 0.85, 1e-9);
    EXPECT_NEAR(b[1], -0.1, 1e-9);
}

// A project with one clip of each sort the commands must tell apart: "cam" holds a bubble with its
// own place, "plain" is media without a bubble and "t" is text. "cam" starts selected.
struct Bubbles {
    ViewFixture f;
    // A reference into f, so f has to stay declared before it.
    Brevel& b = f.b();
    Bubbles() {
        b.project = tool_project();
        add_media(b.project, "cam", kMain, "vid", 0, 4);
        Bubble bubble;
        bubble.at = std::array<double, 2>{0.3, 0.3};
        // Written straight into the clip rather than through a command, so the undo stack starts
        // empty and the tests can count steps from zero.
        core::write_bubble(bubble, b.project.clips.at("cam"));
        add_media(b.project, "plain", kMain, "vid", 4, 4);
        add_text(b.project, "t", 0, 2);
        select(b, {"cam"});
    }
    // Reads the stored bubble afresh on each call. The result is dereferenced unchecked, so "cam"
    // must still hold one.
    Bubble bubble() { return *core::read_bubble(b.project.clips.at("cam")); }
    // Renders the panel anew from the present state and returns its ids, or an empty set when the
    // tool gives no panel for the selection.
    PanelIds panel(ContextTool tool) {
        PanelIds ids;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            if (auto p = render_tool_panel(v, tool, cx)) ids = ids_of(*p);
        });
        return ids;
    }
};

// The commands run in a row on the same bubble, so a later check also shows that an earlier value
// survived. Zoom goes from 1.0 to 1.5, and the pan arguments (0.25, -0.25) are stored with their
// signs turned round.
TEST(BubbleCommands, EachChangesOnlyItsPart) {
    Bubbles s;
    zoom_bubble_picture(s.b, 0.5);
    set_bubble_pan(s.b, 0.25, -0.25);
    set_bubble_size(s.b, Bubble::Size::L);
    set_bubble_shape(s.b, Bubble::Shape::Rounded);
    Bubble b = s.bubble();
    EXPECT_DOUBLE_EQ(b.zoom, 1.5);
    EXPECT_EQ(b.pan, (std::array<double, 2>{-0.25, 0.25}));
    ASSERT_TRUE(b.at) << "size and shape keep the bubble's own place";
    reset_bubble_framing(s.b);
    b = s.bubble();
    EXPECT_DOUBLE_EQ(b.zoom, 1.0);
    EXPECT_EQ(b.pan, (std::array<double, 2>{0.0, 0.0}));
    EXPECT_EQ(b.size, Bubble::Size::L);
    EXPECT_EQ(b.shape, Bubble::Shape::Rounded);
    EXPECT_TRUE(b.at);
    // Choosing a corner is what gives up the free place: `at` is emptied, where size, shape and
    // the framing reset left it alone.
    set_bubble_corner(s.b, Bubble::Corner::TopLeft);
    EXPECT_FALSE(s.bubble().at);
    EXPECT_EQ(s.bubble().corner, Bubble::Corner::TopLeft);
    // Zoom, pan, size, shape, reset and corner make six commands, one undo step apiece.
    EXPECT_EQ(s.b.undo_stack.size(), 6u);
}

// Neither media without a bubble nor a text clip gets one from these commands, and no empty undo
// step is left behind. A new fixture for each id keeps the two checks apart.
TEST(BubbleCommands, WithoutABubbleDoNothing) {
    for (const char* id : {"plain", "t"}) {
        Bubbles s;
        select(s.b, {id});
        zoom_bubble_picture(s.b, 0.1);
        set_bubble_corner(s.b, Bubble::Corner::TopLeft);
        reset_bubble_framing(s.b);
        EXPECT_TRUE(s.b.undo_stack.empty()) << id;
    }
}

// The lock does not hold back the bubble commands, though a direct core::apply_bubble on the same
// clip is refused. A change to either path has to keep that difference.
TEST(BubbleCommands, ChangeABubbleOnALockedTrackAllTheSame) {
    Bubbles s;
    s.b.project.clips.at("cam").set_track_id(kLocked);
    zoom_bubble_picture(s.b, 0.5);
    set_bubble_corner(s.b, Bubble::Corner::TopLeft);
    EXPECT_DOUBLE_EQ(s.bubble().zoom, 1.5);
    EXPECT_EQ(s.bubble().corner, Bubble::Corner::TopLeft);
    EXPECT_EQ(s.b.undo_stack.size(), 2u);
    // The clip is placed by its bubble too, not only the key written.
    const auto& cam = *s.b.project.clips.at("cam").as<core::MediaClip>();
    EXPECT_GT(cam.crop.left, 0.0);
    EXPECT_LT(cam.transform.x, 0.5);
    // Other writers keep the lock.
    Bubble other = s.bubble();
    // The stored zoom is 1.5 by now, so 2.0 is a real change and the refusal cannot come from an
    // unchanged bubble.
    other.zoom = 2.0;
    EXPECT_FALSE(core::apply_bubble(s.b.project, "cam", other));
}

TEST(BubblePanel, ShowsItsChipsWithTheChosenOnes) {
    Bubbles s;
    const auto ids = s.panel(kBubble);
    EXPECT_EQ(ids.chosen, (std::vector<std::string>{"bubble-shape-circle", "bubble-size-M"}))
        << "a bubble with a place of its own has no corner chosen";
    EXPECT_EQ(ids.starting("bubble-corner-").size(), 4u);
    EXPECT_TRUE(ids.has("bubble-frame-reset"));
    // With the shape off, the size, corner and framing chips go away and the three shape chips
    // remain, so a bubble can still be turned back on. The whole list is compared, order included.
    set_bubble_shape(s.b, Bubble::Shape::Off);
    EXPECT_EQ(s.panel(kBubble).starting("bubble-"),
              (std::vector<std::string>{"bubble-shape-circle", "bubble-shape-rounded",
                                        "bubble-shape-off"}));
}

// The panel's children in order: "|" for a 1 × 24 px divider, "-" for a line across it,
// and each caption's words.
std::string panel_outline(const ui::Box& panel) {
    std::string out;
    // A std::function and not a plain lambda, because the walk calls itself by name.
    std::function<void(const ui::Element&)> walk = [&](const ui::Element& e) {
        if (const auto* t = dynamic_cast<const ui::TextElement*>(&e)) out += t->content() + " ";
        if (e.style.w == ui::px(1) && e.style.h == ui::px(24)) out += "| ";
        if (e.style.h == ui::px(1) && e.style.w == ui::full()) out += "- ";
        if (const auto* box = dynamic_cast<const ui::Box*>(&e))
            for (const auto& kid : box->kids()) {
                // A box with an element id, such as a chip, is not entered, so its label stays out
                // of the outline. Boxes without an id are walked through, and the captions and
                // dividers inside them are found.
                const auto* inner = dynamic_cast<const ui::Box*>(kid.get());
                if (!inner || !inner->element_id()) walk(*kid.get());
            }
    };
    walk(panel);
    return out;
}

TEST(BubblePanel, ItsGroupsAreDividedByTheEffectsPanelDivider) {
    Bubbles s;
    std::string outline;
    s.f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
        if (auto p = render_tool_panel(v, kBubble, cx)) outline = panel_outline(*p);
    });
    // A search, not a full comparison, so other words may stand before "Shape" or after "Picture",
    // but nothing may come between the four groups except the upright dividers.
    EXPECT_NE(outline.find("Shape | Size | Corner | Picture "), std::string::npos) << outline;
    EXPECT_EQ(outline.find("- "), std::string::npos) << outline;
}

TEST(BubblePanelShown, ChipsAreOneStepEachAndTheirLimitsNone) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = tool_project();
    add_media(b.project, "cam", kMain, "vid", 0, 4);
    // On an unlocked track the same core call succeeds. It bypasses the commands, so the undo
    // counts below come from clicks alone.
    ASSERT_TRUE(core::apply_bubble(b.project, "cam", Bubble{}));
    b.select_clip("cam");
    b.select_tool(kBubble);
    // The project, selection and tool were changed directly, so the window is drawn again before a
    // click looks for a chip.
    s.redraw();
    s.click("bubble-zoom-out");
    EXPECT_TRUE(b.undo_stack.empty()) << "already at 1";
    // Four clicks to the right bring the pan to -1, since the pan runs against the step, and leave
    // four undo steps. The fifth would change nothing and adds no step.
    for (int i = 0; i < 4; ++i) s.click("bubble-pan-right");
    EXPECT_DOUBLE_EQ(core::read_bubble(b.project.clips.at("cam"))->pan[0], -1.0);
    EXPECT_EQ(b.undo_stack.size(), 4u);
    s.click("bubble-pan-right");
    EXPECT_EQ(b.undo_stack.size(), 4u) << "at its limit";
    // Going from 1 to 3 in twenty clicks takes at least 0.1 a click; any clicks left over at the
    // limit do no harm.
    for (int i = 0; i < 20; ++i) s.click("bubble-zoom-in");
    EXPECT_DOUBLE_EQ(core::read_bubble(b.project.clips.at("cam"))->zoom, 3.0);
    s.click("bubble-corner-topleft");
    EXPECT_EQ(core::read_bubble(b.project.clips.at("cam"))->corner, Bubble::Corner::TopLeft);
}

// A recording with a readable pointer track.
struct Cursor {
    // Declared first and so destroyed last: the folder with the track file outlives the view that
    // reads from it.
    tavelin::test::TempDir dir;
    ViewFixture f;
    Brevel& b = f.b();
    Cursor() {
        core::CursorTrack track;
        track.samples = {{0.0, 0.1, 0.1}, {1.0, 0.5, 0.5}};
        EXPECT_TRUE(media::write_cursor_track_file(dir.path() / "Screen.mp4", track));
        b.project = tool_project();
        add_asset(b.project, "rec", core::AssetKind::Video, false);
        // The asset names its track file by a path derived from the same "Screen.mp4" the file was
        // written for. The two must agree, or reading the tracks finds nothing. The video itself
        // is not created.
        b.project.assets.at("rec").extra.put(
            "cursorTrack",
            core::Json(media::cursor_track_path(dir.path() / "Screen.mp4").string()));
        add_media(b.project, "r", kMain, "rec", 0, 4);
        // A second clip of the same recording, so it has a pointer track too and could take the
        // effects if a command reached beyond the primary clip.
        add_media(b.project, "r2", kMain, "rec", 4, 4);
        select(b, {"r"});
        EXPECT_TRUE(read_cursor_tracks(f));
    }
    PanelIds panel() {
        PanelIds ids;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            if (auto p = render_tool_panel(v, kCursor, cx)) ids = ids_of(*p);
        });
        return ids;
    }
    // Empty when the clip stores no cursor effects, which is how the tests tell "all off" from an
    // effect set to its default.
    std::optional<core::CursorFx> fx(const char* id = "r") {
        return core::read_cursor_fx(b.project.clips.at(id));
    }
};

// The toggle offers "on" while no effects are stored and "off" once there are some. Hide when
// still does not count as an effect by itself, so it is dropped until a click effect goes with it.
TEST(CursorPanel, OffersTheAllToggleByWhatIsOn) {
    Cursor s;
    auto ids = s.panel();
    EXPECT_EQ(ids.chosen, (std::vector<std::string>{"cursor-size-normal", "cursor-click-none"}));
    EXPECT_TRUE(ids.has("cursor-on"));
    toggle_cursor_hide_still(s.b);
    EXPECT_FALSE(s.fx()) << "hide when still alone is not kept";
    set_cursor_click(s.b, core::ClickFx::Spotlight);
    toggle_cursor_hide_still(s.b);
    ids = s.panel();
    EXPECT_TRUE(ids.has("cursor-off"));
    toggle_cursor_effects(s.b);
    EXPECT_FALSE(s.fx()) << "all off takes the key away";
    // Turning everything on again starts from fixed defaults, smooth with a ripple; the spotlight
    // chosen earlier is not brought back.
    toggle_cursor_effects(s.b);
    EXPECT_EQ(*s.fx(), (core::CursorFx{true, core::CursorSize::Normal, core::ClickFx::Ripple, false,
                                       false}));
}

// Toggling smooth twice leaves two undo steps but no stored effects. With both clips selected, the
// ripple then lands on "r", the first one selected, and not on "r2".
TEST(CursorPanel, OnlyThePrimaryChangesAndTheNoteFollowsThePointer) {
    Cursor s;
    select(s.b, {"r", "r2"});
    toggle_smooth_cursor(s.b);
    toggle_smooth_cursor(s.b);
    EXPECT_EQ(s.b.undo_stack.size(), 2u);
    EXPECT_FALSE(s.fx());
    set_cursor_click(s.b, core::ClickFx::Ripple);
    EXPECT_TRUE(s.fx());
    EXPECT_FALSE(s.fx("r2"));
    EXPECT_EQ(cursor_note(true, false),
              "This recording was made without the pointer, so the cursor only shows while "
              "Smooth cursor is on.");
    EXPECT_EQ(cursor_note(false, true),
              "This recording has its own pointer too; the smooth one is drawn over it.");
    EXPECT_EQ(cursor_note(false, false), "");
}

// Both clips share one fixture, so the empty undo stack is checked across the two rounds.
TEST(CursorPanel, ClipsWithoutAPointerTrackHaveNoControls) {
    Cursor s;
    add_media(s.b.project, "v", kMain, "vid", 8, 4);
    add_text(s.b.project, "t", 0, 2);
    for (const char* id : {"v", "t"}) {
        select(s.b, {id});
        EXPECT_TRUE(s.panel().starting("cursor-").empty()) << id;
        toggle_cursor_effects(s.b);
        EXPECT_TRUE(s.b.undo_stack.empty()) << id;
    }
}

TEST(CursorPanelShown, ChipsRunTheCursorCommands) {
    tavelin::test::TempDir dir;
    core::CursorTrack track;
    track.samples = {{0.0, 0.1, 0.1}, {1.0, 0.5, 0.5}};
    ASSERT_TRUE(media::write_cursor_track_file(dir.path() / "Screen.mp4", track));
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = tool_project();
    add_asset(b.project, "rec", core::AssetKind::Video, false);
    b.project.assets.at("rec").extra.put(
        "cursorTrack", core::Json(media::cursor_track_path(dir.path() / "Screen.mp4").string()));
    add_media(b.project, "r", kMain, "rec", 0, 4);
    b.select_clip("r");
    ASSERT_TRUE(read_cursor_tracks(s.f));
    b.select_tool(kCursor);
    s.redraw();
    s.click("cursor-on");
    s.click("cursor-size-huge");
    s.click("cursor-highlight");
    auto fx = core::read_cursor_fx(b.project.clips.at("r"));
    ASSERT_TRUE(fx);
    EXPECT_TRUE(fx->smooth);
    EXPECT_EQ(fx->size, core::CursorSize::Huge);
    EXPECT_TRUE(fx->highlight);
    // Turning off removes the whole stored value, so the huge size and the highlight go with it.
    // With the three clicks before it, that makes four undo steps.
    s.click("cursor-off");
    EXPECT_FALSE(core::read_cursor_fx(b.project.clips.at("r")));
    EXPECT_EQ(b.undo_stack.size(), 4u);
}

}  // namespace
}  // namespace tavelin::app::test
