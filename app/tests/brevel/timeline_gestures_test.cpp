#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>

#include "brevel/snapshot.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "placed_timeline.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::kVideoRowY;
using test::place_timeline;
using test::ViewFixture;

struct Gesture {
    ViewFixture f;
    Brevel& b = f.b();
    explicit Gesture(float zoom = 100.0f) {
        b.project = test::two_clips_with_a_gap();
        b.playhead = 20.0;  // out of every reach
        b.project.markers.clear();
        place_timeline(b, zoom);
    }
    float x(double t) const { return time_x(b, t); }
    double start(const std::string& id) const { return b.project.clips.at(id).start(); }
    core::MediaClip& media(const std::string& id) { return test::media(b.project, id); }
    // Presses B's body at time t, moves to time u (same row) and releases there.
    void drag_b(double t, double u, float y = kVideoRowY) {
        press_clip_body(b, "B", x(t), kVideoRowY, {}, 1);
        timeline_pointer_move(b, x(u), y, true);
        timeline_release(b, x(u), true);
    }
};

TEST(TimelineGestures, MovesSnapWithinSevenPixelsButNotEight) {
    // 8 px of reach is worked out in 32-bit floats: at 100 px/s it is a hair under 0.08 s.
    struct Case {
        float zoom;
        double want_start;  // B is dragged so its start would land here
        double snapped;
    };
    for (const Case& c : {Case{100, 3.07, 3.0}, Case{100, 3.08, 3.08},
                          Case{64, 3.0 + 7.0 / 64, 3.0}, Case{64, 3.125, 3.125}}) {
        Gesture g(c.zoom);
        g.b.playhead = 3.0;
        press_clip_body(g.b, "B", g.x(5.5), kVideoRowY, {}, 1);
        timeline_pointer_move(g.b, g.x(c.want_start + 0.5), kVideoRowY, true);
        EXPECT_NEAR(g.start("B"), c.snapped, 1.0 / 30 + 1e-9) << c.zoom << " " << c.want_start;
        EXPECT_EQ(g.b.timeline->snap_line.has_value(), c.snapped == 3.0) << c.want_start;
        timeline_release(g.b, g.x(c.want_start + 0.5), true);
        EXPECT_FALSE(g.b.timeline->snap_line);
    }
}

TEST(TimelineGestures, WhenBothEdgesSnapTheSmallerMoveWinsAndATieTakesTheStart) {
    // Times in 64ths of a second at 64 px/s, so every distance is exact. B is 3 s long; the
    // playhead at 3 s draws its start, a marker at 6.125 s its end.
    struct Case {
        double wanted;  // the start the pointer asks for
        double snap_line, start;
    };
    for (const Case& c : {Case{3.0625, 3.0, 3.0},           // 4 px from both: the start wins
                          Case{3.078125, 6.125, 3.125}}) {  // the end is 3 px off, the start 5
        Gesture g(64);
        g.b.playhead = 3.0;
        g.b.project.markers.push_back(core::Marker{"m", 6.125, "M", "#ffb020", {}});
        press_clip_body(g.b, "B", g.x(5.5), kVideoRowY, {}, 1);
        timeline_pointer_move(g.b, g.x(c.wanted + 0.5), kVideoRowY, true);
        EXPECT_EQ(g.b.timeline->snap_line, c.snap_line) << c.wanted;
        // The move itself lands on the frame grid.
        EXPECT_NEAR(g.start("B"), c.start, 1.0 / 30) << c.wanted;
    }
}

TEST(TimelineGestures, TheMagneticMainTrackDoesNotSnap) {
    Gesture g;
    g.b.project.settings.magnetic = true;
    g.b.playhead = 3.0;
    press_clip_body(g.b, "B", g.x(5.5), kVideoRowY, {}, 1);
    timeline_pointer_move(g.b, g.x(3.55), kVideoRowY, true);
    EXPECT_FALSE(g.b.timeline->snap_line);
}

