// The colour wheels on a 78 px wheel at window point (100, 100): where the dot lands under the
// pointer, the press, drag and release as one undo step, the double-click back to the centre,
// and the same drag made with the mouse in a drawn window.
#include <gtest/gtest.h>

#include <cmath>

#include "brevel/brevel_fixture.h"
#include "brevel/clip_records.h"
#include "brevel/shown_window.h"
#include "brevel/stage_fixture.h"
#include "inspector/grading.h"
#include "inspector/state.h"

namespace tavelin::app::test {
namespace {

constexpr ui::Rect kWheel{100, 100, 78, 78};
constexpr float kCx = 139, kCy = 139, kR = 39;

TEST(WheelDot, FollowsThePointerInsideTheDiscSnapsNearTheCentreAndHoldsOnTheRim) {
    struct Case {
        float x, y;
        float want_x, want_y;
    };
    const Case cases[] = {
        {kCx, kCy, 0, 0},
        // Inside the dead zone of 0.08 of the radius.
        {kCx + 0.07f * kR, kCy, 0, 0},
        {kCx - 0.05f * kR, kCy + 0.05f * kR, 0, 0},
        {kCx + 0.5f * kR, kCy, 0.5f, 0},
        // Up the screen is up the wheel.
        {kCx, kCy - 0.25f * kR, 0, 0.25f},
        {kCx + 0.09f * kR, kCy, 0.09f, 0},
        // Outside the disc: the pointer's direction at length 1.
        {kCx + 10 * kR, kCy, 1, 0},
        {kCx + 3 * kR, kCy + 3 * kR, float(M_SQRT1_2), -float(M_SQRT1_2)},
    };
    for (const Case& c : cases) {
        const auto [x, y] = wheel_dot_at(kWheel, c.x, c.y);
        EXPECT_NEAR(x, c.want_x, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(y, c.want_y, 1e-5) << c.x << "," << c.y;
    }
    const auto [x, y] = wheel_dot_at(kWheel, kCx + 50, kCy - 70);
    EXPECT_NEAR(std::hypot(x, y), 1.0f, 1e-6);
}

struct Wheels : ViewFixture {
    Wheels() {
        b().project = stage_project();
        b().project.clips.emplace("t", core::Clip(text_clip("t", b().project, "Hello")));
        b().select_clip("v");
        grading_state(b()).wheel_bounds = {kWheel, ui::Rect{200, 100, 78, 78},
                                           ui::Rect{300, 100, 78, 78}};
    }
    core::Clip& clip() { return b().project.clips.at("v"); }
    std::optional<core::Grade> grade() { return read_clip_grade(clip()); }
    void give(const core::Grade& g) { set_clip_grade(clip(), g); }
    // The window point of a dot on wheel 0.
    static std::pair<float, float> at(float x, float y) { return {kCx + x * kR, kCy - y * kR}; }
    void press(float x, float y, int clicks = 1) {
        auto [px, py] = at(x, y);
        begin_wheel_drag(b(), 0, clicks, px, py);
    }
    void move(float x, float y) {
        auto [px, py] = at(x, y);
        drag_wheel(b(), 0, px, py);
    }
};

TEST(Wheels, APressAndDragMoveTheDotAndTheReleaseIsOneStep) {
    Wheels w;
    w.press(0.5f, 0);
    ASSERT_TRUE(w.grade());
    EXPECT_FLOAT_EQ(w.grade()->shadows.x, 0.5f);
    EXPECT_TRUE(grading_state(w.b()).wheel_drag);
    w.move(0, 0.5f);
    w.move(-0.25f, 0.25f);
    EXPECT_TRUE(w.b().undo_stack.empty());
    commit_wheel_drag(w.b());
    EXPECT_FALSE(grading_state(w.b()).wheel_drag);
    ASSERT_EQ(w.b().undo_stack.size(), 1u);
    EXPECT_NEAR(w.grade()->shadows.x, -0.25f, 1e-5);
    EXPECT_NEAR(w.grade()->shadows.y, 0.25f, 1e-5);
    // The other wheels and the level stay.
    EXPECT_EQ(w.grade()->mids, core::Wheel{});
    EXPECT_EQ(w.grade()->shadows.level, 0.0f);
    w.b().undo();
    EXPECT_FALSE(w.grade());
}

TEST(Wheels, ADragBackToWhereItBeganLeavesNoStep) {
    Wheels w;
    core::Grade g;
    g.shadows = {0.5f, 0, 0.2f};
    w.give(g);
    w.press(0.9f, 0);
    w.move(0.5f, 0);
    commit_wheel_drag(w.b());
    EXPECT_TRUE(w.b().undo_stack.empty());
    EXPECT_EQ(w.grade(), g);
}

TEST(Wheels, ADotBackInTheCentreRemovesAGradeThatIsOtherwiseNeutral) {
    Wheels w;
    core::Grade g;
    g.shadows = {0.4f, 0.1f, 0};
    // These shape effects that are off, so they keep no grade alive.
    g.grain_size = 2.5f;
    g.grain_gauge = core::GrainGauge::Gauge16mm;
    g.halation_threshold = 0.3f;
    w.give(g);
    ASSERT_TRUE(w.clip().extra().contains("grade"));
    w.press(0.4f, 0.1f);
    w.move(0.05f, 0.02f);
    EXPECT_FALSE(w.clip().extra().contains("grade"));
    commit_wheel_drag(w.b());
    EXPECT_EQ(w.b().undo_stack.size(), 1u);
}

TEST(Wheels, ADoubleClickCentresTheWheelAsOneStepAndKeepsItsLevel) {
    Wheels w;
    // On a clip without a grade: nothing to centre, no step.
    w.press(0.3f, 0.3f, 2);
    EXPECT_TRUE(w.b().undo_stack.empty());
    EXPECT_FALSE(w.grade());
    core::Grade g;
    g.shadows = {0.3f, -0.6f, 0.4f};
    g.highlights = {0.1f, 0.1f, 0};
    w.give(g);
    w.press(0.7f, 0.7f, 2);
    EXPECT_FALSE(grading_state(w.b()).wheel_drag);
    ASSERT_EQ(w.b().undo_stack.size(), 1u);
    core::Grade want = g;
    want.shadows = {0, 0, 0.4f};
    EXPECT_EQ(w.grade(), want);
    // Already centred: no second step.
    w.press(0, 0, 2);
    EXPECT_EQ(w.b().undo_stack.size(), 1u);
}

TEST(Wheels, WithATextClipSelectedNothingIsWritten) {
    Wheels w;
    w.b().select_clip("t");
    w.press(0.6f, 0.2f);
    w.move(0.8f, 0);
    commit_wheel_drag(w.b());
    EXPECT_TRUE(w.b().undo_stack.empty());
    EXPECT_FALSE(w.b().project.clips.at("t").extra().contains("grade"));
}

const std::map<std::string, std::string> kAdvanced{{"BREVEL_SCREEN", "editor"},
                                                   {"BREVEL_MODE", "advanced"}};

// The Colour tab drawn with the wheels scrolled into the inspector's view.
struct ShownWheels : Shown {
    ShownWheels() : Shown(kAdvanced, {1440, 1200}) {
        b().project = stage_project();
        core::MediaClip second = *b().project.clips.at("v").as<core::MediaClip>();
        second.id = "w";
        second.start = 10;
        b().project.clips.emplace("w", core::Clip(second));
        b().select_clip("v");
        b().inspector->inspector_tab = 1;
        redraw();
        const ui::Rect r = at("wheel-0");
        const ui::Rect panel = at("inspector");
        if (r.bottom() > panel.bottom() - 4) {
            b().inspector->inspector_scroll.set_offset(-(r.y - panel.y - 40));
            redraw();
        }
    }
    Brevel& b() { return f.b(); }
    QPointF point(const char* id, float x, float y) {
        const ui::Rect r = at(id);
        return {r.x + r.w / 2 + x * r.w / 2, r.y + r.h / 2 - y * r.w / 2};
    }
    std::optional<core::Grade> grade(const char* id) {
        return read_clip_grade(b().project.clips.at(id));
    }
};

TEST(ShownWheels, TheMouseDragsTheDotOnlyWhileItsClipStaysSelected) {
    ShownWheels s;
    ASSERT_GT(s.at("wheel-1").w, 0);
    EXPECT_FLOAT_EQ(grading_state(s.b()).wheel_bounds[1].w, 78);
    s.mouse(QEvent::MouseButtonPress, s.point("wheel-1", 0.5f, 0), Qt::LeftButton, Qt::LeftButton);
    s.mouse(QEvent::MouseMove, s.point("wheel-1", 0, 0.6f), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(s.grade("v"));
    EXPECT_NEAR(s.grade("v")->mids.y, 0.6f, 0.05f);
    EXPECT_NEAR(s.grade("v")->mids.x, 0.0f, 0.05f);
    // Another clip selected mid-drag: the dot stays, the change so far is still one step.
    s.b().select_clip("w");
    s.mouse(QEvent::MouseMove, s.point("wheel-1", -0.6f, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(s.grade("v")->mids.y, 0.6f, 0.05f);
    EXPECT_FALSE(s.grade("w"));
    s.mouse(QEvent::MouseButtonRelease, s.point("wheel-1", -0.6f, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(grading_state(s.b()).wheel_drag);
    EXPECT_EQ(s.b().undo_stack.size(), 1u);
}

}  // namespace
}  // namespace tavelin::app::test
