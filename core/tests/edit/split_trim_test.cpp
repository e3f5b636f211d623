/*
 * Checks cutting clips in two and dragging their edges. split_clip cuts one clip and returns the
 * id of the new right part, or nothing when it refuses; split_at cuts the clips at a time, linked
 * ones included, and returns the ids of the right parts. The left part keeps the old id.
 * trim_clips_to_time moves an edge as far as file, neighbours and the one-frame minimum allow, and
 * returns where the edge ended up. trim_start_to and trim_end_to change a lone clip without a
 * project.
 */
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/split_trim.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

constexpr double frame = 1.0 / 30;

TEST(Split, SnapsToTheFrameAndSparesCutsNearAnEdge) {
    Project p = four_tracks(false);
    put(p, media("a", "M", 8, 4));
    put(p, media("b", "V", 9.99, 4.01));
    put(p, media("c", "U", 6, 4.01));
    // An empty id list means whatever lies at that time. 10.01 s is 300.3 frames and snaps to
    // 10.0, which is 0.01 s after the start of "b" and 0.01 s before the end of "c". Both are less
    // than a frame, so "a" alone is cut.
    const auto rights = p.split_at(10.01, {});
    ASSERT_EQ(rights.size(), 1u);
    EXPECT_EQ(end_of(p, "a"), 10.0);
    EXPECT_EQ(start_of(p, rights[0]), 10.0);
    EXPECT_EQ(end_of(p, rights[0]), 12.0);
    EXPECT_EQ(p.clips.size(), 4u);
    EXPECT_TRUE(p.split_at(20, {}).empty());
}

TEST(Split, FadesAndTransitionStayOnTheirSide) {
    Project p = four_tracks(false);
    MediaClip m = media("a", "M", 0, 10);
    m.fade_in = 1;
    m.fade_out = 2;
    m.transition_in = Json::object({{"kind", "fade"}});
    m.source_in = 1;
    m.extra.put("fadeIn", Json(1));
    m.extra.put("fadeToBlack", Json(2));
    put(p, m);
    // What acts at the start (fade-in, transition) stays with the left part, what acts at the end
    // goes to the right. The right part begins 4 s further into the file: 1 + 4 = 5.
    const auto right_id = p.split_clip("a", 4);
    ASSERT_TRUE(right_id);
    const auto& left = *p.clips.at("a").as<MediaClip>();
    const auto& right = *p.clips.at(*right_id).as<MediaClip>();
    EXPECT_EQ(left.duration, 4.0);
    EXPECT_EQ(left.fade_in, 1.0);
    EXPECT_EQ(left.fade_out, 0.0);
    EXPECT_TRUE(left.transition_in);
    EXPECT_TRUE(left.extra.contains("fadeIn"));
    EXPECT_FALSE(left.extra.contains("fadeToBlack"));
    EXPECT_EQ(right.start, 4.0);
    EXPECT_EQ(right.duration, 6.0);
    EXPECT_EQ(right.fade_in, 0.0);
    EXPECT_EQ(right.fade_out, 2.0);
    EXPECT_FALSE(right.transition_in);
    EXPECT_FALSE(right.extra.contains("fadeIn"));
    EXPECT_TRUE(right.extra.contains("fadeToBlack"));
    EXPECT_EQ(right.source_in, 5.0);
    EXPECT_NE(*right_id, "a");
}

TEST(Split, RightPartsOfALinkedPairFormTheirOwnPair) {
    Project p = four_tracks(false);
    put(p, media("v", "M", 0, 4), "L");
    put(p, media("s", "U", 0, 4), "L");
    put(p, media("other", "M", 4, 4), "K");
    // Naming "v" is enough to cut its partner "s" too. The right parts need a link id of their
    // own, or a later edit on one side would reach across the cut to the other.
    const auto rights = p.split_at(2, {"v"});
    ASSERT_EQ(rights.size(), 2u);
    EXPECT_EQ(p.clips.at("v").link_id(), "L");
    EXPECT_EQ(p.clips.at("s").link_id(), "L");
    const auto& link = p.clips.at(rights[0]).link_id();
    ASSERT_TRUE(link);
    EXPECT_NE(*link, "L");
    EXPECT_EQ(p.clips.at(rights[1]).link_id(), link);
    EXPECT_EQ(end_of(p, "other"), 8.0);
}