TEST(TimelineGestures, DragKindsFollowTheirUnitsAndLimits) {
    struct Case {
        const char* what;
        double t;  // pointer time of the move
        double want;
    };
    // A is 0..3 s: fades stop at half of it, in tenths.
    for (const Case& c : {Case{"in", 0.34, 0.3}, Case{"in", 0.36, 0.4}, Case{"in", 2.9, 1.5},
                          Case{"in", -1.0, 0.0}, Case{"out", 2.0, 1.0}, Case{"out", 0.2, 1.5}}) {
        Gesture g;
        const bool out = std::string(c.what) == "out";
        g.b.begin_clip_drag("A", ClipDragKind::fade(out), g.x(out ? 3.0 : 0.0), 80);
        drag_timeline(g.b, g.x(c.t), 80);
        EXPECT_DOUBLE_EQ(out ? g.media("A").fade_out : g.media("A").fade_in, c.want)
            << c.what << " " << c.t;
    }
    // B is 5..8 s with a transition: 0.05 s steps in 0.1..duration.
    for (const Case& c : {Case{"tr", 5.33, 0.35}, Case{"tr", 4.0, 0.1}, Case{"tr", 9.5, 3.0}}) {
        Gesture g;
        g.b.begin_clip_drag("B", ClipDragKind::transition_length(), g.x(5.5), 80);
        drag_timeline(g.b, g.x(c.t), 80);
        const auto& tr = *g.media("B").transition_in;
        EXPECT_DOUBLE_EQ(tr.at("duration").get<double>(), c.want) << c.t;
        EXPECT_EQ(tr.at("kind"), "fade");
    }
}

TEST(TimelineGestures, VolumeSticksToOneAndStaysInsideNoughtToTwo) {
    struct Case {
        float rise;  // px up on a 60-px lane from volume 1
        double want;
    };
    for (const Case& c : {Case{0.9f, 1.0}, Case{-0.9f, 1.0}, Case{-1.2f, 0.96}, Case{1.2f, 1.04},
                          Case{15.0f, 1.5}, Case{500.0f, 2.0}, Case{-500.0f, 0.0}}) {
        Gesture g;
        g.b.begin_clip_drag("A", ClipDragKind::volume(1.0, 60.0f), g.x(1.0), 100.0f);
        drag_timeline(g.b, g.x(1.0), 100.0f - c.rise);
        if (std::abs(c.rise) < 3.0f) drag_timeline(g.b, g.x(1.0) + 3.0f, 100.0f - c.rise);
        EXPECT_DOUBLE_EQ(g.media("A").volume, c.want) << c.rise;
    }
}

TEST(TimelineGestures, NothingHappensUntilThreePixelsOnEitherAxis) {
    Gesture g;
    const core::Project before = g.b.project;
    press_clip_body(g.b, "B", g.x(5.5), kVideoRowY, {}, 1);
    timeline_pointer_move(g.b, g.x(5.5) + 2.0f, kVideoRowY + 2.0f, true);
    EXPECT_FALSE(g.b.timeline->clip_press->moved);
    EXPECT_EQ(g.b.project, before);
    timeline_pointer_move(g.b, g.x(5.5) + 3.0f, kVideoRowY, true);
    EXPECT_TRUE(g.b.timeline->clip_press->moved);
    EXPECT_NEAR(g.start("B"), 5.03, 1.0 / 30);
}

