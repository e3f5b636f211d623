// Beat markers and cutting the main track to the beat.
#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "tavelin/core/edit/beat_sync.h"

namespace tavelin::core::testing {
namespace {

// The main track M holding clips of a 10 s video asset "v" unless told otherwise.
Project beat_project(const std::vector<double>& beats) {
    // The beats reach sync_to_beats only as markers in the project. The video's 10 s limit how far
    // a clip can be lengthened; the picture, with length 0, sets no such limit.
    Project p = four_tracks(false);
    add_asset(p, "v", AssetKind::Video, 10);
    add_asset(p, "img", AssetKind::Image, 0);
    set_beat_markers(p, beats);
    return p;
}

TEST(BeatMarkers, AreReplacedOnTheFrameGridSortedInWithTheOthers) {
    Project p = blank_project();
    Marker chapter;
    chapter.id = "ch";
    chapter.time = 1.5;
    chapter.label = "Intro";
    p.markers.push_back(chapter);
    set_beat_markers(p, {2.0, 1.0, 1.01});
    // The second call drops the beats of the first and leaves the chapter marker alone, so three
    // markers remain and not more.
    set_beat_markers(p, {2.0, 1.01});
    ASSERT_EQ(p.markers.size(), 3u);
    EXPECT_DOUBLE_EQ(p.markers[0].time, 1.0);  // 1.01 lands on frame 30
    EXPECT_EQ(p.markers[1].id, "ch");
    EXPECT_DOUBLE_EQ(p.markers[2].time, 2.0);
    for (const Marker* m : {&p.markers[0], &p.markers[2]}) {
        EXPECT_EQ(m->label, "Beat");
        EXPECT_EQ(m->color, "#ffb020");
        ASSERT_TRUE(m->extra.find("beat"));
        EXPECT_EQ(*m->extra.find("beat"), Json(true));
    }
    EXPECT_NE(p.markers[0].id, p.markers[2].id);
    EXPECT_EQ(beat_times(p), (std::vector<double>{1.0, 2.0}));
    // Clearing takes out both beats and keeps the chapter, although all three sit in the same
    // list.
    clear_beat_markers(p);
    ASSERT_EQ(p.markers.size(), 1u);
    EXPECT_EQ(p.markers[0].id, "ch");
}

// One clip at 0 on the main track; where it ends after the sync.
struct CutCase {
    const char* name;
    std::vector<double> beats;
    double duration;
    std::string asset;
    double source_in;
    double want_end;
};

TEST(SyncToBeats, EachClipEndsOnTheBeatItsSourceAllows) {
    // A clip with source_in 8.5 has 1.5 s of its 10 s source left. Beat 1.8 is therefore out of
    // reach and 1.2 is taken; with only 1.8 and 2.4 on offer the clip keeps its end at 1.0. The
    // picture goes to 0.5 although 4.9 is much nearer to its old end at 5.
    const CutCase cases[] = {
        {"0.2 is under the floor, 1.9 nearer than 2.4", {0.2, 1.9, 2.4}, 2, "v", 0, 1.9},
        {"equal distance: the earlier", {1.5, 2.5}, 2, "v", 0, 1.5},
        {"never past the source's end", {1.2, 1.8}, 1, "v", 8.5, 1.2},
        {"beats only past the source: kept", {1.8, 2.4}, 1, "v", 8.5, 1.0},
        {"a picture takes the first beat from 0.3", {0.5, 4.9}, 5, "img", 0, 0.5},
        {"a missing asset has no limit", {9.0}, 2, "gone", 0, 9.0},
    };
    for (const CutCase& c : cases) {
        Project p = beat_project(c.beats);
        MediaClip& m = put(p, media("a", "M", 0, c.duration, c.asset));
        m.source_in = c.source_in;
        sync_to_beats(p, 1);
        EXPECT_NEAR(end_of(p, "a"), c.want_end, 1e-9) << c.name;
    }
}

TEST(SyncToBeats, EveryNthBeatAfterTheFirstStartIsUsed) {
    // With n = 2 the beats 1, 3 and 5 are used; the one at the first start (0) is not.
    Project p = beat_project({0, 1, 2, 3, 4, 5, 6});
    put(p, media("a", "M", 0, 1.2, "v"));
    put(p, media("b", "M", 1.2, 1.5, "v"));
    put(p, media("c", "M", 2.7, 2.5, "v"));
    // Clip "a" is cut from 1.2 to 1, "b" closes up to 1 and runs to 3, and "c" then starts at 3
    // and ends at 5. Each start depends on the end before it, so the clips have to be handled from
    // left to right.
    EXPECT_EQ(sync_to_beats(p, 2), 3u);
    EXPECT_DOUBLE_EQ(end_of(p, "a"), 1);
    EXPECT_DOUBLE_EQ(start_of(p, "b"), 1);
    EXPECT_DOUBLE_EQ(end_of(p, "b"), 3);
    EXPECT_DOUBLE_EQ(end_of(p, "c"), 5);
}

TEST(SyncToBeats, AReversedClipKeepsItsEndInTheSourceAndFadesShrink) {
    Project p = beat_project({2});
    MediaClip& m = put(p, media("a", "M", 0, 3, "v"), "L");
    // A reversed clip plays its source from the high end down, so cutting its tail removes the low
    // side. Going from 3 s to 2 s therefore moves source_in from 1 to 2.
    m.reversed = true;
    m.source_in = 1;
    m.fade_in = 1;
    m.speed_ramp = std::vector<double>{1, 2, 1};
    MediaClip& sound = put(p, media("s", "U", 0, 3, "v"), "L");
    sound.source_in = 1;
    // The count is 1 although two clips change: the linked sound on U follows without being
    // counted.
    EXPECT_EQ(sync_to_beats(p, 1), 1u);
    const auto& got = *p.clips.at("a").as<MediaClip>();
    EXPECT_DOUBLE_EQ(got.duration, 2);
    EXPECT_DOUBLE_EQ(got.source_in, 2);
    // The fade of 1 s is exactly half of the new 2 s, the longest that may stay. The speed ramp
    // does not survive the new length.
    EXPECT_DOUBLE_EQ(got.fade_in, 1);
    EXPECT_FALSE(got.speed_ramp);
    // The linked sound follows, and moves its in-point the same way.
    EXPECT_DOUBLE_EQ(p.clips.at("s").duration(), 2);
    EXPECT_DOUBLE_EQ(p.clips.at("s").as<MediaClip>()->source_in, 2);
}

TEST(SyncToBeats, AFadeLongerThanHalfTheNewLengthIsCut) {
    Project p = beat_project({1.5});
    MediaClip& m = put(p, media("a", "M", 0, 2, "v"));
    m.fade_in = 1;
    sync_to_beats(p, 1);
    // The clip shrinks from 2 s to 1.5 s, and half of that is 0.75, so the fade of 1 s is cut to
    // it.
    EXPECT_DOUBLE_EQ(p.clips.at("a").as<MediaClip>()->fade_in, 0.75);
}

TEST(SyncToBeats, ATextClipOnTheMainTrackMovesUpUncounted) {
    Project p = beat_project({1});
    put(p, media("a", "M", 0, 1.2, "v"));
    put(p, text("t", "M", 3, 2));
    EXPECT_EQ(sync_to_beats(p, 1), 1u);
    // Clip "a" now ends at 1, and the text moves from 3 to that point with its length unchanged,
    // since text is not fitted to beats.
    EXPECT_DOUBLE_EQ(start_of(p, "t"), 1.0);
    EXPECT_DOUBLE_EQ(p.clips.at("t").duration(), 2);
}

TEST(SyncToBeats, WithoutBeatsNothingChangesNotEvenTheMagnet) {
    Project p = four_tracks(true);
    add_asset(p, "v", AssetKind::Video, 10);
    // The clip starts at 1 s, so there is a gap before it. Comparing the whole project with the
    // copy shows that the gap stays when there is no beat to use.
    put(p, media("a", "M", 1, 1, "v"));
    const Project before = p;
    EXPECT_EQ(sync_to_beats(p, 1), 0u);
    EXPECT_EQ(p, before);
    // A beat only before the first start selects nothing either.
    set_beat_markers(p, {0.5});
    const Project marked = p;
    EXPECT_EQ(sync_to_beats(p, 1), 0u);
    EXPECT_EQ(p, marked);
}

TEST(SyncToBeats, AClipAlreadyOnItsBeatIsNotCounted) {
    Project p = beat_project({2});
    put(p, media("a", "M", 0, 2, "v"));
    // The result counts clips that changed, not clips that were looked at.
    EXPECT_EQ(sync_to_beats(p, 1), 0u);
}

}  // namespace
}  // namespace tavelin::core::testing
