/*
 * Checks where copies land when clips are pasted or duplicated, and what happens to the clips
 * around them. Both calls return the ids of the new clips, which the tests use to look the copies
 * up. Pasting puts the earliest clip at the asked time and cuts what lies below, while duplicating
 * searches for a time at which every copy fits. On a magnetic main track both push later clips
 * along instead.
 */
#include <gtest/gtest.h>

#include "edit_fixture.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// Sets the link on a loose clip, since a clipboard clip belongs to no project yet.
Clip clip_of(MediaClip m, std::optional<std::string> link = std::nullopt) {
    m.link_id = std::move(link);
    return Clip(std::move(m));
}

// The time 10.01 snaps to the frame at 10.0, and y keeps its distance of 2 s from x. A negative
// time is held at 0.
TEST(Paste, KeepsGapsOnTheFrameGridWithNewIds) {
    Project p = four_tracks(false);
    const std::vector<Clip> board = {clip_of(media("x", "V", 3, 1)),
                                     clip_of(media("y", "V", 5, 1))};
    const auto ids = p.paste_clips(board, 10.01);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], "x");
    EXPECT_NEAR(start_of(p, ids[0]), 10.0, 1e-9);
    EXPECT_NEAR(start_of(p, ids[1]), 12.0, 1e-9);
    EXPECT_NEAR(end_of(p, ids[1]), 13.0, 1e-9);

    const auto again = p.paste_clips({clip_of(media("x", "V", 3, 1))}, -4);
    EXPECT_EQ(start_of(p, again[0]), 0);
    EXPECT_TRUE(p.paste_clips({}, 1).empty());
}

// Copies must not join the group they came from, nor that of an earlier paste, or moving one set
// would drag the other.
TEST(Paste, LinkedCopiesShareOneNewLinkPerPaste) {
    Project p = four_tracks(false);
    const std::vector<Clip> board = {clip_of(media("v", "V", 0, 2), "old"),
                                     clip_of(media("a", "U", 0, 2), "old")};
    const auto first = p.paste_clips(board, 0);
    const auto second = p.paste_clips(board, 5);
    const auto link = [&](const std::string& id) { return *p.clips.at(id).link_id(); };
    EXPECT_EQ(link(first[0]), link(first[1]));
    EXPECT_NE(link(first[0]), "old");
    EXPECT_EQ(link(second[0]), link(second[1]));
    EXPECT_NE(link(first[0]), link(second[0]));
}

// The kind comes from the asset: a song goes to the audio track, a picture to the topmost video
// track. A clip whose asset is unknown is treated as video.
TEST(Paste, MissingTracksTakeTheTopTrackOfTheirKind) {
    Project p = four_tracks(false);
    add_asset(p, "song", AssetKind::Audio, 10);
    add_asset(p, "pic", AssetKind::Image, 0);
    std::vector<Clip> board = {
        clip_of(media("v", "gone", 0, 1, "missing")), clip_of(media("s", "gone", 0, 1, "song")),
        clip_of(media("i", "gone", 2, 1, "pic")), Clip(text("t", "gone", 0, 1))};
    const auto ids = p.paste_clips(board, 0);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(p.clips.at(ids[0]).track_id(), "V");
    EXPECT_EQ(p.clips.at(ids[1]).track_id(), "U");
    EXPECT_EQ(p.clips.at(ids[2]).track_id(), "V");
    EXPECT_EQ(p.clips.at(ids[3]).track_id(), "T");

    // Locking the top video track does not send the pictures down to M; only the sound and the
    // text are pasted.
    p.tracks[1].locked = true;  // V
    const auto some = p.paste_clips(board, 5);
    EXPECT_EQ(some.size(), 2u);  // the two picture clips are left out
}