TEST(TimelineGestures, AReleaseIsOneUndoStepAndDraggingBackRecordsNothing) {
    Gesture g;
    g.b.edit([](core::Project& p) { p.name = "renamed"; });
    g.b.undo();
    ASSERT_EQ(g.b.redo_stack.size(), 1u);
    const auto revision = g.b.edit_revision;

    g.drag_b(5.5, 6.5);
    EXPECT_DOUBLE_EQ(g.start("B"), 6.0);
    EXPECT_EQ(g.b.undo_stack.size(), 1u);
    EXPECT_TRUE(g.b.redo_stack.empty());
    EXPECT_EQ(g.b.edit_revision, revision + 1);
    g.b.undo();
    EXPECT_DOUBLE_EQ(g.start("B"), 5.0);
    g.b.redo();
    EXPECT_DOUBLE_EQ(g.start("B"), 6.0);

    Gesture back;
    back.b.edit([](core::Project& p) { p.name = "renamed"; });
    back.b.undo();
    press_clip_body(back.b, "B", back.x(5.5), kVideoRowY, {}, 1);
    timeline_pointer_move(back.b, back.x(7.0), kVideoRowY, true);
    timeline_pointer_move(back.b, back.x(5.5), kVideoRowY, true);
    timeline_release(back.b, back.x(5.5), true);
    EXPECT_TRUE(back.b.undo_stack.empty());
    EXPECT_EQ(back.b.redo_stack.size(), 1u);
}

TEST(TimelineGestures, CancelPutsThePressCopyBackAndLaterMovesDoNothing) {
    Gesture g;
    const core::Project before = g.b.project;
    press_clip_body(g.b, "B", g.x(5.5), kVideoRowY, {}, 1);
    timeline_pointer_move(g.b, g.x(7.5), kVideoRowY, true);
    ASSERT_NE(g.b.project, before);
    EXPECT_TRUE(cancel_clip_press(g.b));
    EXPECT_EQ(g.b.project, before);
    timeline_pointer_move(g.b, g.x(9.0), kVideoRowY, true);
    timeline_release(g.b, g.x(9.0), true);
    EXPECT_EQ(g.b.project, before);
    EXPECT_TRUE(g.b.undo_stack.empty());
    EXPECT_FALSE(cancel_clip_press(g.b));
}

TEST(TimelineGestures, DragStepsNeverCopyTheTranscripts) {
    Gesture g;
    g.b.project.transcripts["asset-1"] = core::Json{{"words", core::Json::array({"a", "b"})}};
    const core::Json* held = &g.b.project.transcripts.at("asset-1").get();
    press_clip_body(g.b, "B", g.x(5.5), kVideoRowY, {}, 1);
    for (double t : {6.0, 6.5, 7.0}) timeline_pointer_move(g.b, g.x(t), kVideoRowY, true);
    EXPECT_EQ(&g.b.project.transcripts.at("asset-1").get(), held);
    cancel_clip_press(g.b);
    EXPECT_EQ(&g.b.project.transcripts.at("asset-1").get(), held);
    EXPECT_EQ(g.b.project.transcripts.at("asset-1").at("words").size(), 2u);
}

TEST(TimelineGestures, AClickSelectsAndPutsThePlayheadInsideTheClip) {
    struct Case {
        double playhead, press, want;
    };
    for (const Case& c : {Case{20.0, 6.0, 6.0}, Case{6.5, 7.0, 6.5},  // already inside: kept
                          Case{20.0, 7.9999, 8.0 - 1.0 / 30}}) {      // the end: a frame before
        Gesture g;
        g.b.playhead = c.playhead;
        g.b.select_clip("A");
        g.b.selected_clips = {"X"};
        press_clip_body(g.b, "B", g.x(c.press), kVideoRowY, {}, 1);
        timeline_release(g.b, g.x(c.press), true);
        EXPECT_EQ(g.b.selected_clip, "B");
        EXPECT_TRUE(g.b.selected_clips.empty());
        EXPECT_NEAR(g.b.playhead, c.want, 1e-9) << c.press;
        EXPECT_TRUE(g.b.undo_stack.empty());
    }
}

TEST(TimelineGestures, ALockedClipIsSelectedButNotDragged) {
    Gesture g;
    for (auto& t : g.b.project.tracks) t.locked = t.kind == core::TrackKind::Video;
    const core::Project before = g.b.project;
    g.drag_b(5.5, 7.0);
    EXPECT_EQ(g.b.selected_clip, "B");
    EXPECT_EQ(g.b.project, before);
    EXPECT_TRUE(g.b.undo_stack.empty());
}

