// The speed ramp: its graph's heights and snapped speeds, the press and drag on a 260 x 120
// graph at window point (100, 50) as one undo step, the presets and the ways to take it off.
#include "inspector/speed_ramp.h"

#include <gtest/gtest.h>

#include "tavelin/core/edit/beat_sync.h"

#include "inspector/sound_view.h"

#include <cmath>

#include "brevel/brevel_fixture.h"
#include "brevel/shown_window.h"
#include "inspector/state.h"
#include "shell/theme.h"
#include "tavelin/core/motion/ramp.h"
#include "tools/tools_fixture.h"

namespace tavelin::app::test {
namespace {

// In window coordinates the graph runs from x 100 to 360 and from y 50 to 170, so speed 1, at half
// height, sits at y 110.
constexpr float kLeft = 100, kTop = 50, kWidth = 260, kHeight = 120;

// A 4 s clip "c100" at speed 2, selected, the graph laid out at the bounds above.
struct Ramp : ViewFixture {
    // The clip's speed is 2 rather than 1, so a test can tell points that start from the clip's
    // own speed from points filled with normal speed. The bounds are written by hand because the
    // press and drag turn window positions into points and speeds through them.
    Ramp() {
        core::Project p = project_with_clips(1);
        p.clips.at("c100").as<core::MediaClip>()->speed = 2;
        b().project = std::move(p);
        b().select_clip("c100");
        sound_state(b()).ramp_graph_bounds = {kLeft, kTop, kWidth, kHeight};
    }
    core::MediaClip& clip() { return *b().project.clips.at("c100").as<core::MediaClip>(); }
    // An absent ramp comes back as an empty list, so a comparison with five speeds fails plainly
    // instead of reading an empty optional.
    std::vector<double> ramp() {
        return clip().speed_ramp_points().value_or(std::vector<double>{});
    }
    // The window y of a speed on the graph.
    static float y_of(double speed) {
        // Window y grows downwards while graph height grows upwards, hence the 1 minus: speed 5
        // gives y 50 and speed 0.2 gives y 170.
        return kTop + float(1.0 - ramp_graph_height(speed)) * kHeight;
    }
    // The fraction may lie outside 0 to 1: 1.2 presses at x 412, which is 52 to the right of the
    // graph. The point stays held afterwards, so a test that wants an undo step must commit the
    // drag itself.
    void press(double x_fraction, double speed, int clicks = 1) {
        begin_speed_ramp_drag(b(), clicks, kLeft + float(x_fraction) * kWidth, y_of(speed));
    }
};

TEST(RampGraph, HeightsRunFromAFifthAtTheBottomToFiveTimesAtTheTop) {
    EXPECT_DOUBLE_EQ(ramp_graph_height(0.2), 0.0);
    EXPECT_DOUBLE_EQ(ramp_graph_height(1), 0.5);
    // The scale is logarithmic, so equal ratios take equal heights: (1.0986 + 1.6094) / 3.2189 is
    // 0.8413.
    EXPECT_NEAR(ramp_graph_height(3), (std::log(3) + std::log(5)) / (2 * std::log(5)), 1e-12);
    EXPECT_NEAR(ramp_graph_height(3), 0.8413, 1e-4);
    // Speeds beyond the graph's ends are held at its edge, here 8 at the top and 0.01 at the
    // bottom.
    EXPECT_DOUBLE_EQ(ramp_graph_height(8), 1.0);
    EXPECT_DOUBLE_EQ(ramp_graph_height(0.01), 0.0);
}

TEST(RampGraph, DraggedSpeedsSnapToNormalAndToSteps) {
    // Near 1 the pull to normal speed beats the nearest step: 1.069 would otherwise round to 1.05
    // and 0.931 to 0.95. Further away the step is 0.05, so 1.47 goes to 1.45 and 2.93 to 2.95.
    const std::pair<double, double> cases[] = {
        {1.069, 1}, {0.931, 1}, {1.47, 1.45}, {2.93, 2.95}, {0.2, 0.2}, {5, 5}, {0.5, 0.5},
    };
    for (const auto& [dragged, want] : cases)
        EXPECT_NEAR(ramp_graph_speed(ramp_graph_height(dragged)), want, 1e-9) << dragged;
}

TEST(RampGraph, AClipWithoutARampDrawsFivePointsOnItsOwnSpeed) {
    core::MediaClip m;
    m.start = 10;
    m.duration = 4;
    // Speed 8 is above the graph's range, so its flat line is drawn along the top edge.
    for (const auto& [speed, y] : {std::pair{3.0, 0.8413}, {8.0, 1.0}}) {
        m.speed = speed;
        const RampGraphPicture g = ramp_graph_picture(m, 0);
        ASSERT_EQ(g.points.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            // The five points are spread evenly over the width at 0, 0.25, 0.5, 0.75 and 1.
            EXPECT_FLOAT_EQ(g.points[i].x, float(i) / 4);
            EXPECT_NEAR(g.points[i].y, y, 1e-4);
        }
    }
    // The playhead mark: 0 before the clip, the middle halfway, 1 past the end.
    m.speed = 2;
    // With the clip from 10 to 14 s, playhead 12 gives (12 - 10) / 4 = 0.5, while 5 and 20 are
    // held at the ends.
    for (const auto& [playhead, mark] : {std::pair{5.0, 0.0f}, {12.0, 0.5f}, {20.0, 1.0f}})
        EXPECT_FLOAT_EQ(ramp_graph_picture(m, playhead).playhead, mark) << playhead;
    // A ramp draws its own points, as many as it has.
    m.speed_ramp = std::vector<double>{1, 5, 0.2};
    const RampGraphPicture g = ramp_graph_picture(m, 10);
    ASSERT_EQ(g.points.size(), 3u);
    EXPECT_FLOAT_EQ(g.points[1].x, 0.5f);
    EXPECT_FLOAT_EQ(g.points[1].y, 1.0f);
}

TEST(RampDragTest, APressGrabsTheNearestOfFivePointsAndMovesIt) {
    // The nearest point is the fraction times 4, rounded: 0.124 gives 0.496 and point 0, 0.125
    // gives exactly 0.5 and goes up to point 1, and 1.2 gives 4.8, which is held at the last
    // point, 4.
    const std::pair<double, int> grabs[] = {{0.0, 0}, {0.124, 0}, {0.125, 1}, {0.6, 2}, {1.2, 4}};
    for (const auto& [x, index] : grabs) {
        Ramp r;
        r.press(x, 4);
        ASSERT_TRUE(sound_state(r.b()).ramp_drag) << x;
        EXPECT_EQ(sound_state(r.b()).ramp_drag->index, index) << x;
        // The press alone already writes a ramp: four points at the clip's speed 2 and the grabbed
        // one at 4. The exact comparison holds although the position went through float pixels,
        // because the speed snaps to a step.
        std::vector<double> want(5, 2.0);
        want[std::size_t(index)] = 4;
        EXPECT_EQ(r.ramp(), want) << x;
        // The point moves while held, and the whole drag is one step.
        drag_speed_ramp_point(r.b(), Ramp::y_of(0.5));
        want[std::size_t(index)] = 0.5;
        EXPECT_EQ(r.ramp(), want) << x;
        // Nothing is recorded while the point is held; the commit adds the single step.
        EXPECT_TRUE(r.b().undo_stack.empty());
        commit_speed_ramp_drag(r.b());
        EXPECT_EQ(r.b().undo_stack.size(), 1u);
        r.b().undo();
        // Undo returns to a clip with no ramp at all, not to a ramp of five 2s.
        EXPECT_FALSE(r.clip().speed_ramp_points()) << x;
    }
}

TEST(RampDragTest, ShortRampsFillUpWithNormalSpeedAndLongOnesKeepFive) {
    struct Case {
        std::vector<double> stored, want;
    };
    // Missing points become 1 even though the clip's speed is 2. The seven-speed ramp keeps its
    // first five, and then the press replaces the fifth, turning 3 into 0.5.
    const Case cases[] = {
        {{2, 3}, {2, 3, 1, 1, 0.5}},
        {{2, 3, 4, 2}, {2, 3, 4, 2, 0.5}},
        {{2, 3, 4, 2, 3, 4, 0.4}, {2, 3, 4, 2, 0.5}},
    };
    for (const Case& c : cases) {
        Ramp r;
        r.clip().speed_ramp = c.stored;
        // Fraction 1 is the right edge, so the press takes the fifth point in each case.
        r.press(1, 0.5);
        EXPECT_EQ(r.ramp(), c.want);
    }
}

TEST(RampDragTest, ADragBackToWhereItStartedLeavesNoStep) {
    Ramp r;
    // The ramp is stored beforehand, so the middle point going from 2 to 3 and back to 2 ends in
    // exactly the ramp that was there before the press.
    r.clip().speed_ramp = std::vector<double>(5, 2.0);
    r.press(0.5, 3);
    drag_speed_ramp_point(r.b(), Ramp::y_of(2));
    commit_speed_ramp_drag(r.b());
    EXPECT_TRUE(r.b().undo_stack.empty());
    // The drag is over even when it recorded nothing, so a later move has no point to carry.
    EXPECT_FALSE(sound_state(r.b()).ramp_drag);
}

TEST(RampDragTest, ADoubleClickTakesTheRampOffInOneStep) {
    Ramp r;
    r.clip().speed_ramp = std::vector<double>{1, 2, 3, 2, 1};
    // The third argument is the click count; 2 removes the ramp instead of grabbing the middle
    // point.
    r.press(0.5, 1, 2);
    EXPECT_FALSE(sound_state(r.b()).ramp_drag);
    EXPECT_FALSE(r.clip().speed_ramp_points());
    // The plain speed changes from 2 to 1 as well, within the same undo step as the ramp's
    // removal.
    EXPECT_DOUBLE_EQ(r.clip().speed, 1.0);
    EXPECT_EQ(r.b().undo_stack.size(), 1u);
}

TEST(RampPresets, EachWritesItsFiveSpeedsAndIsKnownByThem) {
    for (const core::SpeedRampPreset& preset : core::speed_ramp_presets()) {
        Ramp r;
        apply_speed_ramp_preset(r.b(), preset.key);
        EXPECT_EQ(r.ramp(), std::vector<double>(preset.speeds.begin(), preset.speeds.end()))
            << preset.key;
        // The clip is recognised by its speeds, so two presets with the same five speeds would
        // fail here for one of them.
        EXPECT_EQ(core::speed_ramp_preset_of(r.clip()), preset.key);
        EXPECT_EQ(r.b().undo_stack.size(), 1u);
    }
    Ramp r;
    // An unknown key changes nothing and records no step.
    apply_speed_ramp_preset(r.b(), "wobble");
    EXPECT_TRUE(r.b().undo_stack.empty());
}

// Searches depth first, the box itself before its children, and skips children that are not boxes,
// such as text. The result points into the tree that was passed in, so it must not outlive it.
const ui::Box* find(const ui::Box& box, std::string_view id) {
    if (box.element_id() && box.element_id()->text() == id) return &box;
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get()))
            if (const ui::Box* hit = find(*b, id)) return hit;
    return nullptr;
}

