#include <gtest/gtest.h>

#include "edit/edit_fixture.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// An audio track U with X 0..2, Y 3..5, and Z 4..6 on its own when a case asks for it.
struct Case {
    const char* name;
    std::vector<PendingStart> moves;
    double x, y;
};

TEST(ApplyClipStarts, OverlapsOfMoreThanHalfAFrameAreDropped) {
    const Case cases[] = {
        {"over X by 1 s", {{"Y", 1.0}}, 0, 3},
        {"over X by 0.01 s", {{"Y", 1.99}}, 0, 1.99},
        {"both move apart", {{"X", 3.5}, {"Y", 6}}, 3.5, 6},
        {"X onto unmoved Y", {{"X", 2.5}}, 0, 3},
        {"unknown ids ignored", {{"nope", 1}, {"Y", 6}}, 0, 6},
        {"last pair counts", {{"Y", 1.0}, {"Y", 7.0}}, 0, 7},
    };
    for (const auto& c : cases) {
        Project p = four_tracks(false);
        put(p, media("X", "U", 0, 2));
        put(p, media("Y", "U", 3, 2));
        p.apply_clip_starts("", c.moves, false);
        EXPECT_EQ(start_of(p, "X"), c.x) << c.name;
        EXPECT_EQ(start_of(p, "Y"), c.y) << c.name;
    }
}

TEST(ApplyClipStarts, DroppingOneMoveCanUncoverAnother) {
    Project p = four_tracks(false);
    put(p, media("X", "U", 0, 2));
    put(p, media("Y", "U", 2, 2));
    put(p, media("Z", "U", 4, 2));
    p.apply_clip_starts("", {{"Y", 1}, {"Z", 3}}, false);
    EXPECT_EQ(start_of(p, "Y"), 2.0);
    EXPECT_EQ(start_of(p, "Z"), 4.0);
}

// Mend: text tracks and the video tracks above the main track are tested as well, with or
// without the overlay flag; only the exempt track is not.
TEST(ApplyClipStarts, EveryTrackButTheExemptOneIsTested) {
    Project p = four_tracks(false);
    put(p, media("M1", "M", 0, 2));
    put(p, media("M2", "M", 3, 2));
    put(p, media("V1", "V", 0, 2));
    put(p, media("V2", "V", 3, 2));
    put(p, text("T1", "T", 0, 2));
    put(p, text("T2", "T", 3, 2));
    const std::vector<PendingStart> onto_neighbour = {{"M2", 1}, {"V2", 1}, {"T2", 1}};
    for (bool overlay : {false, true}) {
        Project q = p;
        q.apply_clip_starts("", onto_neighbour, overlay);
        EXPECT_EQ(q.clips, p.clips) << overlay;
    }
    Project exempt = p;
    exempt.apply_clip_starts("T", onto_neighbour, false);
    EXPECT_EQ(start_of(exempt, "T2"), 1.0);
    EXPECT_EQ(start_of(exempt, "V2"), 3.0);
}

TEST(ApplyClipStarts, MagnetHoldsTheMainTrackUnlessItIsExempt) {
    Project p = four_tracks(true);
    put(p, media("M1", "M", 0, 2));
    Project held = p;
    held.apply_clip_starts("", {{"M1", 5}}, false);
    EXPECT_EQ(start_of(held, "M1"), 0.0);
    p.apply_clip_starts("M", {{"M1", 5}}, false);
    EXPECT_EQ(start_of(p, "M1"), 5.0);
}

TEST(ApplyClipStarts, OldOverlapsAndNonMovesDoNotBlock) {
    Project p = four_tracks(false);
    put(p, media("A", "U", 0, 3));
    put(p, media("B", "U", 1, 3));  // already lay over A
    put(p, media("C", "U", 10, 1));
    put(p, media("D", "U", 6, 2));
    // D's pair does not move it, so D counts as unmoved and C loses.
    p.apply_clip_starts("", {{"C", 5.5}, {"D", 6.0000005}}, false);
    EXPECT_EQ(start_of(p, "A"), 0.0);
    EXPECT_EQ(start_of(p, "B"), 1.0);
    EXPECT_EQ(start_of(p, "C"), 10.0);
    EXPECT_EQ(start_of(p, "D"), 6.0);
    p.apply_clip_starts("", {{"C", 8}}, false);
    EXPECT_EQ(start_of(p, "C"), 8.0);
}

// Mend: no caller may move a clip of a locked track through this door.
TEST(ApplyClipStarts, LockedTracksNeverMove) {
    Project p = four_tracks(false);
    p.tracks[3].locked = true;
    put(p, media("X", "U", 0, 2));
    put(p, text("T1", "T", 0, 1));
    p.apply_clip_starts("U", {{"X", 4}, {"T1", 4}}, true);
    EXPECT_EQ(start_of(p, "X"), 0.0);
    EXPECT_EQ(start_of(p, "T1"), 4.0);
}

}  // namespace
