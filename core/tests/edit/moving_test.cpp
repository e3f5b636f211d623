#include <gtest/gtest.h>

#include "edit/edit_fixture.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// Magnet on; main track M with A 0..2, B 2..5, C 5..6.
Project abc() {
    Project p = four_tracks(true);
    add_asset(p, "snd", AssetKind::Audio, 100);
    put(p, media("A", "M", 0, 2));
    put(p, media("B", "M", 2, 3));
    put(p, media("C", "M", 5, 1));
    return p;
}

struct Placed {
    const char* id;
    double start;
};

struct DragCase {
    const char* name;
    std::vector<ClipMove> moves;
    std::vector<Placed> after;
    bool magnet_after;
};

TEST(MoveClips, MagneticMainTrackReordersOrOpensASpace) {
    const DragCase cases[] = {
        {"B to 0.3 goes first", {{"B", "M", 0.3}}, {{"B", 0}, {"A", 3}, {"C", 5}}, true},
        {"B to 2.5 opens a space", {{"B", "M", 2.5}}, {{"A", 0}, {"B", 2.5}, {"C", 5.5}}, false},
        {"B to 4 passes C", {{"B", "M", 4}}, {{"A", 0}, {"C", 2}, {"B", 3}}, true},
        {"one frame right snaps back",
         {{"B", "M", 2 + 1.0 / 30}},
         {{"A", 0}, {"B", 2}, {"C", 5}},
         true},
        {"A and B together by 0.5",
         {{"A", "M", 0.5}, {"B", "M", 2.5}},
         {{"A", 0.5}, {"B", 2.5}, {"C", 5.5}},
         false},
        {"A by 0.5 and B by 0.6 repack",
         {{"A", "M", 0.5}, {"B", "M", 2.6}},
         {{"A", 0}, {"C", 2}, {"B", 3}},
         true},
    };
    for (const auto& c : cases) {
        Project p = abc();
        p.move_clips(c.moves);
        for (const auto& [id, start] : c.after)
            EXPECT_NEAR(start_of(p, id), start, 1e-9) << c.name << " " << id;
        EXPECT_EQ(p.settings.magnet_on(), c.magnet_after) << c.name;
    }
}

TEST(MoveClips, StartsSnapAndStayAtOrAfterZero) {
    Project p = four_tracks(false);
    put(p, media("x", "V", 3, 1));
    put(p, media("y", "V", 6, 1));
    p.move_clips({{"x", "V", -0.2}, {"y", "V", 1.01}});
    EXPECT_EQ(start_of(p, "x"), 0.0);
    EXPECT_EQ(start_of(p, "y"), 1.0);
}

TEST(MoveClips, OverwriteOnOrdinaryTracksButNotAmongMovedClips) {
    Project p = four_tracks(false);
    put(p, media("long", "V", 0, 10));
    put(p, media("x", "V", 12, 2));
    p.move_clips({{"x", "V", 4}});
    ASSERT_EQ(p.clips.size(), 3u);
    EXPECT_EQ(end_of(p, "long"), 4.0);
    const auto order = p.clips_on_track("V");
    EXPECT_EQ(order[1], "x");
    EXPECT_EQ(start_of(p, order[2]), 6.0);

    Project both = four_tracks(false);
    put(both, media("long", "V", 0, 10));
    put(both, media("x", "V", 12, 2));
    both.move_clips({{"x", "V", 4}, {"long", "V", 0}});
    EXPECT_EQ(both.clips.size(), 2u);
    EXPECT_EQ(end_of(both, "long"), 10.0);
}

TEST(MoveClips, TargetTracksThatCannotTakeTheClip) {
    Project p = four_tracks(false);
    add_asset(p, "snd", AssetKind::Audio, 100);
    add_track(p, "LV", TrackKind::Video, true);
    put(p, media("s", "U", 0, 1, "snd"));
    put(p, media("v", "V", 0, 1));
    p.move_clips({{"s", "V", 2}, {"v", "LV", 3}, {"missing", "V", 1}, {"v", "nowhere", 4}});
    EXPECT_EQ(p.clips.at("s").track_id(), "U");
    EXPECT_EQ(start_of(p, "s"), 2.0);
    EXPECT_EQ(p.clips.at("v").track_id(), "V");
    EXPECT_EQ(start_of(p, "v"), 4.0);

    p.move_clips({{"v", "M", 1}});
    EXPECT_EQ(p.clips.at("v").track_id(), "M");
}