TEST(RampPresets, NoRampOnAnEvenClipDoesNothingButResetGoesToNormal) {
    Ramp r;
    ui::Box chips = r.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        return render_speed_ramp_section(*b.project.clips.at("c100").as<core::MediaClip>(), cx);
    });
    const ui::Box* none = find(chips, "ramp-none");
    ASSERT_TRUE(none);
    // A box without handlers may have no interactivity at all, so that is checked before its
    // click.
    EXPECT_FALSE(none->interactivity() && none->interactivity()->click);
    EXPECT_EQ(none->style.border_color, rgb(palette::accent));
    // What "Reset to 1×" runs.
    set_speed_ramp(r.b(), std::nullopt);
    EXPECT_DOUBLE_EQ(r.clip().speed, 1.0);
    // The clip had no ramp to remove, yet its speed went from 2 to 1, which is a change worth one
    // step.
    EXPECT_EQ(r.b().undo_stack.size(), 1u);
}

// The graph in the editor's inspector: a press and a drag through the window's own pointer
// handling change one point and are undone together.
TEST(RampGraphShown, APressAndDragIsOneUndoStep) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1280, 1400});
    Brevel& b = s.f.b();
    b.advanced_mode = true;
    b.project = tool_project();
    add_media(b.project, "v", kMain, "vid", 0, 4);
    b.select_clip("v");
    b.inspector->inspector_tab = 2;
    // The project was changed directly, so the window has to be drawn again before the graph's
    // bounds can be asked for.
    s.redraw();
    ASSERT_TRUE(s.has("ramp-graph"));
    const ui::Rect g = s.at("ramp-graph");
    // The centre of the graph is the third point at speed 1, so the press by itself leaves the
    // speeds even; the upward move makes the change.
    const QPointF down(g.x + g.w / 2, g.y + g.h / 2);
    const QPointF up(g.x + g.w / 2, g.y + 4);
    s.mouse(QEvent::MouseButtonPress, down, Qt::LeftButton, Qt::LeftButton);
    // A Qt move event names no button of its own and reports the held one in the last argument,
    // without which this would be a plain hover.
    s.mouse(QEvent::MouseMove, up, Qt::NoButton, Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, up, Qt::LeftButton, Qt::NoButton);
    s.redraw();
    const auto ramp = b.project.clips.at("v").as<core::MediaClip>()->speed_ramp_points();
    ASSERT_TRUE(ramp);
    ASSERT_EQ(ramp->size(), 5u);
    // The graph's height comes from the layout here, so the test asks for a bound rather than a
    // speed. On a graph 120 high, 4 pixels below the top would be about 4.5.
    EXPECT_GT((*ramp)[2], 4.0);
    for (std::size_t i : {0u, 1u, 3u, 4u}) EXPECT_DOUBLE_EQ((*ramp)[i], 1.0);
    EXPECT_EQ(b.undo_stack.size(), 1u);
    EXPECT_FALSE(sound_state(b).ramp_drag);
    b.undo();
    EXPECT_FALSE(b.project.clips.at("v").as<core::MediaClip>()->speed_ramp_points());
}

}  // namespace
}  // namespace tavelin::app::test
