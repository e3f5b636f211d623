/*
 * Covers focus zooms, the timed boxes that enlarge part of a clip. For display, the clip's list
 * becomes a plan that is sorted, free of overlaps and measured inside the crop; the plan gives a
 * phase at a time, and from that a picture view. Edits go through Project methods that find the
 * clip by id and hold a zoom between its neighbours. Other tests shift and mirror a list, and make
 * zooms from recorded clicks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "edit/edit_fixture.h"
#include "motion/allocation_count.h"
#include "tavelin/core/motion/auto_zoom.h"
#include "tavelin/core/motion/focus_view.h"
#include "tavelin/core/motion/media_motion.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

FocusZoom zoom(std::string id, double start, double end, ZoomBox box = {0.25, 0.25, 0.5, 0.5},
               double in = 0.6, double out = 0.6) {
    FocusZoom z;
    z.id = std::move(id);
    z.start = start;
    z.end = end;
    z.x = box.x;
    z.y = box.y;
    z.w = box.w;
    z.h = box.h;
    z.zoom_in = in;
    z.zoom_out = out;
    return z;
}

// An empty vector leaves focus_zooms unset; tests that need a list that is present but empty call
// emplace() themselves.
MediaClip clip_of(std::vector<FocusZoom> zooms, double duration = 20) {
    MediaClip m;
    m.id = "c";
    m.track_id = "v";
    m.duration = duration;
    if (!zooms.empty()) m.focus_zooms = std::move(zooms);
    return m;
}

Project project_of(std::vector<FocusZoom> zooms, double duration = 20, bool locked = false) {
    Project p = blank_project();
    add_track(p, "v", TrackKind::Video, locked);
    put(p, clip_of(std::move(zooms), duration));
    return p;
}

const MediaClip& clip(const Project& p) {
    return *p.clips.at("c").as<MediaClip>();
}

TEST(FocusPlan, NoneWithoutZoomsAndFactorOfEmptyPlan) {
    EXPECT_FALSE(focus_zoom_plan(clip_of({}), 1, 1));
    MediaClip m = clip_of({});
    m.focus_zooms.emplace();
    EXPECT_FALSE(focus_zoom_plan(m, 1, 1));
    EXPECT_EQ(max_focus_zoom_factor(FocusZoomPlan{}), 1.0);
}

// The larger side decides the magnification: 1 / 0.5 = 2 for the first box. A 0.1 box would give
// 10 and is held at 6.
TEST(FocusPlan, MagnificationOfBoxes) {
    EXPECT_EQ(focus_zoom_factor(zoom("a", 0, 1, {0, 0, 0.5, 0.25})), 2.0);
    EXPECT_EQ(focus_zoom_factor(zoom("a", 0, 1, {0, 0, 0.1, 0.1})), 6.0);
    EXPECT_EQ(focus_zoom_factor(zoom("a", 0, 1, {0, 0, 1, 1})), 1.0);
    const auto plan = focus_zoom_plan(
        clip_of({zoom("a", 0, 1, {0, 0, 0.5, 0.25}), zoom("b", 2, 3, {0, 0, 0.1, 0.1})}), 1, 1);
    EXPECT_EQ(max_focus_zoom_factor(*plan), 6.0);
}

TEST(FocusPlan, RemeasuresInsideTheCropAndOrdersOverlaps) {
    MediaClip m = clip_of({zoom("late", 3, 6), zoom("early", 1, 4, {0.25, 0.1, 0.5, 0.2})});
    // The crop leaves 0.25 to 0.75 of the width, so x becomes (0.25 - 0.25) / 0.5 = 0 and w
    // becomes 0.5 / 0.5 = 1. The height is not cropped, so y stays 0.1.
    m.crop.left = m.crop.right = 0.25;
    const auto plan = focus_zoom_plan(m, 1, 1);
    ASSERT_TRUE(plan);
    const auto& a = plan->zooms[0];
    EXPECT_EQ(a.id, "early");
    EXPECT_DOUBLE_EQ(a.x, 0.0);
    EXPECT_DOUBLE_EQ(a.w, 1.0);
    EXPECT_DOUBLE_EQ(a.y, 0.1);
    // The later zoom starts where the earlier one ends.
    EXPECT_EQ(plan->zooms[1].start, 4.0);
    EXPECT_EQ(plan->zooms[1].end, 6.0);
}

TEST(FocusPhase, EasesHoldsAndMovesBetweenClosezooms) {
    using K = FocusPhase::Kind;
    // The 0.5 s between a and b is too short for a 0.6 s ease out and then a 0.6 s ease in, so the
    // view moves directly from one to the other.
    const auto plan = *focus_zoom_plan(
        clip_of({zoom("a", 2, 3, {0, 0, 0.5, 0.5}), zoom("b", 3.5, 5, {0.5, 0.5, 0.5, 0.5}),
                 zoom("c", 8, 9, {0, 0, 0.5, 0.5}, 0, 0)}),
        1, 1);
    struct Case {
        double t;
        K kind;
        double amount;
    };
    // Easing lies outside a zoom's own span: a eases in from 1.4 to 2, so 1.7 is halfway, and b
    // eases out from 5 to 5.6. With zero easing, c is fully on at exactly 8.0 and 9.0.
    const Case cases[] = {
        {1.0, K::None, 0},        {1.4, K::None, 0},       {1.7, K::EasingIn, 0.5},
        {2.5, K::Holding, 1},     {3.25, K::Between, 0.5}, {4.0, K::Holding, 1},
        {5.3, K::EasingOut, 0.5}, {7.0, K::None, 0},       {7.999, K::None, 0},
        {8.0, K::Holding, 1},     {9.0, K::Holding, 1},    {9.0001, K::None, 0},
    };
    for (const auto& c : cases) {
        const auto ph = focus_phase_at(plan, c.t);
        EXPECT_EQ(ph.kind, c.kind) << c.t;
        EXPECT_NEAR(ph.amount, c.amount, 1e-9) << c.t;
    }
    // Between the two close zooms the view goes straight from a's box to b's.
    const PictureView base;
    const auto mid = focus_view_at(plan, base, 3.25);
    const auto va = zoom_box_view(plan, 0, base, 3.25);
    const auto vb = zoom_box_view(plan, 1, base, 3.25);
    EXPECT_NEAR(mid.x, (va.x + vb.x) / 2, 1e-12);
    EXPECT_EQ(focus_view_at(plan, base, 8.5).scale, 2.0);
    EXPECT_EQ(focus_view_at(plan, base, 7.9), base);
}

TEST(FocusView, BoxViewAimsAtTheBoxAndKeepsTheAreaCovered) {
    const auto plan = *focus_zoom_plan(clip_of({zoom("a", 0, 5, {0, 0, 0.5, 0.5}, 0, 0)}), 1, 1);
    // The centre is 0.5 + 2 * (0.5 - 0.25) = 1.0. At scale 2 the picture reaches 1.0 to each side
    // of its centre, so any further would uncover the left edge.
    const auto v = zoom_box_view(plan, 0, PictureView{}, 1);
    EXPECT_EQ(v.scale, 2.0);
    // Aiming at (0.25, 0.25) would put the centre at 1.0; the covered area holds it there.
    EXPECT_DOUBLE_EQ(v.x, 1.0);
    EXPECT_DOUBLE_EQ(v.y, 1.0);
    // A picture that covers nothing keeps the base view.
    PictureView off{3, 3, 1};
    EXPECT_EQ(zoom_box_view(plan, 0, off, 1), off);
}

TEST(FocusView, FollowsThePathAtTime) {
    FocusZoom z = zoom("a", 0, 5, {0.25, 0.25, 0.5, 0.5}, 0, 0);
    z.follow = true;
    z.path = {{0, 0.5, 0.5}, {2, 0.7, 0.5}};
    const auto plan = *focus_zoom_plan(clip_of({z}), 1, 1);
    // At 1 s the path is at x 0.6, giving 0.5 + 2 * (0.5 - 0.6) = 0.3. After its last point the
    // path holds 0.7, giving 0.1.
    EXPECT_NEAR(zoom_box_view(plan, 0, {}, 1).x, 0.3, 1e-12);
    EXPECT_NEAR(zoom_box_view(plan, 0, {}, 3).x, 0.1, 1e-12);
}

TEST(FocusView, EvaluatesWithoutAllocating) {
    FocusZoom f = zoom("b", 6, 8);
    f.follow = true;
    f.path = {{5, 0.2, 0.2}, {9, 0.8, 0.8}};
    // The short gap between a and c brings in the direct move, and the last zoom follows a path,
    // so the run counts those cases along with plain easing and holding.
    const auto plan = *focus_zoom_plan(clip_of({zoom("a", 1, 3), zoom("c", 3.2, 4), f}), 0.8, 1);
    double sum = 0;
    AllocationCount count;
    for (double t = 0; t < 10; t += 0.01) sum += focus_view_at(plan, PictureView{}, t).scale;
    EXPECT_EQ(count.count(), 0u);
    EXPECT_GT(sum, 0);
}

TEST(ZoomEase, HoldsTheFractionWithinTheEase) {
    for (auto e : {ZoomEase::Gentle, ZoomEase::Normal, ZoomEase::Snappy}) {
        EXPECT_EQ(zoom_ease(e, -0.5), 0.0);
        EXPECT_EQ(zoom_ease(e, 1.5), 1.0);
        EXPECT_NEAR(zoom_ease(e, 0.5), 0.5, 1e-12);
    }
    EXPECT_EQ(zoom_ease(ZoomEase::Normal, 0.25), 4 * 0.25 * 0.25 * 0.25);
}

TEST(FocusEdits, AddZoomFindsRoomBetweenNeighbours) {
    struct Case {
        std::vector<FocusZoom> zooms;
        double t;
        std::optional<std::pair<double, double>> made;
    };
    // A new zoom asks for 2 s, is cut short by the next zoom or the clip's end, and needs at least
    // 0.3 s. With a neighbour at 5.2 only 0.2 s is left after 5, so the start moves back to 5.2 -
    // 0.3 = 4.9; likewise 19.9 becomes 20 - 0.3 = 19.7.
    const Case cases[] = {
        {{}, 5, {{5, 7}}},
        {{zoom("a", 4, 6)}, 5, {{6, 8}}},        // inside a zoom: starts at its end
        {{zoom("a", 6, 8)}, 5, {{5, 6}}},        // next starts 1 s later
        {{zoom("a", 5.2, 8)}, 5, {{4.9, 5.2}}},  // 0.3 s beginning before the playhead
        {{zoom("a", 3, 5), zoom("b", 5.2, 8)}, 5, std::nullopt},  // no 0.3 s free
        {{}, 19.9, {{19.7, 20}}},
    };
    for (const auto& c : cases) {
        Project p = project_of(c.zooms);
        const auto before = p;
        const auto id = p.add_focus_zoom("c", {0.1, 0.1, 0.5, 0.5}, c.t);
        if (!c.made) {
            EXPECT_FALSE(id) << c.t;
            EXPECT_EQ(p, before);
            continue;
        }
        ASSERT_TRUE(id) << c.t;
        const auto& zs = *clip(p).focus_zooms;
        auto it = std::find_if(zs.begin(), zs.end(), [&](const auto& z) { return z.id == *id; });
        EXPECT_NEAR(it->start, c.made->first, 1e-9) << c.t;
        EXPECT_NEAR(it->end, c.made->second, 1e-9) << c.t;
        EXPECT_EQ(it->zoom_in, 0.6);
        EXPECT_EQ(it->id.size(), 10u);
    }
    Project locked = project_of({}, 20, true);
    EXPECT_FALSE(locked.add_focus_zoom("c", {}, 1));
}

TEST(FocusEdits, EdgeDragsAndMovesStopAtNeighbours) {
    Project p = project_of({zoom("a", 2, 4), zoom("b", 10, 12)});
    // Passing true drags the end edge. An end of 2.1 would leave 0.1 s, so it is held at 2 + 0.3 =
    // 2.3; the later 15 is held at b's start.
    EXPECT_TRUE(p.drag_focus_zoom_edge("c", "a", true, 2.1));
    EXPECT_DOUBLE_EQ(clip(p).focus_zooms->at(0).end, 2.3);
    EXPECT_TRUE(p.drag_focus_zoom_edge("c", "a", true, 15));
    EXPECT_EQ(clip(p).focus_zooms->at(0).end, 10.0);
    EXPECT_TRUE(p.drag_focus_zoom_edge("c", "a", true, 4));

    Project m = project_of({zoom("a", 2, 4), zoom("b", 10, 12)});
    auto& a = m.clips.at("c").as<MediaClip>()->focus_zooms->at(0);
    a.path = {{2, 0.5, 0.5}};
    // The zoom keeps its 2 s length, so it can start no later than 10 - 2 = 8. Path times move by
    // the same 6 s, which keeps the followed points in step with the zoom.
    EXPECT_TRUE(m.move_focus_zoom("c", "a", 9));
    EXPECT_EQ(clip(m).focus_zooms->at(0).start, 8.0);
    EXPECT_EQ(clip(m).focus_zooms->at(0).end, 10.0);
    EXPECT_EQ(clip(m).focus_zooms->at(0).path[0][0], 8.0);
    EXPECT_TRUE(m.move_focus_zoom("c", "a", -3));
    EXPECT_EQ(clip(m).focus_zooms->at(0).start, 0.0);
    EXPECT_FALSE(m.move_focus_zoom("c", "nope", 1));
}

TEST(FocusEdits, EdgeDragWithCrossedBoundsChangesNothing) {
    Project p = project_of({zoom("a", 2, 4), zoom("b", 4.1, 6)});
    // Writing start directly gets past the edit limits. The end now has to be at least 3.9 + 0.3 =
    // 4.2 and at most 4.1. Clamping to crossed bounds is undefined for std::clamp, so this case
    // needs its own handling.
    p.clips.at("c").as<MediaClip>()->focus_zooms->at(0).start = 3.9;
    const auto before = p;
    EXPECT_TRUE(p.drag_focus_zoom_edge("c", "a", true, 5));
    EXPECT_EQ(p, before);
}

TEST(FocusEdits, AmountBoxEaseAndRemove) {
    Project p = project_of({zoom("a", 2, 4, {0.25, 0.25, 0.5, 0.5})});
    // Magnification 4 means a box 1/4 wide, and the centre stays at 0.5, so x becomes 0.5 - 0.125
    // = 0.375.
    EXPECT_TRUE(p.set_focus_zoom_amount("c", "a", 4));
    const auto& z = clip(p).focus_zooms->at(0);
    EXPECT_DOUBLE_EQ(z.w, 0.25);
    EXPECT_DOUBLE_EQ(z.x, 0.375);
    // The width is raised to 1/6, the size for magnification 6, and x is limited by that new
    // width. Limiting x by the old width of 0.05 would leave it at 0.9 and the box would stick
    // out.
    EXPECT_TRUE(p.set_focus_zoom_box("c", "a", {0.9, -1, 0.05, 2}));
    const auto& b = clip(p).focus_zooms->at(0);
    EXPECT_DOUBLE_EQ(b.w, 1.0 / 6);
    EXPECT_DOUBLE_EQ(b.x, 1 - 1.0 / 6);
    EXPECT_EQ(b.h, 1.0);
    EXPECT_EQ(b.y, 0.0);
    EXPECT_TRUE(p.set_focus_zoom_ease("c", "a", ZoomEase::Snappy));
    EXPECT_EQ(clip(p).focus_zooms->at(0).ease, ZoomEase::Snappy);
    EXPECT_TRUE(p.remove_focus_zoom("c", "a"));
    EXPECT_FALSE(clip(p).focus_zooms);
    EXPECT_FALSE(p.remove_focus_zoom("c", "a"));
}

TEST(FocusMaintenance, TrimStartAndReversal) {
    MediaClip m = clip_of({zoom("gone", 1, 3.04), zoom("kept", 2.5, 5)}, 10);
    // After the 3 s shift "gone" has 0.04 s left and is dropped, while "kept" would run from -0.5
    // to 2 and is cut to start at 0.
    shift_focus_zooms(m, 3);
    ASSERT_EQ(m.focus_zooms->size(), 1u);
    EXPECT_EQ(m.focus_zooms->at(0).start, 0.0);
    EXPECT_EQ(m.focus_zooms->at(0).end, 2.0);

    MediaClip r = clip_of({zoom("a", 1, 3, {}, 0.6, 0.2)}, 10);
    // In a 10 s clip, 1 to 3 becomes 10 - 3 to 10 - 1. The two eases swap because the zoom's old
    // end now plays first.
    mirror_focus_zooms(r);
    const auto& z = r.focus_zooms->at(0);
    EXPECT_EQ(z.start, 7.0);
    EXPECT_EQ(z.end, 9.0);
    EXPECT_EQ(z.zoom_in, 0.2);
    EXPECT_EQ(z.zoom_out, 0.6);
}

CursorTrack clicks_track(std::vector<Click> clicks) {
    CursorTrack t;
    t.clicks = std::move(clicks);
    t.clicks_captured = true;
    return t;
}

TEST(AutoZoom, ClicksCloseTogetherMakeOneZoom) {
    const auto track =
        clicks_track({{4.0, 0.5, 0.5}, {4.8, 0.52, 0.5}, {5.5, 0.5, 0.52}, {7.6, 0.9, 0.9}});
    const auto groups = group_clicks(track.clicks);
    ASSERT_EQ(groups.size(), 2u);  // 2.1 s after the last starts a new group
    EXPECT_EQ(groups[0].count, 3u);
    const auto zooms = auto_focus_zooms_from_clicks(track, clip_of({}), false);
    ASSERT_EQ(zooms.size(), 2u);
    // A zoom opens 0.2 s before the first click of its group and closes 1.2 s after the last: 4.0
    // - 0.2 and 5.5 + 1.2.
    EXPECT_NEAR(zooms[0].start, 3.8, 1e-12);
    EXPECT_NEAR(zooms[0].end, 6.7, 1e-12);
    EXPECT_TRUE(zooms[0].automatic);
    // A width of 5/9 is a magnification of 1.8. Centred on 0.9, the second box would start at
    // about 0.62, so it is moved back to 1 - 5/9.
    EXPECT_DOUBLE_EQ(zooms[0].w, 5.0 / 9);
    EXPECT_DOUBLE_EQ(zooms[1].x, 4.0 / 9);  // held inside the picture
}

TEST(AutoZoom, RerunReplacesAutomaticZoomsAndKeepsHandMadeOnes) {
    Project p = project_of({zoom("hand", 12, 14)});
    const auto track = clicks_track({{4.0, 0.5, 0.5}, {13.0, 0.5, 0.5}});
    EXPECT_EQ(p.auto_zoom_clicks("c", track, false), 1u);  // the one at 13 s overlaps "hand"
    EXPECT_EQ(clip(p).focus_zooms->size(), 2u);
    // The zoom from the first run is automatic and goes before the new one is added, so the list
    // stays at two.
    EXPECT_EQ(p.auto_zoom_clicks("c", clicks_track({{8.0, 0.5, 0.5}}), false), 1u);
    ASSERT_EQ(clip(p).focus_zooms->size(), 2u);
    EXPECT_NEAR(clip(p).focus_zooms->at(0).start, 7.8, 1e-12);
    EXPECT_EQ(clip(p).focus_zooms->at(1).id, "hand");
}

TEST(AutoZoom, FollowingZoomsCarryAThinnedPath) {
    CursorTrack track = clicks_track({{4.0, 0.5, 0.5}});
    for (int i = 0; i < 200; ++i) track.samples.push_back({i * 0.05, 0.3, 0.6});
    const auto zooms = auto_focus_zooms_from_clicks(track, clip_of({}), true);
    ASSERT_EQ(zooms.size(), 1u);
    const auto& path = zooms[0].path;
    ASSERT_FALSE(path.empty());
    // The zoom runs from 3.8 to 5.2, and its path may cover the 0.6 s eases plus 0.3 s more at
    // each end: 2.9 to 6.1. Samples come every 0.05 s, but kept points are at least 0.1 s apart.
    EXPECT_GE(path.front()[0], 3.8 - 0.6 - 0.3 - 1e-9);
    EXPECT_LE(path.back()[0], 5.2 + 0.6 + 0.3 + 1e-9);
    for (std::size_t i = 1; i < path.size(); ++i)
        EXPECT_GE(path[i][0] - path[i - 1][0], 0.1 - 1e-12);
    EXPECT_NEAR(path[0][1], 0.3, 1e-12);
}

}  // namespace

// One automatic zoom among hand-made ones is enough; an unset list and an empty one both count as
// none.
TEST(FocusZoomList, AutoZoomsAreThoseMadeFromClicks) {
    MediaClip none = clip_of({});
    EXPECT_FALSE(none.has_auto_zooms());
    MediaClip by_hand = clip_of({zoom("a", 1, 2)});
    EXPECT_FALSE(by_hand.has_auto_zooms());
    FocusZoom clicked = zoom("b", 3, 4);
    clicked.automatic = true;
    MediaClip mixed = clip_of({zoom("a", 1, 2), clicked});
    EXPECT_TRUE(mixed.has_auto_zooms());
    MediaClip empty_list = clip_of({});
    empty_list.focus_zooms.emplace();
    EXPECT_FALSE(empty_list.has_auto_zooms());
}