TEST(Split, CaptionWordsAreCutAtTheSplit) {
    Project p = four_tracks(false);
    CaptionClip c = caption("c", "T", 0, 6);
    // Word times count from the start of the clip. "a" spans the cut and appears in both parts, as
    // 2.5..3 on the left and 0..0.4 on the right; "b" moves to 0.6..1.
    c.words = {{"a", 2.5, 3.4, {}}, {"b", 3.6, 4, {}}, {"c", 1, 3, {}}};
    put(p, c);
    const auto right_id = p.split_clip("c", 3);
    const auto& left = p.clips.at("c").as<CaptionClip>()->words;
    const auto& right = p.clips.at(*right_id).as<CaptionClip>()->words;
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].end, 3.0);
    EXPECT_EQ(left[1].text, "c");
    ASSERT_EQ(right.size(), 2u);  // "c" ends at the cut
    EXPECT_EQ(right[0].start, 0.0);
    EXPECT_NEAR(right[0].end, 0.4, 1e-12);
    EXPECT_NEAR(right[1].start, 0.6, 1e-12);
    EXPECT_EQ(right[1].end, 1.0);
}

TEST(Split, KeyframesAndFocusZoomsFollowTheCut) {
    Project p = four_tracks(false);
    MediaClip m = media("a", "M", 10, 10);
    m.keyframes = KeyframeMap{{"x", {Keyframe{1, 0, {}}, Keyframe{5, 1, {}}}}};
    FocusZoom z1;
    z1.id = "z1";
    z1.start = 2;
    z1.end = 6;
    FocusZoom z2 = z1;
    z2.id = "z2";
    // The cut falls 4 s into the clip. "z2" starts at 3.97, which would leave 0.03 s on the left,
    // less than a frame, so that side drops it. "z1" is shared, 2..4 on the left and 0..2 on the
    // right.
    z2.start = 13.97 - 10;
    m.focus_zooms = std::vector<FocusZoom>{z1, z2};
    put(p, m);
    const auto right_id = p.split_clip("a", 14);
    const auto& left = *p.clips.at("a").as<MediaClip>();
    const auto& right = *p.clips.at(*right_id).as<MediaClip>();
    // Both parts keep both keyframes, even those outside their own range. With the times 1 and 5
    // shifted to -3 and 1, the right part still follows the same curve.
    EXPECT_EQ(left.keyframes->at("x")[1].t, 5.0);
    EXPECT_EQ(right.keyframes->at("x")[0].t, -3.0);
    EXPECT_EQ(right.keyframes->at("x")[1].t, 1.0);
    ASSERT_EQ(left.focus_zooms->size(), 1u);
    EXPECT_EQ((*left.focus_zooms)[0].end, 4.0);
    ASSERT_EQ(right.focus_zooms->size(), 2u);
    EXPECT_EQ((*right.focus_zooms)[0].start, 0.0);
    EXPECT_EQ((*right.focus_zooms)[0].end, 2.0);
    EXPECT_EQ((*right.focus_zooms)[1].id, "z2");
}

TEST(Split, ARampBecomesTwoRampsThatMeetAtTheCut) {
    for (bool reversed : {false, true}) {
        Project p = four_tracks(false);
        MediaClip m = media("a", "M", 0, 8);
        m.source_in = 3;
        m.speed = 1.5;
        m.speed_ramp = std::vector<double>{0.5, 3.0, 1.0};
        if (reversed) m.reversed = true;
        put(p, m);
        // speed is the average over the ramp, so 8 s at 1.5 cover 12 s of file, 3..15. The file
        // time shown at 3 s is read before the split, and the two parts must meet there.
        const double shown = m.source_time_at(3.0);
        const auto right_id = p.split_clip("a", 3.0);
        const auto& left = *p.clips.at("a").as<MediaClip>();
        const auto& right = *p.clips.at(*right_id).as<MediaClip>();
        ASSERT_EQ(left.speed_ramp->size(), 5u);
        ASSERT_EQ(right.speed_ramp->size(), 5u);
        const double left_end = left.source_in + left.speed * left.duration;
        const double right_end = right.source_in + right.speed * right.duration;
        if (!reversed) {
            EXPECT_NEAR(left_end, shown, 1e-9);
            EXPECT_NEAR(right.source_in, shown, 1e-9);
            EXPECT_NEAR(right_end, 3 + 12.0, 1e-9);
        } else {
            // Backwards: the left part holds the later source.
            EXPECT_NEAR(left.source_in, shown, 1e-9);
            EXPECT_NEAR(right_end, shown, 1e-9);
            EXPECT_NEAR(right.source_in, 3.0, 1e-9);
        }
    }
}