TEST(TimelineGestures, NearThePlayheadAPressScrubsOrPicksTheGap) {
    Gesture g;
    g.b.playhead = 4.0;  // inside the gap 3..5
    // A click within 5 px of the playhead line on the empty stretch picks the gap.
    press_timeline_background(g.b, g.x(4.0) + 4.0f, kVideoRowY, {});
    timeline_release(g.b, g.x(4.0) + 4.0f, true);
    ASSERT_TRUE(g.b.selected_gap);
    EXPECT_EQ(g.b.selected_gap->start, 3.0);
    EXPECT_EQ(g.b.selected_gap->end, 5.0);
    // Dragging from there moves the playhead.
    press_timeline_background(g.b, g.x(4.0), kVideoRowY, {});
    timeline_pointer_move(g.b, g.x(4.5), kVideoRowY, true);
    EXPECT_TRUE(g.b.timeline->scrubbing_playhead);
    EXPECT_NEAR(g.b.playhead, 4.5, 1.0 / 30);
    timeline_release(g.b, g.x(4.5), true);
    EXPECT_FALSE(g.b.timeline->scrubbing_playhead);
    // After the last clip there is no gap to pick.
    g.b.selected_gap.reset();
    g.b.project.clips.at("B").base().duration = 1.0;  // B: 5..6
    g.b.playhead = 7.0;
    press_timeline_background(g.b, g.x(7.0), kVideoRowY, {});
    timeline_release(g.b, g.x(7.0), true);
    EXPECT_FALSE(g.b.selected_gap);
}

// A click on an empty stretch of a row picks the gap the timeline draws there, or nothing.
TEST(TimelineGestures, AClickPicksOnlyAGapTheTrackHas) {
    struct Case {
        double at;
        std::optional<std::pair<double, double>> gap;
    };
    // Clips 0.5..1, 1.02..2 (apart by less than a frame) and 3..4.
    for (const Case& c : {Case{0.2, std::pair{0.0, 0.5}}, Case{2.5, std::pair{2.0, 3.0}},
                          Case{1.01, std::nullopt}, Case{4.5, std::nullopt}}) {
        Gesture g(200.0f);
        const std::string video = g.media("A").track_id;
        g.b.project.clips.clear();
        for (const auto& [id, start, d] :
             {std::tuple{"P", 0.5, 0.5}, std::tuple{"Q", 1.02, 0.98}, std::tuple{"R", 3.0, 1.0}})
            g.b.project.clips.emplace(id, core::Clip(test::media_clip(id, video, start, d)));
        // Beside the playhead a click on the row is a click, not the start of a box selection.
        g.b.playhead = c.at;
        press_timeline_background(g.b, g.x(c.at) + 1.0f, kVideoRowY, {});
        timeline_release(g.b, g.x(c.at) + 1.0f, true);
        ASSERT_EQ(g.b.selected_gap.has_value(), c.gap.has_value()) << c.at;
        if (!c.gap) continue;
        EXPECT_EQ(g.b.selected_gap->start, c.gap->first) << c.at;
        EXPECT_EQ(g.b.selected_gap->end, c.gap->second) << c.at;
        EXPECT_EQ(g.b.selected_gap->track_id, video);
    }
}

