/*
 * Deletes clips and closes gaps on a small three-track timeline, then checks where everything else
 * ends up. With the magnet on, delete_clips takes the time of a removed main-track clip out of the
 * whole project; with it off it leaves a gap, while ripple_delete_clips closes up either way.
 * track_gaps reports the spaces that close_track_gap can shut. Links, locked tracks, the frame
 * grid and time zero limit what may move.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/deleting.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// Main track M (the only video track), T and U; A 0..2, B 2..5, C 5..7 on M.
Project abc(bool magnet) {
    Project p = blank_project(magnet);
    // The order fixes the indexes: "T" is 0, "M" 1 and "U" 2, so tracks[2] in the tests below is
    // the audio track.
    add_track(p, "T", TrackKind::Text);
    add_track(p, "M", TrackKind::Video);
    add_track(p, "U", TrackKind::Audio);
    put(p, media("A", "M", 0, 2));
    put(p, media("B", "M", 2, 3));
    put(p, media("C", "M", 5, 2));
    return p;
}

TEST(DeleteClips, MagnetOffLeavesAGap) {
    Project p = abc(false);
    put(p, text("title", "T", 6, 1));
    p.delete_clips({"B"});
    EXPECT_FALSE(p.clips.contains("B"));
    EXPECT_EQ(start_of(p, "C"), 5.0);
    EXPECT_EQ(start_of(p, "title"), 6.0);
}

TEST(DeleteClips, MagnetOnTakesTheTimeOutOfEverything) {
    Project p = abc(true);
    put(p, text("title", "T", 6, 1));
    // This pair lies at 3..4, inside B's 2..5, and isn't named in the call. It goes because the
    // time it sits in is removed.
    put(p, text("inside", "T", 3, 1), "G");
    put(p, media("inside_sound", "U", 3, 1), "G");
    p.markers.push_back(Marker{"m", 6, "", "", {}});
    p.delete_clips({"B"});
    // B takes 3 s with it: C moves from 5 to 2, and the title and the marker from 6 to 3.
    EXPECT_EQ(start_of(p, "C"), 2.0);
    EXPECT_EQ(start_of(p, "title"), 3.0);
    EXPECT_EQ(p.markers[0].time, 3.0);
    EXPECT_FALSE(p.clips.contains("inside"));
    EXPECT_FALSE(p.clips.contains("inside_sound"));
}

TEST(DeleteClips, LinkedClipsGoTogetherUnlessLocked) {
    Project p = abc(false);
    put(p, media("v", "M", 8, 1), "L");
    put(p, media("s", "U", 8, 1), "L");
    Project q = p;
    p.delete_clips({"s"});
    EXPECT_FALSE(p.clips.contains("v"));
    EXPECT_FALSE(p.clips.contains("s"));
    // The lock wins over both the link and the selection: "s" is named in the call and still
    // stays.
    q.tracks[2].locked = true;
    q.delete_clips({"v", "s"});
    EXPECT_FALSE(q.clips.contains("v"));
    EXPECT_TRUE(q.clips.contains("s"));
}

TEST(DeleteClips, NothingToDeleteStillPacks) {
    Project p = abc(true);
    // Opens a gap at 5..6 by hand. With the magnet on, even a call that removes nothing must close
    // it, so C returns to 5.
    p.clips.at("C").base().start = 6;
    p.delete_clips({});
    EXPECT_EQ(start_of(p, "C"), 5.0);
    p.clips.at("C").base().start = 6;
    p.delete_clips({"missing"});
    EXPECT_EQ(start_of(p, "C"), 5.0);
}

TEST(DeleteClips, DeletedCaptionWordsAreRemembered) {
    Project p = abc(false);
    CaptionClip c = caption("cap", "T", 0, 1);
    CaptionWord w{"hi", 0, 0.5, {}};
    w.asset = "a1";
    // These are times in the source asset, unlike the 0..0.5 above. The remembered entry is built
    // from them, so it doesn't depend on where the caption stood on the timeline.
    w.src_start = 1.0;
    w.src_end = 1.5;
    c.words.push_back(w);
    put(p, c);
    p.ripple_delete_clips({"cap"});
    EXPECT_EQ(*p.extra.find("hiddenCaptionWords"), Json::array({Json::array({"a1", 1.0, 1.5})}));
}

TEST(RippleDelete, ClosesEveryTrackEvenWithTheMagnetOff) {
    Project p = abc(false);
    put(p, text("title", "T", 6, 1));
    p.ripple_delete_clips({"B"});
    EXPECT_EQ(start_of(p, "C"), 2.0);
    EXPECT_EQ(start_of(p, "title"), 3.0);
}

TEST(RippleDelete, StopsAtAClipLyingAcrossTheRemovedSpan) {
    for (const char* track : {"U", "T"}) {
        Project p = abc(false);
        const bool text_track = std::string(track) == "T";
        put(p, media("P", track, 0, 4));
        put(p, media("Q", track, 3, 3));
        put(p, media("R", track, 8, 1));
        p.ripple_delete_clips({"P"});
        // Q starts at 3, inside the removed 0..4, so it keeps its place on either track.
        EXPECT_EQ(start_of(p, "Q"), 3.0) << track;
        // A text track closes up wholly, even over Q.
        EXPECT_EQ(start_of(p, "R"), text_track ? 4.0 : 8.0) << track;
    }
}

// A clip may start up to half a frame before the end of the clip under it; removing that
// clip must still count its time before the clip, or the clip after would land on it.
TEST(RippleDelete, ARemovedClipReachingHalfAFrameIntoTheNextCountsBeforeIt) {
    for (const char* track : {"U", "T"}) {
        Project p = abc(false);
        put(p, media("x", track, 1, 2.01));
        put(p, media("y", track, 3, 2));
        put(p, media("z", track, 5, 1));
        p.ripple_delete_clips({"x"});
        // "x" lasts 2.01 s, so "y" would land at 3 - 2.01 = 0.99, and the frame grid brings it to
        // 1.0. In the same way "z" goes from 2.99 to 3.0.
        EXPECT_NEAR(start_of(p, "y"), 1.0, 1e-9) << track;
        EXPECT_NEAR(start_of(p, "z"), 3.0, 1e-9) << track;
    }
}

// The half frames by which a removed clip may reach into both its neighbours add up: the clip
// after it is not pulled further over the clip before it than the grid needs.
TEST(RippleDelete, NoClipIsPulledOverTheClipBeforeIt) {
    Project p = abc(false);
    put(p, media("a", "U", 0, 2));
    put(p, media("x", "U", 1.99, 2.01));
    put(p, media("b", "U", 3.99, 1));
    p.ripple_delete_clips({"x"});
    EXPECT_EQ(start_of(p, "a"), 0.0);
    // Taking off the whole 2.01 s would put "b" at 1.98, over the end of "a". It stops at 2, where
    // "a" ends.
    EXPECT_NEAR(start_of(p, "b"), 2.0, 1e-9);
}

TEST(RippleDelete, NeverMovesAClipBelowZero) {
    Project p = abc(false);
    // y starts just under half a frame before x ends: 0.5 s removed before it.
    put(p, media("x", "U", 0, 0.5));
    put(p, media("y", "U", 0.484, 1));
    p.ripple_delete_clips({"x"});
    EXPECT_EQ(start_of(p, "y"), 0.0);
    // -0.0 compares equal to 0.0, so the check above would let a negative zero through.
    EXPECT_FALSE(std::signbit(start_of(p, "y")));
}

TEST(RippleDelete, SnapsAndSumsTheRemovedTimeBeforeEachClip) {
    Project p = abc(false);
    put(p, media("early", "U", 0.51, 0.2));
    put(p, media("x", "U", 1, 1));
    put(p, media("y", "U", 3, 0.5));
    put(p, media("z", "U", 4, 2));
    put(p, media("w", "U", 7, 1));
    p.ripple_delete_clips({"x", "z"});
    // Nothing is removed before this clip. It moves from 0.51 to 0.5 only because the clips of the
    // track are put on the frame grid.
    EXPECT_EQ(start_of(p, "early"), 0.5);
    EXPECT_EQ(start_of(p, "y"), 2.0);
    // Both removed clips lie before "w", so their lengths add up: 7 - 1 - 2 = 4. Only "x" lies
    // before "y", which gives 3 - 1 = 2.
    EXPECT_EQ(start_of(p, "w"), 4.0);
}

TEST(RippleDelete, LockedTracksKeepTheirClipsAndPlaces) {
    Project p = abc(false);
    p.tracks[2].locked = true;
    put(p, media("v", "M", 8, 1), "L");
    put(p, media("s", "U", 8, 1), "L");
    put(p, media("later", "U", 10, 1));
    p.ripple_delete_clips({"B", "v"});
    // "s" is linked to the deleted "v", but its locked track keeps it. "later" doesn't move
    // either, while C on the unlocked track does.
    EXPECT_TRUE(p.clips.contains("s"));
    EXPECT_EQ(start_of(p, "s"), 8.0);
    EXPECT_EQ(start_of(p, "later"), 10.0);
    EXPECT_EQ(start_of(p, "C"), 2.0);
}

TEST(TrackGaps, OnlySpacesOfAFrameBeforeAClip) {
    Project p = abc(false);
    put(p, media("a", "U", 0.5, 0.5));
    put(p, media("b", "U", 1.02, 0.98));
    put(p, media("c", "U", 3, 1));
    const auto gaps = p.track_gaps("U");
    // The space from 1.0 to 1.02 is shorter than a frame and isn't reported. Neither is the open
    // end after "c", as a gap needs a clip behind it.
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0].start, 0.0);
    EXPECT_EQ(gaps[0].end, 0.5);
    EXPECT_EQ(gaps[1].start, 2.0);
    EXPECT_EQ(gaps[1].end, 3.0);
    // A track without clips has no gap, for the same reason.
    EXPECT_TRUE(p.track_gaps("T").empty());
    put(p, text("long", "T", 0, 5));
    put(p, text("within", "T", 1, 1));
    EXPECT_TRUE(p.track_gaps("T").empty());
}

TEST(CloseTrackGap, MovesTheLaterClipsAndTheirLinkedClips) {
    Project base = abc(false);
    put(base, media("a", "U", 0, 2));
    put(base, media("b", "U", 5, 2), "L");
    put(base, media("c", "U", 7, 1));
    put(base, text("linked", "T", 5, 1), "L");
    Project p = base;
    p.close_track_gap("U", 2, 5);
    // The gap is 3 s long, so "b" goes from 5 to 2 and "c" from 7 to 4. The linked text moves by
    // the same 3 s on its own track.
    EXPECT_EQ(start_of(p, "b"), 2.0);
    EXPECT_EQ(start_of(p, "c"), 4.0);
    EXPECT_EQ(start_of(p, "linked"), 2.0);

    // Three calls that must do nothing: a clip reaching into the gap (1..3 against 2..5), a locked
    // track, and a gap of no length.
    for (int variant = 0; variant < 3; ++variant) {
        Project q = base;
        if (variant == 0) put(q, media("in_gap", "U", 1, 2));
        if (variant == 1) q.tracks[2].locked = true;
        const Project before = q;
        q.close_track_gap("U", variant == 2 ? 5 : 2, 5);
        EXPECT_EQ(q, before) << variant;
    }
}

TEST(CloseTrackGap, LinkedClipIsRaisedToZeroUnlessBlocked) {
    Project p = abc(false);
    // Clears the fixture's clips, so that the gap 0..4 on the main track is really empty.
    p.clips.clear();
    put(p, media("first", "M", 4, 1), "L");
    put(p, media("pic", "U", 1, 1), "L");
    Project blocked = p;
    // The shift of 4 s would take "pic" to -3, which is raised to 0. Here "wall" covers 0..0.5, so
    // "pic" can't go there and keeps its place at 1 instead of moving part of the way.
    put(blocked, media("wall", "U", 0, 0.5));
    p.close_track_gap("M", 0, 4);
    EXPECT_EQ(start_of(p, "first"), 0.0);
    EXPECT_EQ(start_of(p, "pic"), 0.0);
    blocked.close_track_gap("M", 0, 4);
    EXPECT_EQ(start_of(blocked, "first"), 0.0);
    EXPECT_EQ(start_of(blocked, "pic"), 1.0);
}

TEST(CloseTrackGap, MainTrackCarriesItsFollowers) {
    Project p = abc(false);
    p.clips.erase("B");
    // The title isn't linked to anything. It moves from 6 to 3 because the gap closed is on the
    // main track, which carries the other tracks along.
    put(p, text("title", "T", 6, 1));
    p.close_track_gap("M", 2, 5);
    EXPECT_EQ(start_of(p, "C"), 2.0);
    EXPECT_EQ(start_of(p, "title"), 3.0);
}

TEST(MainTrackSpansOf, LastVideoTrackEvenWhenLocked) {
    std::vector<Track> tracks(3);
    tracks[0].id = "V1";
    tracks[1].id = "V2";
    // The lock mustn't make "V1" the main track. The clips on "V2" still give the spans 1..3 and
    // 5..6, and "b" on "V1" gives none.
    tracks[1].locked = true;
    tracks[2].id = "U";
    tracks[2].kind = TrackKind::Audio;
    const std::vector<Clip> clips = {Clip(media("a", "V2", 1, 2)), Clip(media("b", "V1", 0, 1)),
                                     Clip(media("c", "V2", 5, 1))};
    const auto spans = main_track_spans_of(tracks, clips);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].end, 3.0);
    EXPECT_EQ(spans[1].start, 5.0);
    tracks.pop_back();
    // With no video track left there is no main track, so the result is empty although the clips
    // are still passed in.
    tracks[0].kind = tracks[1].kind = TrackKind::Text;
    EXPECT_TRUE(main_track_spans_of(tracks, clips).empty());
}

}  // namespace
