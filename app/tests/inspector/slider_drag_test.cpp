// Dragging the inspector's sliders: the value under the pointer within each setting's range,
// the speed's steps, the refit after a turn, captions moving together, one step per drag.
#include <gtest/gtest.h>

#include <memory>

#include "brevel/clip_records.h"
#include "brevel/stage_fixture.h"
#include "inspector/slider_drag.h"
#include "inspector/sliders.h"
#include "inspector/state.h"
#include "tavelin/core/project/clip_fit.h"

namespace tavelin::app::test {
namespace {

// A 200 px bar from window x 100 for every setting.
struct SliderView : StageView {
    SliderView() {
        // Drags take the bar's place from this map, so filling it by hand lets the tests run
        // without painting the inspector. A pointer at x stands for the fraction (x - 100) / 200.
        for (std::uint8_t i = 0; i < kInspectorSliderCount; ++i)
            b.inspector->slider_bounds[InspectorSlider(i)] = {100, 10, 200, 8};
        b.select_clip("v");
    }
    core::MediaClip& v() { return *b.project.clips.at("v").as<core::MediaClip>(); }
    // The first x is the press, the others are moves, and the release ends the edit. The list must
    // hold at least one x, because the first is read unchecked. A single x is a press and release,
    // which already sets the value.
    void drag(InspectorSlider s, std::initializer_list<float> xs) {
        auto x = xs.begin();
        begin_slider_drag(b, s, *x);
        for (++x; x != xs.end(); ++x) drag_inspector_slider(b, *x);
        b.finish_drag_edit();
    }
};

TEST(InspectorSlider, TheValueFollowsThePointerWithinTheRange) {
    struct Case {
        InspectorSlider slider;
        float x;
        double value;
    };
    // The value is the range's start plus the bar's fraction of its width. Rotation at 150 is a
    // quarter of the way from -180 to 180, so -90. Pointers outside the bar, such as 50 and 900,
    // stop at the ends. Speed is also rounded to its steps.
    const Case cases[] = {
        {InspectorSlider::Opacity, 100, 0},     {InspectorSlider::Opacity, 300, 1},
        {InspectorSlider::Opacity, 50, 0},      {InspectorSlider::Opacity, 900, 1},
        {InspectorSlider::Scale, 100, 0.25},    {InspectorSlider::Scale, 300, 4},
        {InspectorSlider::Volume, 200, 1},      {InspectorSlider::Rotation, 150, -90},
        {InspectorSlider::CropLeft, 300, 0.45}, {InspectorSlider::Speed, 204, 2.15},
        {InspectorSlider::FadeIn, 300, 3},      {InspectorSlider::Exposure, 100, -1},
    };
    // A new view for each case keeps one drag's result from reaching the next.
    for (const Case& c : cases) {
        SliderView s;
        s.drag(c.slider, {c.x});
        const core::MediaClip& v = s.v();
        const double got = [&] {
            switch (c.slider) {
                case InspectorSlider::Opacity:
                    return v.transform.opacity;
                case InspectorSlider::Scale:
                    return v.transform.scale;
                case InspectorSlider::Volume:
                    return v.volume;
                case InspectorSlider::Rotation:
                    return v.transform.rotation;
                case InspectorSlider::CropLeft:
                    return v.crop.left;
                case InspectorSlider::Speed:
                    return v.speed;
                case InspectorSlider::FadeIn:
                    return v.fade_in;
                default:
                    // Only the exposure case gets here. It is stored as a float in the look record
                    // and not as a member of the clip, which is one reason for comparing with a
                    // tolerance.
                    return double(clip_look(s.b.project.clips.at("v")).adjust.exposure);
            }
        }();
        EXPECT_NEAR(got, c.value, 1e-6) << int(c.slider) << " at " << c.x;
    }
}

// The longest fade is the smaller of half the duration and 3 s: 4 s gives 2, 10 s gives 3 instead
// of 5, and 0 s gives an empty range.
TEST(InspectorSlider, FadesReachHalfTheClipAtMostThreeSeconds) {
    for (auto [duration, most] : {std::pair{4.0, 2.0}, {10.0, 3.0}, {0.0, 0.0}}) {
        const SliderRange r = inspector_slider_range(InspectorSlider::FadeOut, duration);
        EXPECT_DOUBLE_EQ(r.min, 0) << duration;
        EXPECT_DOUBLE_EQ(r.max, most) << duration;
    }
    // The mask's width starts at 0.02, so dragging fully left still leaves a mask with some width.
    EXPECT_DOUBLE_EQ(inspector_slider_range(InspectorSlider::MaskW, 10).min, 0.02);
    // A clip of no length: every fade press gives 0.
    SliderView s;
    // The press at 250 is three quarters along the bar, but with both ends of the range at 0 the
    // result is 0 too.
    s.v().duration = 0;
    s.drag(InspectorSlider::FadeIn, {250});
    EXPECT_DOUBLE_EQ(s.v().fade_in, 0);
}

TEST(InspectorSlider, ABarUnderOnePixelCountsAsOne) {
    SliderView s;
    s.b.inspector->slider_bounds[InspectorSlider::Opacity] = {100, 10, 0.25f, 8};
    // Half a pixel into a bar counted as 1 px wide is 0.5. Dividing by the real 0.25 px would give
    // 2, which the range would cut to 1.
    s.drag(InspectorSlider::Opacity, {100.5f});
    EXPECT_NEAR(s.v().transform.opacity, 0.5, 1e-6);
}

// Without bounds there is no way to turn x into a value, so the press and the move both leave the
// opacity at its default and the release adds no undo step.
TEST(InspectorSlider, ASettingWhoseBarWasNeverPaintedChangesNothing) {
    SliderView s;
    s.b.inspector->slider_bounds.erase(InspectorSlider::Opacity);
    s.drag(InspectorSlider::Opacity, {120, 180});
    EXPECT_DOUBLE_EQ(s.v().transform.opacity, 1.0);
    EXPECT_TRUE(s.b.undo_stack.empty());
}

TEST(InspectorSlider, AQuarterTurnKeepsAFillingClipFilling) {
    // A 4:3 picture scaled to cover the 16:9 frame.
    auto filling = [](SliderView& s) {
        // The asset's size has to change before the fill scale is worked out, because that scale
        // is computed from the project's asset.
        auto& a = s.b.project.assets.at("asset-1");
        a.width = 1440;
        a.height = 1080;
        s.v().transform.scale = core::clip_fill_scale(s.b.project, s.v());
    };
    SliderView s;
    filling(s);
    const double before = s.v().transform.scale;
    // 270 of 360 degrees along the bar: 90.
    s.drag(InspectorSlider::Rotation, {250});
    EXPECT_DOUBLE_EQ(s.v().transform.rotation, 90);
    // On its side, the picture's shorter edge has to span the frame's width, so covering the frame
    // takes a clearly larger scale. The refit is checked against the fill scale of the clip as it
    // is now, turned.
    EXPECT_NEAR(s.v().transform.scale, core::clip_fill_scale(s.b.project, s.v()), 1e-6);
    EXPECT_GT(s.v().transform.scale, before + 0.4);

    // With turn keyframes the scale is left alone.
    SliderView k;
    filling(k);
    // One keyframe is enough to stop the refit. Both views are prepared by the same lambda, so the
    // scale measured on the first one is valid for this one.
    k.b.project.clips.at("v").set_keyframe("rotation", 0, 0);
    k.drag(InspectorSlider::Rotation, {250});
    EXPECT_DOUBLE_EQ(k.v().transform.scale, before);
}

// Only the first caption is selected, yet the second has to end at the same height. The right end
// of the bar is 0.95, so a caption can't be dragged to the very bottom edge.
TEST(InspectorSlider, CaptionHeightMovesEveryCaption) {
    SliderView s;
    for (const char* id : {"c1", "c2"}) {
        core::CaptionClip c;
        c.id = id;
        c.track_id = track_of_kind(s.b.project, core::TrackKind::Text);
        c.duration = 1;
        s.b.project.clips.emplace(id, core::Clip(c));
    }
    s.b.select_clip("c1");
    s.drag(InspectorSlider::TextY, {300});
    for (const char* id : {"c1", "c2"})
        EXPECT_DOUBLE_EQ(s.b.project.clips.at(id).as<core::CaptionClip>()->transform.y, 0.95) << id;
}

// The step is decided on release by comparing with the project as it was at the press. The first
// drag wanders to 260 and comes back to 200, which is the 0.5 it started from, so nothing is
// recorded. The second ends at 280, which is 0.9, and its many moves make a single step.
TEST(InspectorSlider, TenMovesAndAReleaseAreOneStepAndNoneWhereItBegan) {
    SliderView s;
    s.v().transform.opacity = 0.5;
    s.drag(InspectorSlider::Opacity, {200, 260, 200});
    EXPECT_TRUE(s.b.undo_stack.empty());
    s.drag(InspectorSlider::Opacity, {200, 210, 220, 230, 240, 250, 260, 270, 280, 290, 280});
    EXPECT_EQ(s.b.undo_stack.size(), 1u);
    EXPECT_NEAR(s.v().transform.opacity, 0.9, 1e-6);
    // Undo goes back to the value before the press and not to the last move.
    s.b.undo();
    EXPECT_DOUBLE_EQ(s.v().transform.opacity, 0.5);
}

// The first press has already set the opacity to 0.5 when the second takes its own snapshot. Undo
// therefore returns the scale from 4 to 1 but leaves the opacity at 0.5, as that change belongs to
// no recorded step.
TEST(InspectorSlider, ASecondPressReplacesAnUnfinishedSnapshot) {
    SliderView s;
    begin_slider_drag(s.b, InspectorSlider::Opacity, 200);
    // No release: the next press starts from the project as it is now.
    begin_slider_drag(s.b, InspectorSlider::Scale, 300);
    s.b.finish_drag_edit();
    ASSERT_EQ(s.b.undo_stack.size(), 1u);
    s.b.undo();
    EXPECT_DOUBLE_EQ(s.v().transform.scale, 1.0);
    EXPECT_NEAR(s.v().transform.opacity, 0.5, 1e-6);
}

// Both ways of having no clip are covered: an empty selection, and an id that is no longer in the
// project. In neither case may a drag be left open.
TEST(InspectorSlider, APressWithoutASelectedClipDoesNothing) {
    SliderView s;
    s.b.clear_selection();
    begin_slider_drag(s.b, InspectorSlider::Opacity, 120);
    EXPECT_FALSE(s.b.slider_drag);
    // The id is written straight to the field, to reach the state of a selection whose clip is
    // gone.
    s.b.selected_clip = "gone";
    begin_slider_drag(s.b, InspectorSlider::Opacity, 120);
    EXPECT_FALSE(s.b.slider_drag);
}

TEST(InspectorSlider, TwoViewsAtOneAddressShareNoDrag) {
    // The same storage made into a view twice: the second finds no bounds nor drag of the
    // first.
    tavelin::test::TempDir dir;
    // Both views start from the same data folder and without sound, so the storage address and the
    // environment are the same for the two.
    auto env = [&] {
        StartupEnv e = StartupEnv::from(env_of({{"BREVEL_DATA_DIR", dir.path().string()}}));
        e.no_sound = true;
        return e;
    };
    // Building both views in one buffer guarantees the same address. Drag state kept in a table
    // under the view's address would pass from the first to the second; state owned by the view
    // goes with it.
    alignas(Brevel) unsigned char storage[sizeof(Brevel)];
    Brevel* first = new (storage) Brevel(env());
    first->inspector->slider_bounds[InspectorSlider::Opacity] = {100, 10, 200, 8};
    first->project = stage_project();
    first->select_clip("v");
    begin_slider_drag(*first, InspectorSlider::Opacity, 150);
    ASSERT_TRUE(first->slider_drag);
    // Objects made with placement new are not destroyed on their own, so the destructor is called
    // by hand, and it has to run before the storage is used again.
    first->~Brevel();
    Brevel* second = new (storage) Brevel(env());
    EXPECT_TRUE(second->inspector->slider_bounds.empty());
    EXPECT_FALSE(second->slider_drag);
    second->~Brevel();
}

}  // namespace
}  // namespace tavelin::app::test
