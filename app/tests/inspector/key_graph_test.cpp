// The key graph's presses and drags on a 260 x 130 graph at window point (100, 50): adding,
// grabbing, moving and removing keyframes, each press-to-release one undo step.
#include <gtest/gtest.h>

#include "brevel/brevel_fixture.h"
#include "inspector/key_graph.h"
#include "inspector/state.h"

namespace tavelin::app::test {
namespace {

// Drives the key graph through its functions, without drawing a window: the graph's bounds are
// written into the inspector's state by hand. press() and move() turn a time and an opacity into a
// window point and pass it on, and the keyframes change at once. The undo step comes only with
// commit_key_graph_drag, so a test goes press, move, commit in that order.
constexpr float kLeft = 100, kTop = 50, kWidth = 260, kHeight = 130;

// A 4 s media clip "c100" selected, the graph showing opacity (0..1).
struct Graph : ViewFixture {
    Graph() {
        core::Project p = project_with_clips(1);
        // at() divides by the same 4 s, so the two have to change together.
        p.clips.at("c100").as<core::MediaClip>()->duration = 4;
        b().project = std::move(p);
        b().select_clip("c100");
        b().inspector->key_graph_bounds = {kLeft, kTop, kWidth, kHeight};
        b().inspector->key_graph_property = 4;
    }
    core::Clip& clip() { return b().project.clips.at("c100"); }
    // The window point of a time and an opacity.
    static std::pair<float, float> at(double t, double v) {
        // y grows downwards, so opacity 1 is the top edge. For 1.2 s and 0.25, x is 100 + 0.3 *
        // 260 = 178 and y is 50 + 0.75 * 130 = 147.5.
        return {kLeft + float(t / 4.0) * kWidth, kTop + float(1.0 - v) * kHeight};
    }
    void press(double t, double v, int clicks = 1) {
        auto [x, y] = at(t, v);
        apply_key_graph_change(b(), x, y, clicks);
    }
    void move(double t, double v) {
        auto [x, y] = at(t, v);
        drag_key_graph_point(b(), x, y);
    }
    std::vector<double> times() {
        std::vector<double> out;
        for (const core::KeyPoint& k : clip().keyframes_of("opacity")) out.push_back(k.time);
        return out;
    }
};

TEST(KeyGraph, APressOnAnUnkeyedSettingAddsTheStartAndThePressAsOneStep) {
    Graph g;
    // Keying the opacity by hand must drop this preset, as checked below.
    g.clip().as<core::MediaClip>()->extra.put("motionPreset", core::Json("pop-in"));
    g.press(1.2, 0.25);
    const auto points = g.clip().keyframes_of("opacity");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].time, 0);
    // The start point takes the opacity the clip had before the press, so the clip still begins as
    // it did.
    EXPECT_DOUBLE_EQ(points[0].value, 1.0);
    EXPECT_NEAR(points[1].time, 1.2, 1e-4);
    EXPECT_NEAR(points[1].value, 0.25, 1e-4);
    EXPECT_FALSE(g.clip().extra().contains("motionPreset"));
    EXPECT_TRUE(g.b().undo_stack.empty());
    commit_key_graph_drag(g.b());
    EXPECT_EQ(g.b().undo_stack.size(), 1u);
    g.b().undo();
    EXPECT_FALSE(g.clip().has_keyframes("opacity"));
}

TEST(KeyGraph, GrabbingAPointWithoutMovingLeavesNoStep) {
    Graph g;
    g.clip().set_keyframe("opacity", 2, 0.5);
    // 6.5 px off the keyframe both ways, near enough to grab it: the drag starts from its time of
    // 2 and no point is added at 2.1.
    g.press(2.1, 0.55);
    ASSERT_TRUE(g.b().inspector->key_graph_drag);
    EXPECT_DOUBLE_EQ(g.b().inspector->key_graph_drag->time, 2);
    commit_key_graph_drag(g.b());
    EXPECT_TRUE(g.b().undo_stack.empty());
    EXPECT_FALSE(g.b().inspector->key_graph_drag);
}

TEST(KeyGraph, ADraggedPointKeepsClearOfItsNeighboursAndTheEnds) {
    struct Case {
        double grab, to;
        std::vector<double> want;
    };
    // A point stops 0.02 s short of a neighbour, so 2 dragged to 3.5 ends at 2.98. Towards a side
    // with no neighbour it stops at the clip's own end, 0 or 4.
    const Case cases[] = {
        {2, 3.5, {1, 2.98, 3}},
        {2, 0.2, {1, 1.02, 3}},
        {3, 9, {1, 2, 4}},
        {1, -5, {0, 2, 3}},
    };
    for (const Case& c : cases) {
        Graph g;
        for (double t : {1.0, 2.0, 3.0}) g.clip().set_keyframe("opacity", t, 0.5);
        g.press(c.grab, 0.5);
        // Going halfway first changes the keyframe's time, so the second move works only if the
        // drag follows the point to its new time.
        g.move((c.grab + c.to) / 2, 0.8);
        g.move(c.to, 0.8);
        commit_key_graph_drag(g.b());
        const auto got = g.times();
        ASSERT_EQ(got.size(), c.want.size()) << c.grab << " to " << c.to;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.want[i], 1e-9) << c.grab << " to " << c.to << " #" << i;
        EXPECT_EQ(g.b().undo_stack.size(), 1u);
    }
}