TEST(Split, ReversedClipsCutTheirSourceFromTheOtherEnd) {
    Clip c(media("a", "M", 0, 10));
    c.as<MediaClip>()->source_in = 5;
    c.as<MediaClip>()->reversed = true;
    // The clip plays its file from 15 back to 5. Cutting 2 s off the start removes 13..15 and
    // leaves source_in at 5; moving the end from 10 to 6 removes 5..9 and raises source_in to 9.
    trim_start_to(c, 2);
    EXPECT_EQ(c.as<MediaClip>()->source_in, 5.0);
    trim_end_to(c, 6);
    EXPECT_EQ(c.as<MediaClip>()->source_in, 9.0);
    EXPECT_EQ(c.duration(), 4.0);
}

// Mend: the single split refuses what would damage the project.
TEST(Split, RefusesLockedTracksAndCutsOutsideTheClip) {
    Project p = four_tracks(false);
    p.tracks[2].locked = true;
    put(p, media("locked", "M", 0, 4));
    put(p, media("free", "V", 0, 4));
    const Project before = p;
    EXPECT_FALSE(p.split_clip("locked", 2));
    EXPECT_FALSE(p.split_clip("free", 0));
    EXPECT_FALSE(p.split_clip("free", 5));
    EXPECT_FALSE(p.split_clip("missing", 1));
    // "locked" also lies at 2 s, yet split_at passes it over and cuts "free" alone.
    EXPECT_TRUE(p.split_at(2, {}).size() == 1u);
    EXPECT_EQ(p.clips.at("locked"), before.clips.at("locked"));
}

struct Trim {
    const char* name;
    TrimEdge edge;
    double time;
    double start, end;  // the trimmed clip afterwards
};

// A video clip 4..8 with 2 s of file before it and 3 s after it, speed 1, between a clip at
// 1..3 and one at 9..12 on an ordinary track.
TEST(TrimToTime, LimitsOfSourceNeighboursAndLength) {
    // The nearest limit counts. The file would let the start go back to 4 - 2 = 2, but the clip
    // before ends at 3; it would let the end reach 8 + 3 = 11, but the next clip starts at 9. An
    // edge dragged across the other stops one frame short of it.
    const Trim cases[] = {
        {"start to 1 s: file has 2 s before", TrimEdge::Start, 1, 3.0, 8},
        {"start to 3.5", TrimEdge::Start, 3.5, 3.5, 8},
        {"start past the end", TrimEdge::Start, 10, 8 - frame, 8},
        {"end to 20: next clip at 9", TrimEdge::End, 20, 4, 9},
        {"end before the start", TrimEdge::End, 2, 4, 4 + frame},
        {"end snaps", TrimEdge::End, 6.01, 4, 6},
    };
    for (const auto& c : cases) {
        Project p = four_tracks(false);
        add_asset(p, "vid", AssetKind::Video, 9);
        MediaClip m = media("a", "V", 4, 4, "vid");
        m.source_in = 2;
        put(p, m);
        put(p, media("before", "V", 1, 2));
        put(p, media("after", "V", 9, 3));
        const double got = p.trim_clips_to_time("a", c.edge, c.time);
        EXPECT_NEAR(start_of(p, "a"), c.start, 1e-9) << c.name;
        EXPECT_NEAR(end_of(p, "a"), c.end, 1e-9) << c.name;
        EXPECT_NEAR(got, c.edge == TrimEdge::Start ? c.start : c.end, 1e-9) << c.name;
    }
}

// A neighbour that already reaches more than half a frame into the clip is not passed over:
// the edge stays where it is instead of running on across it.
TEST(TrimToTime, ANeighbourReachingInStopsTheEdgeWhereItIs) {
    Project p = four_tracks(false);
    put(p, media("a", "V", 4, 4));
    put(p, media("before", "V", 1, 3.03));
    put(p, media("after", "V", 7.97, 2));
    EXPECT_EQ(p.trim_clips_to_time("a", TrimEdge::End, 20), 8.0);
    EXPECT_EQ(p.trim_clips_to_time("a", TrimEdge::Start, 1), 4.0);
    // Shortening still works.
    EXPECT_EQ(p.trim_clips_to_time("a", TrimEdge::End, 7), 7.0);
    EXPECT_EQ(p.trim_clips_to_time("a", TrimEdge::Start, 5), 5.0);
}