TEST(MoveClips, ClipsOnLockedTracksDoNotMove) {
    Project p = four_tracks(false);
    p.tracks[1].locked = true;
    put(p, media("v", "V", 0, 1));
    const Project before = p;
    p.move_clips({{"v", "M", 3}});
    EXPECT_EQ(p, before);
}

TEST(MoveClips, LinkedSoundOfAMainTrackMoverOverwritesItsOwnTrack) {
    Project p = abc();
    put(p, media("bs", "U", 2, 3, "snd"), "L");
    p.clips.at("B").set_link_id(std::string("L"));
    put(p, media("other", "U", 0, 1, "snd"));
    // The drag moves B to the front and its sound with it.
    p.move_clips({{"B", "M", 0.3}, {"bs", "U", 0.3}});
    EXPECT_EQ(start_of(p, "B"), 0.0);
    EXPECT_EQ(start_of(p, "bs"), 0.0);
    // The sound overwrote the clip that lay under it.
    EXPECT_FALSE(p.clips.contains("other"));
}

TEST(MainTrackOrder, MoversGoBetweenByMiddles) {
    Project p = abc();
    p.clips.at("B").base().start = 4;
    EXPECT_EQ(p.main_track_order({"A", "C", "B", "ghost"}, {"B"}, {{"B", 2.0}}),
              (std::vector<std::string>{"A", "C", "B"}));
    // Dragged left: its start counts.
    p.clips.at("B").base().start = 0.9;
    EXPECT_EQ(p.main_track_order({"B", "A", "C"}, {"B"}, {{"B", 2.0}}),
              (std::vector<std::string>{"B", "A", "C"}));
    // From another track: its start counts, and the middles of all stayers are compared.
    EXPECT_EQ(p.main_track_order({"A", "B", "C"}, {"B"}, {}),
              (std::vector<std::string>{"B", "A", "C"}));
}

}  // namespace

namespace {

// Mend: a main-track clip before the dragged block stays even when it is linked to a clip
// that follows the block.
TEST(MoveClips, OpeningASpaceLeavesEarlierLinkedMainClips) {
    Project p = abc();
    p.clips.at("A").set_link_id(std::string("L"));
    p.clips.at("C").set_link_id(std::string("L"));
    p.move_clips({{"B", "M", 2.5}});
    EXPECT_FALSE(p.settings.magnet_on());
    EXPECT_EQ(start_of(p, "A"), 0.0);
    EXPECT_EQ(start_of(p, "C"), 5.5);
}

// Mend: a title dragged with its shot overwrites the title under it, and only the clips
// carried with the main track spare one another.
TEST(MoveClips, CompanionTitlesOverwriteWhatTheyLandOn) {
    Project p = abc();
    p.clips.at("B").set_link_id(std::string("L"));
    put(p, text("t", "T", 2, 1), "L");
    put(p, text("u", "T", 0, 1), "K");
    p.clips.at("A").set_link_id(std::string("K"));
    p.move_clips({{"B", "M", 0.3}, {"t", "T", 0.3}});
    EXPECT_EQ(start_of(p, "B"), 0.0);
    EXPECT_EQ(start_of(p, "t"), 0.0);
    // u followed A to 3 when the track was packed, out of t's way.
    EXPECT_EQ(start_of(p, "u"), 3.0);

    Project q = abc();
    q.clips.at("B").set_link_id(std::string("L"));
    put(q, text("t", "T", 2, 1), "L");
    put(q, text("u", "T", 0, 1));
    q.move_clips({{"B", "M", 0.3}, {"t", "T", 0.3}});
    EXPECT_EQ(start_of(q, "t"), 0.0);
    EXPECT_FALSE(q.clips.contains("u"));
}

}  // namespace
