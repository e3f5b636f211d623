// The zoom section: slow zooms at the chosen strength, re-made when the strength changes,
// removed with the zooms on a spot, and the section's rows in a drawn window.
#include <gtest/gtest.h>

#include "brevel/shown_window.h"
#include "brevel/stage.h"
#include "brevel/timeline_tools.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tools/tool_panel.h"
#include "tools/tools_fixture.h"

namespace tavelin::app {
namespace {

using test::add_media;
using test::kMain;
using test::select;

// A missing or non-numeric value reads as 0, which equals none of the strengths tested here, so a
// clip without a zoom fails the comparison.
double zoom_of(const core::Clip& c) {
    const core::Json* z = c.extra().find("motionZoom");
    return z && z->is_number() ? z->get<double>() : 0.0;
}

// Three clips over the same ten seconds, one per case: a picture that may be zoomed, a sound that
// has nothing to zoom, and a picture on a locked track.
struct ZoomTool : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 10);
        add_media(b.project, "s", test::kAudio, "song", 0, 10);
        add_media(b.project, "l", test::kLocked, "vid", 0, 10);
    }
    core::Clip& clip(const char* id) { return b.project.clips.at(id); }
};

TEST_F(ZoomTool, TheStrengthIsKeptForTheNextSlowZoom) {
    // The strength lives in the stage, not in the project, which is why choosing one leaves no
    // undo step.
    EXPECT_DOUBLE_EQ(b.stage->slow_zoom_amount, 1.2);
    set_slow_zoom_amount(b, 1.4);  // nothing selected: only the choice
    EXPECT_DOUBLE_EQ(b.stage->slow_zoom_amount, 1.4);
    EXPECT_TRUE(b.undo_stack.empty());
    select(b, {"v", "s"});
    set_slow_zoom(b, true);
    EXPECT_EQ(core::in_preset_kind(clip("v")), core::MotionPreset::ZoomIn);
    EXPECT_DOUBLE_EQ(zoom_of(clip("v")), 1.4);
    EXPECT_EQ(core::in_preset_kind(clip("s")), core::MotionPreset::None) << "no zoom for sound";
    // One command is one step, however many clips are selected.
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST_F(ZoomTool, AnotherStrengthRemakesOnlySlowZooms) {
    select(b, {"v"});
    set_slow_zoom(b, false);
    ASSERT_EQ(b.undo_stack.size(), 1u);
    // The new strength is written into the existing zoom and its direction stays: the clip still
    // zooms out, now at 1.1 instead of 1.2. This is an edit of the clip, hence the second undo
    // step.
    set_slow_zoom_amount(b, 1.1);
    EXPECT_EQ(core::in_preset_kind(clip("v")), core::MotionPreset::ZoomOut);
    EXPECT_DOUBLE_EQ(zoom_of(clip("v")), 1.1);
    EXPECT_EQ(b.undo_stack.size(), 2u);

    // Changes the clip directly, not through a command, so the undo count stays at 2 and the
    // comparison below sees only what the strength change does.
    core::refresh_motion_preset(clip("v"), core::MotionPreset::PanLeft);
    const core::Project before = b.project;
    set_slow_zoom_amount(b, 1.4);
    EXPECT_EQ(b.project, before) << "a pan is no slow zoom";
    EXPECT_EQ(b.undo_stack.size(), 2u);
}

TEST_F(ZoomTool, RemoveTakesZoomsOffAndKeepsAPan) {
    select(b, {"v"});
    core::refresh_motion_preset(clip("v"), core::MotionPreset::PanLeft);
    auto& zooms = clip("v").as<core::MediaClip>()->focus_zooms.emplace();
    // Two zooms over the same 1 to 3 s, so that taking off just one of them would show.
    for (const char* id : {"z1", "z2"}) {
        core::FocusZoom z;
        z.id = id;
        z.start = 1;
        z.end = 3;
        z.w = z.h = 0.5;
        z.zoom_in = z.zoom_out = 0.5;
        zooms.push_back(z);
    }
    remove_clip_zoom(b);
    const auto* m = clip("v").as<core::MediaClip>();
    // Either form of "no zooms" will do: the list gone or the list empty.
    EXPECT_TRUE(!m->focus_zooms || m->focus_zooms->empty());
    EXPECT_EQ(core::in_preset_kind(clip("v")), core::MotionPreset::PanLeft);
    // Both zooms go in a single undo step.
    EXPECT_EQ(b.undo_stack.size(), 1u);
    remove_clip_zoom(b);
    EXPECT_EQ(b.undo_stack.size(), 1u) << "nothing left to remove";

    // The pan is now replaced by a slow zoom, which removal does take off, together with its
    // "motionPreset" key, so no "none" value stays behind.
    core::set_motion_zoom(clip("v"), true, 1.2);
    remove_clip_zoom(b);
    EXPECT_EQ(core::in_preset_kind(clip("v")), core::MotionPreset::None);
    EXPECT_FALSE(clip("v").extra().find("motionPreset"));
}

TEST_F(ZoomTool, ALockedClipIsReported) {
    select(b, {"v", "l"});
    // The locked clip is skipped without stopping the command: the other one still gets its zoom,
    // and the notice goes to pending_status.
    set_slow_zoom(b, true);
    EXPECT_EQ(core::in_preset_kind(clip("v")), core::MotionPreset::ZoomIn);
    EXPECT_EQ(core::in_preset_kind(clip("l")), core::MotionPreset::None);
    EXPECT_EQ(b.pending_status, std::string(kLockedTrackNotice));
}

TEST(ZoomPanel, RowsAndClicksInADrawnWindow) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = test::tool_project();
    add_media(b.project, "v", kMain, "vid", 0, 10);
    select(b, {"v"});
    b.select_tool(ContextTool::Zoom);
    // The project and tool were set directly, so the window has to be drawn again before its rows
    // can be found or clicked.
    s.redraw();
    for (const char* id : {"zoom-slow-in", "zoom-slow-out", "zoom-spot", "zoom-strength-gentle",
                           "zoom-strength-normal", "zoom-strength-strong", "zoom-remove"})
        EXPECT_TRUE(s.has(id)) << id;
    // Strength first: the slow zoom takes the amount chosen at the moment of its click, here 1.4.
    s.click("zoom-strength-strong");
    EXPECT_DOUBLE_EQ(b.stage->slow_zoom_amount, 1.4);
    s.click("zoom-slow-in");
    EXPECT_DOUBLE_EQ(zoom_of(b.project.clips.at("v")), 1.4);
    b.playhead = 2;
    s.click("zoom-spot");
    // The click only puts the stage into the mode for a new zoom's box.
    EXPECT_EQ(b.stage->zoom_box_mode, ZoomBoxMode::NewZoom);
    s.click("zoom-remove");
    EXPECT_EQ(core::in_preset_kind(b.project.clips.at("v")), core::MotionPreset::None);
}

}  // namespace
}  // namespace tavelin::app