TEST(TrimToTime, HeldFramesAndPicturesAreNotLimitedByTheirFile) {
    for (int variant = 0; variant < 2; ++variant) {
        Project p = four_tracks(false);
        add_asset(p, "vid", AssetKind::Video, 9);
        add_asset(p, "pic", AssetKind::Image, 0);
        MediaClip m = media("a", "V", 4, 4, variant == 0 ? "vid" : "pic");
        m.source_in = 2;
        Clip& clip = p.clips["a"] = Clip(m);
        if (variant == 0) {
            ASSERT_TRUE(clip.set_extra("freeze", Json(true)));
        }
        // A file limit would stop the start at 2, since source_in is 2. Here it runs on to 0, the
        // start of the timeline, though -1 was asked for.
        p.trim_clips_to_time("a", TrimEdge::Start, -1);
        EXPECT_EQ(start_of(p, "a"), 0.0) << variant;
    }
}

TEST(TrimToTime, SpeedAndFilesAlreadyTooShort) {
    Project p = four_tracks(false);
    add_asset(p, "vid", AssetKind::Video, 10);
    MediaClip fast = media("fast", "V", 0, 2, "vid");
    fast.source_in = 3;
    fast.speed = 2;  // plays 3..7; 3 s of file left
    put(p, fast);
    MediaClip over = media("over", "U", 0, 4, "vid");
    over.source_in = 7;  // plays 7..11 of a 10 s file
    put(p, over);
    MediaClip past = media("past", "T", 0, 0.5, "vid");
    past.source_in = 11;  // wholly past the file's end
    put(p, past);
    // 3 s of file at speed 2 add 1.5 s to the 2 s clip. "over" has just 3 s of file from 7 to 10,
    // so asking for 3.5 shortens it from 4 to 3.
    EXPECT_NEAR(p.trim_clips_to_time("fast", TrimEdge::End, 9), 3.5, 1e-9);
    EXPECT_NEAR(p.trim_clips_to_time("over", TrimEdge::End, 3.5), 3.0, 1e-9);
    EXPECT_NEAR(p.trim_clips_to_time("over", TrimEdge::End, 1), 1.0, 1e-9);
    // Mend: the upper limit would end this clip before its start; it keeps one frame.
    EXPECT_NEAR(p.trim_clips_to_time("past", TrimEdge::End, 3), frame, 1e-9);
    EXPECT_GT(p.clips.at("past").duration(), 0.0);
}

TEST(TrimToTime, LinkedClipsOnLockedTracksStay) {
    Project p = four_tracks(false);
    p.tracks[3].locked = true;
    put(p, media("v", "V", 0, 4), "L");
    put(p, media("s", "U", 0, 4), "L");
    p.trim_clips_to_time("v", TrimEdge::End, 3);
    EXPECT_EQ(end_of(p, "v"), 3.0);
    EXPECT_EQ(end_of(p, "s"), 4.0);
    // The group's own edge is the reference even for a locked clip, which does not move.
    EXPECT_EQ(p.trim_clips_to_time("s", TrimEdge::End, 2), 2.0);
    EXPECT_EQ(end_of(p, "s"), 4.0);
    EXPECT_EQ(end_of(p, "v"), 1.0);  // moved by the same 2 s
    // An unknown id returns the time as given, not even snapped to a frame.
    EXPECT_EQ(p.trim_clips_to_time("missing", TrimEdge::End, 2.013), 2.013);
}

TEST(TrimToTime, MagneticMainTrackIgnoresNeighboursAndPacks) {
    Project p = four_tracks(true);
    put(p, media("a", "M", 0, 2));
    put(p, media("b", "M", 2, 2));
    put(p, text("over_b", "T", 2.5, 1));
    // Off the magnet "b" would stop this edge at 2. Here it is pushed by 1 s, and the text lying
    // over it moves along.
    p.trim_clips_to_time("a", TrimEdge::End, 3);
    EXPECT_EQ(end_of(p, "a"), 3.0);
    EXPECT_EQ(start_of(p, "b"), 3.0);
    EXPECT_EQ(start_of(p, "over_b"), 3.5);
}

}  // namespace