TEST(KeyGraph, PointsAboveAndBelowTheGraphTakeTheEndsOfTheRange) {
    Graph g;
    g.clip().set_keyframe("opacity", 2, 0.5);
    g.press(2, 0.5);
    // Half the width is 2 s, the keyframe's own time, so only the value is being dragged.
    drag_key_graph_point(g.b(), kLeft + kWidth / 2, kTop - 40);
    EXPECT_DOUBLE_EQ(g.clip().keyframes_of("opacity")[0].value, 1.0);
    drag_key_graph_point(g.b(), kLeft + kWidth / 2, kTop + kHeight + 40);
    EXPECT_DOUBLE_EQ(g.clip().keyframes_of("opacity")[0].value, 0.0);
}

TEST(KeyGraph, ADoubleClickOnAPointRemovesItAsOneStep) {
    Graph g;
    g.clip().set_keyframe("opacity", 1, 0.2);
    g.clip().set_keyframe("opacity", 3, 0.8);
    // The first press of the double-click grabs, the second removes.
    g.press(3, 0.8, 1);
    // A grab without a move leaves no step, so the single step counted below belongs to the
    // removal.
    commit_key_graph_drag(g.b());
    g.press(3, 0.8, 2);
    EXPECT_EQ(g.times(), std::vector<double>{1});
    EXPECT_EQ(g.b().undo_stack.size(), 1u);
    EXPECT_FALSE(g.b().inspector->key_graph_drag);
    // A double-click on empty space does nothing.
    g.press(2, 0.9, 2);
    EXPECT_EQ(g.b().undo_stack.size(), 1u);
}

TEST(KeyGraph, PressesOutsideAMediaClipDoNothing) {
    Graph g;
    g.b().clear_selection();
    g.press(1, 0.5);
    EXPECT_FALSE(g.b().inspector->key_graph_drag);
    const std::string text = g.b().project.add_text_clip("Hi", 0, 1);
    g.b().select_clip(text);
    g.press(1, 0.5);
    EXPECT_FALSE(g.b().inspector->key_graph_drag);
}

TEST(KeyGraph, AMoveForAKeyframeGoneMeanwhileChangesNothing) {
    Graph g;
    g.clip().set_keyframe("opacity", 2, 0.5);
    g.press(2, 0.5);
    // The drag still refers to the keyframe at 2 s. Comparing whole clips afterwards shows that
    // the move neither brings it back nor creates another.
    g.clip().remove_keyframe_at("opacity", 2);
    const core::Clip before = g.clip();
    g.move(3, 0.1);
    EXPECT_EQ(g.clip(), before);
}

TEST(MotionBetween, SmoothOnAPlainClipIsNoStepAndSteadyReplacesTheOldKey) {
    Graph g;
    // A clip with nothing stored already counts as smooth, so choosing 0 changes nothing and earns
    // no step.
    set_motion_between(g.b(), 0);
    EXPECT_TRUE(g.b().undo_stack.empty());
    g.clip().as<core::MediaClip>()->extra.put("motionSteady", true);
    set_motion_between(g.b(), 1);
    EXPECT_EQ(g.b().undo_stack.size(), 1u);
    // The old key has to go when the new one is written, so that only "motionBetween" states the
    // choice.
    EXPECT_FALSE(g.clip().extra().contains("motionSteady"));
    EXPECT_EQ(*g.clip().extra().find("motionBetween"), core::Json("steady"));
}

TEST(KeyGraphPicture, HoldDrawsStepsAndTheCurveStaysInTheBox) {
    Graph g;
    g.clip().set_keyframe("opacity", 1, 0.0);
    g.clip().set_keyframe("opacity", 3, 1.0);
    g.clip().as<core::MediaClip>()->extra.put("motionBetween", core::Json("hold"));
    g.b().playhead = 9;
    const KeyGraphPicture pic = key_graph_picture(g.b(), g.clip());
    ASSERT_EQ(pic.curve.size(), 65u);
    // Sample 32 is 2 s: held at the first value until the second keyframe.
    EXPECT_FLOAT_EQ(pic.curve[32].y, 0.0f);
    // 64 intervals over 4 s make sample 48 exactly 3 s, the second keyframe, where the held value
    // jumps to 1.
    EXPECT_FLOAT_EQ(pic.curve[48].y, 1.0f);
    ASSERT_EQ(pic.points.size(), 2u);
    EXPECT_FLOAT_EQ(pic.points[0].x, 0.25f);
    // The playhead at 9 is past the clip's end, so its line is held at the right edge.
    EXPECT_FLOAT_EQ(pic.playhead, 1.0f);
}

}  // namespace
}  // namespace tavelin::app::test
