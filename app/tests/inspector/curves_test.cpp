// The curve box, 200 x 200 at the window's corner so a point (x, y) of curve space sits at
// (200 x, 200 (1 - y)): adding, grabbing, dragging and removing points, each press-to-release
// one undo step, and the channel chips in a drawn window.
#include <gtest/gtest.h>

#include <cmath>

#include "brevel/brevel_fixture.h"
#include "brevel/clip_records.h"
#include "brevel/look_commands.h"
#include "brevel/shown_window.h"
#include "brevel/stage_fixture.h"
#include "inspector/grading.h"
#include "inspector/state.h"

namespace tavelin::app::test {
namespace {

using Points = std::vector<core::CurvePoint>;

// Pointer positions go through window pixels, so points come back within float rounding.
bool same(const Points& got, const Points& want) {
    // The sizes are compared first, as the loop reads both lists by the same index.
    if (got.size() != want.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::abs(got[i][0] - want[i][0]) > 1e-5f || std::abs(got[i][1] - want[i][1]) > 1e-5f)
            return false;
    return true;
}

// Drives the curve commands without drawing anything. The box's bounds, which the commands need to
// turn a pointer position into a point, are therefore set by hand. The second clip, w, is a copy
// of v that starts at 10, for the test that changes the selection during a drag.
struct Box : ViewFixture {
    Box() {
        b().project = stage_project();
        core::MediaClip other = *b().project.clips.at("v").as<core::MediaClip>();
        other.id = "w";
        other.start = 10;
        b().project.clips.emplace("w", core::Clip(other));
        b().select_clip("v");
        grading_state(b()).curve_box_bounds = {0, 0, 200, 200};
    }
    // A clip without the record reads as four empty curves, so a test that must tell a missing
    // record from an empty one looks at the clip's extra values instead.
    core::Curves curves(const char* id = "v") {
        return read_clip_curves(b().project.clips.at(id)).value_or(core::Curves{});
    }
    // Writes past the commands, so it adds no undo step and the counts in the tests begin at zero.
    void give(const core::Curves& c) { set_clip_curves(b().project, "v", c); }
    // Pixels grow downwards and curve values upwards, hence 1 - y: the point (0.5, 0.7) is pressed
    // at pixel (100, 60).
    void press(float x, float y, int clicks = 1) {
        begin_curve_drag(b(), clicks, 200 * x, 200 * (1 - y));
    }
    void move(float x, float y) { drag_curve_point(b(), 200 * x, 200 * (1 - y)); }
    void release() { commit_curve_drag(b()); }
};

TEST(Curves, AClickOnTheLineAddsAPointAtOnceAndTheStepOnRelease) {
    Box t;
    t.press(0.5f, 0.7f);
    EXPECT_TRUE(same(t.curves().master, {{0.5f, 0.7f}}));
    // The point is already in the project while the button is down, but undo knows nothing of it
    // until the release.
    EXPECT_TRUE(t.b().undo_stack.empty());
    t.release();
    EXPECT_EQ(t.b().undo_stack.size(), 1u);
    // A second point sorts into place and the drag holds it, not the first.
    t.press(0.25f, 0.1f);
    t.move(0.3f, 0.05f);
    t.release();
    // The new point went in before the old one and took index 0. Had the drag kept an index from
    // before the sorting, the point at 0.5 would have moved instead.
    EXPECT_TRUE(same(t.curves().master, {{0.3f, 0.05f}, {0.5f, 0.7f}}));
    EXPECT_EQ(t.b().undo_stack.size(), 2u);
    t.b().undo();
    EXPECT_TRUE(same(t.curves().master, {{0.5f, 0.7f}}));
}

TEST(Curves, AClickNearAPointGrabsItAndWithoutAMoveLeavesNoStep) {
    Box t;
    t.give({Points{{0.5f, 0.7f}}, {}, {}, {}});
    // Within 0.05 across and 0.06 up: grabbed. Just past either: a new point.
    t.press(0.54f, 0.755f);
    // The press is 0.04 across and 0.055 up from the point, inside both limits. Grabbing does not
    // pull the point to the pointer, so a release without a move leaves it exactly where it was.
    t.release();
    EXPECT_EQ(t.curves().master, (Points{{0.5f, 0.7f}}));
    EXPECT_TRUE(t.b().undo_stack.empty());
    // 0.065 above the point is past the limit of 0.06, so a second point is added although its x
    // is the same.
    t.press(0.5f, 0.765f);
    t.release();
    EXPECT_EQ(t.curves().master.size(), 2u);
}

TEST(Curves, ADraggedPointStopsShortOfItsNeighboursAndTheEndsAreReachable) {
    Box t;
    t.give({{}, Points{{0.2f, 0.3f}, {0.5f, 0.5f}, {0.8f, 0.6f}}, {}, {}});
    grading_state(t.b()).curve_channel = 1;
    t.press(0.5f, 0.5f);
    // Sideways the point stops 0.01 before its neighbour, at 0.8 - 0.01 = 0.79, and on the way
    // back at 0.2 + 0.01 = 0.21. Upwards there is no neighbour to stop it, so it reaches 1. This
    // gap keeps the points in order of x.
    t.move(0.95f, 1.0f);
    EXPECT_NEAR(t.curves().red[1][0], 0.79f, 1e-5);
    EXPECT_FLOAT_EQ(t.curves().red[1][1], 1.0f);
    t.move(0.0f, 0.0f);
    EXPECT_NEAR(t.curves().red[1][0], 0.21f, 1e-5);
    t.release();
    // The first point reaches 0 and the last 1; past the box's edges the pointer is held on them.
    t.press(0.2f, 0.3f);
    drag_curve_point(t.b(), -500, 900);
    EXPECT_EQ(t.curves().red.front(), (core::CurvePoint{0, 0}));
    t.release();
    t.press(0.8f, 0.6f);
    drag_curve_point(t.b(), 700, -300);
    EXPECT_EQ(t.curves().red.back(), (core::CurvePoint{1, 1}));
    t.release();
    // The drags went to channel 1, red; the master curve must not have been touched.
    EXPECT_TRUE(t.curves().master.empty());
}

TEST(Curves, ADoubleClickRemovesAPointInOneStepAndTheLastBendTakesTheKey) {
    Box t;
    t.give({{}, {}, Points{{0.3f, 0.5f}, {0.6f, 0.8f}}, {}});
    grading_state(t.b()).curve_channel = 2;
    // Where there is no point a double-click does nothing.
    t.press(0.9f, 0.1f, 2);
    // A single click here would have added a point; the double-click must not.
    EXPECT_TRUE(t.b().undo_stack.empty());
    t.press(0.3f, 0.5f, 2);
    EXPECT_EQ(t.curves().green, (Points{{0.6f, 0.8f}}));
    // The removal is complete on the press: no drag is left open, and the step is recorded without
    // waiting for a release.
    EXPECT_FALSE(grading_state(t.b()).curve_drag);
    EXPECT_EQ(t.b().undo_stack.size(), 1u);
    // What is left lies on the diagonal: the curves change nothing and the key goes.
    t.give({{}, {}, Points{{0.3f, 0.5f}, {0.6f, 0.6f}}, {}});
    t.press(0.3f, 0.5f, 2);
    EXPECT_FALSE(t.b().project.clips.at("v").extra().contains("curves"));
}

TEST(Curves, ResetWritesFourEmptyCurvesWhichTakesTheKey) {
    Box t;
    t.give({Points{{0.5f, 0.8f}}, {}, {}, Points{{0.2f, 0.1f}}});
    // Two channels are bent, the master and blue, and one step clears both.
    reset_curves(t.b());
    EXPECT_FALSE(t.b().project.clips.at("v").extra().contains("curves"));
    EXPECT_EQ(t.b().undo_stack.size(), 1u);
}

TEST(Curves, ADragKeepsWritingToItsClipAfterTheSelectionChanges) {
    Box t;
    t.press(0.5f, 0.5f);
    // The drag remembers the clip it began on. If each move asked for the selected clip, the
    // second half of this drag would bend w.
    t.b().select_clip("w");
    t.move(0.5f, 0.9f);
    t.release();
    EXPECT_TRUE(same(t.curves("v").master, {{0.5f, 0.9f}}));
    EXPECT_EQ(t.curves("w"), core::Curves{});
    EXPECT_EQ(t.b().undo_stack.size(), 1u);
}

TEST(Curves, ATextClipGetsNoCurves) {
    Box t;
    t.b().project.clips.emplace("t", core::Clip(text_clip("t", t.b().project, "Hi")));
    t.b().select_clip("t");
    // The press finds no clip that can take curves, so the move and the release after it must also
    // pass without writing or recording anything.
    t.press(0.5f, 0.9f);
    t.move(0.4f, 0.9f);
    t.release();
    EXPECT_FALSE(t.b().project.clips.at("t").extra().contains("curves"));
    EXPECT_TRUE(t.b().undo_stack.empty());
}

const std::map<std::string, std::string> kAdvanced{{"BREVEL_SCREEN", "editor"},
                                                   {"BREVEL_MODE", "advanced"}};

// Scrolls the curve box into the panel once, when the window is made, since the mouse events need
// it in view. Its top is asked to sit 80 px below the panel's.
struct ShownCurves : Shown {
    ShownCurves() : Shown(kAdvanced, {1440, 1600}) {
        b().project = stage_project();
        b().select_clip("v");
        b().inspector->inspector_tab = 1;
        redraw();
        const ui::Rect r = at("curve-box");
        const ui::Rect panel = at("inspector");
        if (r.bottom() > panel.bottom() - 4) {
            b().inspector->inspector_scroll.set_offset(-(r.y - panel.y - 80));
            redraw();
        }
    }
    Brevel& b() { return f.b(); }
    // Read from the drawn box at each call, so the position stays right after a scroll. It uses
    // the box's outer edge, border included, so points land slightly off the canvas's own scale.
    QPointF point(float x, float y) {
        const ui::Rect r = at("curve-box");
        return {r.x + x * r.w, r.y + (1 - y) * r.h};
    }
};

TEST(ShownCurves, TheChipsChooseTheChannelAndTheMouseBendsIt) {
    ShownCurves s;
    ASSERT_GT(s.at("curve-box").w, 0);
    s.click("curve-ch-3");
    EXPECT_EQ(grading_state(s.b()).curve_channel, 3);
    // A second click on the lit chip keeps the channel; it does not switch back to the master
    // curve.
    s.click("curve-ch-3");
    EXPECT_EQ(grading_state(s.b()).curve_channel, 3);
    // The canvas inside the box's 1 px border.
    EXPECT_NEAR(grading_state(s.b()).curve_box_bounds.w, s.at("curve-box").w, 2);
    // The two button arguments are the one that changed and those held down. A move changes none
    // but must report the left one as held, and the release reports none held.
    s.mouse(QEvent::MouseButtonPress, s.point(0.5f, 0.5f), Qt::LeftButton, Qt::LeftButton);
    s.mouse(QEvent::MouseMove, s.point(0.5f, 0.8f), Qt::NoButton, Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, s.point(0.5f, 0.8f), Qt::LeftButton, Qt::NoButton);
    const auto curves = read_clip_curves(s.b().project.clips.at("v"));
    ASSERT_TRUE(curves);
    ASSERT_EQ(curves->blue.size(), 1u);
    // The wide tolerance covers the box's border and the rounding to pixels.
    EXPECT_NEAR(curves->blue[0][1], 0.8f, 0.02f);
    EXPECT_TRUE(curves->master.empty());
    EXPECT_EQ(s.b().undo_stack.size(), 1u);
    EXPECT_FALSE(grading_state(s.b()).curve_drag);
}

}  // namespace
}  // namespace tavelin::app::test
