/*
 * Checks the editor's small click and drag handlers at their limits: which click closes what,
 * which pixel still counts and which change is worth a frame. Handlers that only alter state are
 * called directly on the Brevel of a ViewFixture. Those that depend on what is drawn use a Shown
 * window: project and selection are set first, redraw() lays them out, and a click by name or
 * position follows. Calculations with sharp limits run from tables of cases. Where an edit is
 * involved, the undo stack's size tells whether a step was recorded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "brevel/bar_handlers.h"
#include "brevel/panel_bounds.h"
#include "brevel/stage.h"
#include "brevel/timeline_state.h"
#include "help/commands.h"
#include "help/state.h"
#include "shown_window.h"

namespace tavelin::app {
namespace {

TEST(ToolsDone, TheFirstClickClosesTheToolAndTheSecondDeselects) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    f.b().project = test::project_with_clips(2);
    f.b().select_clip("c100");
    f.b().context_tool = ContextTool::Framing;
    tools_done(f.b());
    EXPECT_EQ(f.b().context_tool, ContextTool::None);
    // Closing the tool leaves the selection alone, which is what gives the second click something
    // to do.
    EXPECT_EQ(f.b().selected_clip, "c100");
    tools_done(f.b());
    EXPECT_FALSE(f.b().selected_clip);
    // The selection is held in two places, and both have to be emptied.
    EXPECT_TRUE(f.b().selected_clips.empty());
}

TEST(MarkerFlags, ARightPressDeletesThatMarkerOnly) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    s.f.b().project = test::project_with_clips(10);
    for (auto [id, t] : {std::pair{"m1", 1.0}, std::pair{"m2", 3.0}, std::pair{"m3", 5.0}})
        s.f.b().project.markers.push_back(core::Marker{id, t, id, "", {}});
    s.redraw();
    // The number is a position counted from 0, not an id: "marker-1" is the flag of "m2".
    ASSERT_TRUE(s.has("marker-1"));
    const ui::Rect r = s.at("marker-1");
    const QPointF p(r.x + r.w / 2, r.y + r.h / 2);
    s.mouse(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    s.mouse(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    s.redraw();
    ASSERT_EQ(s.f.b().project.markers.size(), 2u);
    EXPECT_EQ(s.f.b().project.markers[0].id, "m1");
    EXPECT_EQ(s.f.b().project.markers[1].id, "m3");
    // Press and release together make one step, so a single undo brings the marker back.
    EXPECT_EQ(s.f.b().undo_stack.size(), 1u);
    EXPECT_FALSE(s.f.b().selected_clip) << "the clip under the ruler is not pressed";
}

// The fraction is the distance from the frame's corner divided by its size, with both edges
// included. For (300, 100) in a 200 by 100 frame at (100, 50) that is 200/200 = 1 and 50/100 =
// 0.5; at x = 301 it would pass 1, so there is none.
TEST(StageDrop, TheFrameEdgesCountAndOnePixelBesideDoesNot) {
    const ui::Point o{100, 50};
    struct Case {
        ui::Point p;
        std::optional<std::pair<float, float>> at;
    };
    for (const Case& c : {Case{{300, 100}, std::pair{1.0f, 0.5f}}, Case{{301, 100}, std::nullopt},
                          Case{{100, 50}, std::pair{0.0f, 0.0f}}, Case{{99, 50}, std::nullopt},
                          Case{{200, 150}, std::pair{0.5f, 1.0f}}, Case{{200, 151}, std::nullopt}})
        EXPECT_EQ(stage_drop_fraction(c.p, o, 200, 100), c.at) << c.p.x << "," << c.p.y;
    // The point lies right on the corner, yet a frame of no width has no fraction to give: it
    // would be 0/0.
    EXPECT_FALSE(stage_drop_fraction({100, 50}, o, 0, 100));
}

// The factor is first brought onto the grid of quarters and then moved one step: 1.6 becomes 1.5,
// so up gives 1.75 and down gives 1.25, not 1.5.
TEST(FocusZoomAmount, StepsAreQuarters) {
    EXPECT_DOUBLE_EQ(stepped_zoom_factor(1.6, 0.25), 1.75);
    EXPECT_DOUBLE_EQ(stepped_zoom_factor(1.6, -0.25), 1.25);
    EXPECT_DOUBLE_EQ(stepped_zoom_factor(2.0, 0.25), 2.25);
}

TEST(ZoomHere, ASecondClickTurnsTheBoxOffAndSoDoesAClickWhileReAiming) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    s.f.b().project = test::project_with_clips(10);
    s.f.b().select_clip("c100");
    s.f.b().playhead = 1.0;
    s.f.b().context_tool = ContextTool::Zoom;
    s.redraw();
    ASSERT_TRUE(s.has("zoom-here"));
    // A reference into the stage's state, so it shows what the clicks change and can also set a
    // mode directly.
    ZoomBoxMode& mode = s.f.b().stage->zoom_box_mode;
    s.click("zoom-here");
    EXPECT_EQ(mode, ZoomBoxMode::NewZoom);
    s.click("zoom-here");
    EXPECT_EQ(mode, ZoomBoxMode::Off);
    // Re-aiming is set by hand and drawn before the click. The button has to end it, not switch
    // over to NewZoom.
    mode = ZoomBoxMode::Redraw;
    s.redraw();
    s.click("zoom-here");
    EXPECT_EQ(mode, ZoomBoxMode::Off);
}

TEST(ZoomFollow, SetsTheSelectedZoomsFlagAndWithNoneSelectedChangesNothing) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    f.b().project = test::project_with_clips(2);
    core::FocusZoom z;
    z.id = "z1";
    z.start = 0.5;
    z.end = 1.5;
    z.w = z.h = 0.5;
    test::media(f.b().project, "c100").focus_zooms = std::vector<core::FocusZoom>{z};
    set_selected_zoom_follow(f.b(), true);
    EXPECT_TRUE(f.b().undo_stack.empty()) << "no zoom selected";
    f.b().select_clip("c100");
    // A zoom is selected by its clip's id together with its own, so selecting the clip alone is
    // not enough.
    f.b().timeline->selected_focus_zoom = std::pair<std::string, std::string>{"c100", "z1"};
    set_selected_zoom_follow(f.b(), true);
    EXPECT_TRUE(test::media(f.b().project, "c100").focus_zooms->front().follow);
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
    // The value passed is stored as given; the call is no toggle.
    set_selected_zoom_follow(f.b(), false);
    EXPECT_FALSE(test::media(f.b().project, "c100").focus_zooms->front().follow);
}

TEST(NamedBounds, TheSameBoundsAskForNoFrameAndMovedOnesForOne) {
    test::ViewFixture f;
    EXPECT_TRUE(store_tour_anchor(f.b(), "export", {10, 10, 80, 30}));
    EXPECT_FALSE(store_tour_anchor(f.b(), "export", {10, 10, 80, 30}));
    EXPECT_TRUE(store_tour_anchor(f.b(), "export", {11, 10, 80, 30}));
    // Bounds are kept by name, so a new name asks for a frame even with a rectangle that "export"
    // already has.
    EXPECT_TRUE(store_tour_anchor(f.b(), "tools", {11, 10, 80, 30}));
    EXPECT_EQ(f.b().help->tour_anchor_bounds.at("export").x, 11.0f);
}

// The limit itself is ignored: 100.5 and 99.5 leave 100 alone, while 100.75 is stored. NaN must be
// refused too, since every later difference from a stored NaN would be NaN and compare as false.
TEST(MeasuredPanelHeight, HalfAPixelOrLessIsIgnored) {
    struct Case {
        float measured;
        bool stored;
    };
    for (const Case& c : {Case{100.5f, false}, Case{99.5f, false}, Case{100.0f, false},
                          Case{100.75f, true}, Case{98.0f, true}, Case{std::nanf(""), false}}) {
        // Set anew for each case, so a stored height can't shift the limit for the next one.
        float height = 100.0f;
        EXPECT_EQ(store_measured_height(height, c.measured), c.stored) << c.measured;
        EXPECT_EQ(height, c.stored ? c.measured : 100.0f) << c.measured;
    }
}

}  // namespace
}  // namespace tavelin::app