// The copy covers 4..6 of a clip lying over 0..10. The left part keeps the old id and ends at 4,
// and the rest becomes a third clip.
TEST(Paste, CutsWhatLiesUnderTheCopies) {
    Project p = four_tracks(false);
    put(p, media("under", "V", 0, 10));
    const auto ids = p.paste_clips({clip_of(media("x", "V", 0, 2))}, 4);
    EXPECT_EQ(end_of(p, "under"), 4);
    EXPECT_EQ(p.clips_on_track("V").size(), 3u);  // left part, copy, right part
    EXPECT_EQ(p.clips_on_track("V")[1], ids[0]);
}

TEST(Paste, MagneticMainTrackMakesRoom) {
    Project p = four_tracks(true);
    put(p, media("a", "M", 0, 5));
    put(p, media("b", "M", 5, 3));
    const auto ids = p.paste_clips({clip_of(media("x", "M", 0, 2))}, 5);
    EXPECT_EQ(start_of(p, ids[0]), 5);
    EXPECT_EQ(start_of(p, "b"), 7);
    EXPECT_EQ(end_of(p, "a"), 5);
}

// The search begins at the end of the original, 4, where b lies until 6, so 6 is the first free
// place.
TEST(Duplicate, LandsAtTheFirstPlaceWhereAllFit) {
    Project p = four_tracks(false);
    put(p, media("a", "V", 2, 2));
    put(p, media("b", "V", 4, 2));
    const auto ids = p.duplicate_clips({"a"});
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(start_of(p, ids[0]), 6);
    EXPECT_EQ(end_of(p, ids[0]), 8);
    EXPECT_EQ(p.clips.size(), 3u);  // nothing was cut
}

// Asking for v also copies its linked sound. V is free from 2, but U is busy until 5, and the pair
// has to stay together, so both land at 5.
TEST(Duplicate, LinkedPairFitsOnBothTracks) {
    Project p = four_tracks(false);
    put(p, media("v", "V", 0, 2), "g");
    put(p, media("a", "U", 0, 2), "g");
    put(p, media("busy", "U", 2, 3));
    const auto ids = p.duplicate_clips({"v"});
    ASSERT_EQ(ids.size(), 2u);
    for (const auto& id : ids) {
        EXPECT_EQ(start_of(p, id), 5);
        EXPECT_NE(*p.clips.at(id).link_id(), "g");
    }
    EXPECT_EQ(p.clips.at(ids[0]).link_id(), p.clips.at(ids[1]).link_id());
}

TEST(Duplicate, TriesTheCandidateTimesInTimeOrder) {
    Project p = four_tracks(false);
    put(p, media("v", "V", 0, 2), "g");
    put(p, media("a", "U", 0, 2), "g");
    put(p, media("busy", "U", 2, 1));
    put(p, media("far", "U", 12, 1));
    // This blocks V over 2..5, which rules out time 3 even though U has room there for the sound.
    put(p, media("near", "V", 2, 3));
    // Candidates 2, 3, 13 (from U, the first copy) and 5 (from V): both fit at 13 and at 5,
    // and 5 comes first in time.
    const auto ids = p.duplicate_clips({"a"});
    ASSERT_EQ(ids.size(), 2u);
    for (const auto& id : ids) EXPECT_EQ(start_of(p, id), 5);
}

// With the magnet on no free place is needed: the copy goes in right after a, at 2, and b shifts
// from 2 to 4.
TEST(Duplicate, MainTrackInsertsAndUnknownOrLockedGiveNoCopy) {
    Project p = four_tracks(true);
    put(p, media("a", "M", 0, 2));
    put(p, media("b", "M", 2, 3));
    const auto ids = p.duplicate_clips({"a"});
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(start_of(p, ids[0]), 2);
    EXPECT_EQ(start_of(p, "b"), 4);
    EXPECT_TRUE(p.duplicate_clips({"nothing"}).empty());

    // The member on the locked track gets no copy, but its linked sound on U still does.
    Project q = four_tracks(false);
    q.tracks[1].locked = true;
    put(q, media("v", "V", 0, 2), "g");
    put(q, media("s", "U", 0, 2), "g");
    const auto copies = q.duplicate_clips({"v"});
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(q.clips.at(copies[0]).track_id(), "U");
}

}  // namespace
