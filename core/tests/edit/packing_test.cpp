/*
 * Checks how the magnetic main track closes its gaps and carries linked clips along. Packing lays
 * clips end to end from 0 in the order of the id list it is given; apply_magnet does this for the
 * main track when the magnet is on, and a nudge changes the order first.
 */
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// The first clip ends at 1.01, which is 30.3 frames at 30 fps, so b starts at frame 30, exactly
// 1.0. The order comes from the list: c had the earliest start and still goes last.
TEST(Packing, CursorReturnsToTheFrameGridAfterEachClip) {
    Project p = four_tracks(true);
    put(p, media("a", "M", 3, 1.01));
    put(p, media("b", "M", 7, 2));
    put(p, media("c", "M", 0.5, 1));
    p.pack_clips({"a", "b", "c"});
    EXPECT_EQ(start_of(p, "a"), 0.0);
    EXPECT_EQ(start_of(p, "b"), 1.0);
    EXPECT_EQ(start_of(p, "c"), 3.0);
}

TEST(Packing, LinkedClipsFollowUnlessTheyWouldOverlap) {
    Project base = four_tracks(true);
    put(base, media("m1", "M", 1, 1));
    put(base, media("m2", "M", 4, 2), "L");
    put(base, media("u2", "U", 4, 2), "L");

    Project p = base;
    p.apply_magnet();
    EXPECT_EQ(start_of(p, "m1"), 0.0);
    EXPECT_EQ(start_of(p, "m2"), 1.0);
    EXPECT_EQ(start_of(p, "u2"), 1.0);

    // Following m2 to 1 would put u2 over 1..3, on top of other at 0..2, so it stays at 4 while m2
    // still moves.
    Project blocked = base;
    put(blocked, media("other", "U", 0, 2));
    blocked.apply_magnet();
    EXPECT_EQ(start_of(blocked, "m2"), 1.0);
    EXPECT_EQ(start_of(blocked, "u2"), 4.0);

    // Held clips move at once, past the overlap test.
    Project held = blocked;
    // Moved back to 4 so that packing has a shift to pass on to u2.
    held.clips.at("m2").base().start = 4;
    const IdSet hold = {"u2"};
    held.pack_clips(held.clips_on_track("M"), &hold);
    EXPECT_EQ(start_of(held, "u2"), 1.0);
}

TEST(Packing, MagnetOffAbsentOrLockedMainTrackChangesNothing) {
    Project base = four_tracks(true);
    put(base, media("m1", "M", 1, 1));
    for (int variant = 0; variant < 3; ++variant) {
        Project p = base;
        if (variant == 0) p.settings.magnetic = false;
        // An absent setting counts as off, the same as false.
        if (variant == 1) p.settings.magnetic.reset();
        if (variant == 2) p.tracks[2].locked = true;
        p.apply_magnet();
        EXPECT_EQ(p.clips, base.clips) << variant;
    }
}

std::vector<std::string> main_order(const Project& p) {
    return p.clips_on_track("M");
}

// The selected run B, C trades places with D as one block, then the track is packed: D takes 1..4,
// B 4..6 and C 6..7. A run already at the edge, like A going backward, stays put.
TEST(Packing, NudgeMovesSelectedRunsPastOneNeighbour) {
    Project p = four_tracks(true);
    put(p, media("A", "M", 0, 1));
    put(p, media("B", "M", 1, 2));
    put(p, media("C", "M", 3, 1));
    put(p, media("D", "M", 4, 3));
    put(p, media("E", "V", 0, 1));

    Project forward = p;
    forward.nudge_main_track_clips({"B", "C"}, NudgeDirection::Forward);
    EXPECT_EQ(main_order(forward), (std::vector<std::string>{"A", "D", "B", "C"}));
    EXPECT_EQ(start_of(forward, "D"), 1.0);
    EXPECT_EQ(start_of(forward, "B"), 4.0);
    EXPECT_EQ(start_of(forward, "C"), 6.0);

    Project backward = p;
    backward.nudge_main_track_clips({"A"}, NudgeDirection::Backward);
    EXPECT_EQ(backward, p);

    // Nothing selected on the main track: not even a gap is packed.
    Project gap = p;
    gap.clips.at("D").base().start = 9;
    Project untouched = gap;
    gap.nudge_main_track_clips({"E", "missing"}, NudgeDirection::Forward);
    EXPECT_EQ(gap, untouched);

    Project back = p;
    back.nudge_main_track_clips({"C", "D"}, NudgeDirection::Backward);
    EXPECT_EQ(main_order(back), (std::vector<std::string>{"A", "C", "D", "B"}));
}

}  // namespace