TEST(TimelineGestures, AltDragDuplicatesEachGroupIntoANewGroupOfItsOwn) {
    Gesture g;
    core::Project& p = g.b.project;
    const std::string video = test::track_of_kind(p, core::TrackKind::Video);
    const std::string audio = test::track_of_kind(p, core::TrackKind::Audio);
    p.clips.clear();
    auto add = [&](std::string id, std::string track, double start, std::string link) {
        core::MediaClip c = test::media_clip(id, track, start, 1.0);
        c.link_id = link;
        p.clips.emplace(id, core::Clip(c));
    };
    add("v1", video, 0, "g1");
    add("s1", audio, 0, "g1");
    add("v2", video, 3, "g2");
    add("s2", audio, 3, "g2");
    g.b.select_clip("v1");
    g.b.selected_clips = {"v2"};
    press_clip_body(g.b, "v1", g.x(0.5), kVideoRowY, {.alt = true}, 1);
    timeline_pointer_move(g.b, g.x(5.5), kVideoRowY, true);
    timeline_release(g.b, g.x(5.5), true);

    ASSERT_EQ(g.b.project.clips.size(), 8u);
    for (const char* id : {"v1", "s1", "v2", "s2"}) EXPECT_TRUE(g.b.project.clips.contains(id));
    std::map<double, std::set<std::string>> groups_at;  // start → link ids of the copies there
    for (const auto& [id, c] : g.b.project.clips)
        if (c.start() >= 5.0) groups_at[c.start()].insert(*c.link_id());
    ASSERT_EQ(groups_at.size(), 2u);
    const std::string first = *groups_at.at(5.0).begin(), second = *groups_at.at(8.0).begin();
    EXPECT_EQ(groups_at.at(5.0).size(), 1u);
    EXPECT_EQ(groups_at.at(8.0).size(), 1u);
    EXPECT_NE(first, second);
    for (const auto& old : {"g1", "g2"}) {
        EXPECT_NE(first, old);
        EXPECT_NE(second, old);
    }
    // The pressed clip's copy is the primary; the other copies are the rest of the selection.
    ASSERT_TRUE(g.b.selected_clip);
    EXPECT_EQ(g.b.project.clips.at(*g.b.selected_clip).start(), 5.0);
    EXPECT_EQ(g.b.project.clips.at(*g.b.selected_clip).track_id(), video);
    EXPECT_EQ(g.b.selected_clips.size(), 3u);
    g.b.undo();
    EXPECT_EQ(g.b.project.clips.size(), 4u);
}

TEST(TimelineGestures, MovingAMainTrackClipLaterTurnsTheMagnetOffWithTheNotice) {
    Gesture g;
    g.b.project.settings.magnetic = true;
    g.b.project.apply_magnet();  // B packs to 3..6
    ASSERT_DOUBLE_EQ(g.start("B"), 3.0);
    g.drag_b(4.0, 5.0);
    EXPECT_FALSE(g.b.project.settings.magnet_on());
    EXPECT_TRUE(g.b.pending_status || g.b.status_message);
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

TEST(TimelineGestures, AnEditOrUndoDuringAHeldClipDragEndsTheDragFirst) {
    Gesture g;
    press_clip_body(g.b, "B", g.x(6.0), test::kVideoRowY, {}, 1);
    timeline_pointer_move(g.b, g.x(7.0), test::kVideoRowY, true);
    ASSERT_TRUE(g.b.timeline->clip_press);
    const double moved = g.start("B");
    ASSERT_NE(moved, 5.0);
    add_marker(g.b);
    EXPECT_FALSE(g.b.timeline->clip_press);
    EXPECT_EQ(g.b.undo_stack.size(), 2u);
    g.b.undo();
    EXPECT_TRUE(g.b.project.markers.empty());
    EXPECT_EQ(g.start("B"), moved) << "the drag is a step of its own";
    g.b.undo();
    EXPECT_EQ(g.start("B"), 5.0);

    // Undo while the drag is held: the drag goes, and the step before it is undone.
    g.b.redo();
    press_clip_body(g.b, "B", g.x(moved + 1.0), test::kVideoRowY, {}, 1);
    timeline_pointer_move(g.b, g.x(moved + 2.0), test::kVideoRowY, true);
    ASSERT_TRUE(g.b.timeline->clip_press);
    g.b.undo();
    EXPECT_FALSE(g.b.timeline->clip_press);
    EXPECT_EQ(g.start("B"), 5.0);
}

}  // namespace
}  // namespace tavelin::app
