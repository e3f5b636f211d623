/*
 * Checks the selections a project makes over its clips and tracks, such as by lock, link, asset or
 * caption origin, and the helpers that clean up lists of times. Many cases include ids that match
 * nothing, because some selections keep those and others drop them. The last tests cover
 * HiddenWordIndex, which answers whether an asset's word is hidden, either from scratch or with a
 * hint carried from one lookup to the next.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/collections.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

Project locked_and_free() {
    Project p = blank_project();
    add_track(p, "L", TrackKind::Video, true);
    add_track(p, "F", TrackKind::Video);
    put(p, media("a", "L", 0, 1));
    put(p, media("b", "F", 0, 1));
    // Its track is not in the project, so no lock can be found for it.
    put(p, media("orphan", "gone", 0, 1));
    return p;
}

TEST(Collections, LockFiltersKeepOrDropUnknownIds) {
    const Project p = locked_and_free();
    // Only clips known to be on a locked track are dropped. The unknown id "z" and the orphan
    // stay, whereas the filter by track below needs a real clip on that track.
    EXPECT_EQ(p.unlocked_clip_ids({"a", "b", "z", "orphan"}), (IdSet{"b", "orphan", "z"}));
    const std::vector<std::string> ids = {"z", "b", "a"};
    EXPECT_EQ(p.unlocked_ids_on_track(ids, "F"), std::vector<std::string>{"b"});
    EXPECT_TRUE(p.unlocked_ids_on_track(ids, "L").empty());
    ASSERT_EQ(p.locked_tracks().size(), 1u);
    EXPECT_EQ(p.locked_tracks()[0]->id, "L");
    EXPECT_EQ(p.unlocked_track_ids(), std::vector<std::string>{"F"});
}

TEST(Collections, MovedEntriesUseTheMicrosecondMargin) {
    Project p = blank_project();
    add_track(p, "F", TrackKind::Video);
    put(p, media("a", "F", 2.0, 1));
    // Differences from the stored start 2.0 are 1.1 and 0.9 microseconds and 1 s. Only the middle
    // one is within the margin and goes; an id may be listed more than once.
    const std::vector<PendingStart> pending = {{"a", 2.0000011}, {"a", 2.0000009}, {"a", 1.0}};
    EXPECT_EQ(p.moved_entries(pending), (std::vector<PendingStart>{{"a", 2.0000011}, {"a", 1.0}}));
}

TEST(Collections, ClipSelections) {
    Project p = blank_project();
    add_track(p, "F", TrackKind::Video);
    add_track(p, "C", TrackKind::Text);
    add_track(p, "F", TrackKind::Audio, true);  // same id again: the later flags win the map
    add_asset(p, "song", AssetKind::Audio, 9, true, "song.mp3");
    add_asset(p, "vo", AssetKind::Audio, 9, true, "Voiceover 1");
    put(p, media("m1", "F", 0, 1, "song"));
    put(p, media("m2", "F", 0, 1, "song"), "L");
    put(p, media("m3", "F", 0, 1, "vo"));
    put(p, media("m4", "F", 0, 1, "missing"));
    CaptionClip manual;
    manual.id = "c1";
    manual.track_id = "C";
    put(p, manual, "L");
    CaptionClip automatic = manual;
    automatic.id = "c2";
    automatic.origin = "auto";
    put(p, automatic);
    CaptionClip other = manual;
    other.id = "c3";
    other.origin = "Auto";
    put(p, other);

    // "m2" is left out because it is linked, "m3" because its asset is named as a voiceover, and
    // "m4" because its asset does not exist.
    EXPECT_EQ(p.music_clip_ids(), std::vector<std::string>{"m1"});
    EXPECT_EQ(p.manual_caption_ids(), (std::vector<std::string>{"c1", "c3"}));
    // The link also reaches across clip types: the caption "c1" shares "L" and is selected with
    // the media clips.
    EXPECT_EQ(p.clip_and_linked_ids("m1", std::string("L")),
              (std::vector<std::string>{"c1", "m1", "m2"}));
    EXPECT_EQ(p.clip_and_linked_ids("m1", std::nullopt), std::vector<std::string>{"m1"});
    EXPECT_TRUE(p.clip_and_linked_ids("gone", std::nullopt).empty());
    // The link is followed even when the clip itself is unknown; only the missing id is left out.
    EXPECT_EQ(p.clip_and_linked_ids("gone", std::string("L")),
              (std::vector<std::string>{"c1", "m2"}));
    const IdSet except = {"c1", "m2"};
    EXPECT_EQ(p.clip_ids_except(&except), (std::vector<std::string>{"c2", "c3", "m1", "m3", "m4"}));
    EXPECT_EQ(p.clip_ids_except().size(), 7u);
    const IdSet excluded = {"m2"};
    // Four clips lie on "F", and leaving out "m2" gives three.
    EXPECT_EQ(p.clips_of_track("F", &excluded).size(), 3u);
    EXPECT_EQ(p.track_flags_by_id().at("F"), (TrackFlags{false, false, true}));
    // These clips are in no project; their track ids are read from the clips themselves.
    EXPECT_EQ(track_ids_of({Clip(media("x", "Q", 0, 1)), Clip(text("y", "R", 0, 1))}),
              (std::vector<std::string>{"Q", "R"}));
}

TEST(Collections, SnapRangesToFrames) {
    // At 30 frames a second 1.02 is frame 30.6 and goes to 31, which leaves one frame. 1.01 is
    // frame 30.3 and goes back to 30, so that range has no length, less than the minimum of one
    // frame, and is dropped.
    const std::vector<Span> in = {{1.0, 1.02}, {1.0, 1.01}, {2.0, 3.0}};
    const auto out = snap_ranges_to_frames(in, 1.0 / 30, 30);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(out[0].start, 1.0);
    EXPECT_DOUBLE_EQ(out[0].end, 31.0 / 30);
    EXPECT_DOUBLE_EQ(out[1].end, 3.0);
}

TEST(Collections, HiddenWordEntriesSkipMalformedValues) {
    const Json values = Json::array({
        Json::array({"a1", 1, 2.5}),
        Json::array({"a2", "x", 2}),
        Json::array({"a3", 1}),
        Json(7),
        Json::array({" a4 ", 1u, 2, 3}),
    });
    // Of the five values two remain. Text in place of a number, a missing end and a bare number
    // are skipped; the asset id keeps its spaces and the fourth element is ignored.
    EXPECT_EQ(read_hidden_word_entries(values),
              (std::vector<HiddenWordEntry>{{"a1", 1, 2.5}, {" a4 ", 1, 2}}));
    EXPECT_TRUE(read_hidden_word_entries(Json::object()).empty());
}

// The index answers as a walk over every entry would: same asset, both times within 1 ms.
TEST(Collections, HiddenWordIndexMatchesWithinAMillisecond) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The entries are deliberately out of order. Three of asset "a" start within 1 ms of 1.0 but
    // end at 1.3, 1.7 and 2.0, so a lookup cannot stop at the first start that fits but must go on
    // until an end fits too.
    const HiddenWordIndex index({{"b", 5.0, 5.4},
                                 {"ab", 2.0, 2.4},
                                 {"a", 1.0, 1.3},
                                 {"a", 1.0005, 2.0},
                                 {"a", nan, 9.0},
                                 {"a", 0.9995, 1.7},
                                 // back to an asset seen before, earlier than its first
                                 {"b", 4.0, 4.1}});
    const struct {
        const char* asset;
        double start, end;
        bool hidden;
    } cases[] = {
        {"a", 1.0, 1.3, true},        // exact
        {"a", 1.0009, 1.3009, true},  // just within on both times
        {"a", 1.0, 1.302, false},     // end too far
        {"a", 1.0012, 2.0, true},     // the second entry, whose start is 0.5 ms higher
        {"a", 1.0, 1.7, true},        // the entry that sorts before the first
        {"a", 1.002, 1.7, false},    {"b", 1.0, 1.3, false},  // another asset's times
        {"b", 5.0, 5.4, true},       {"c", 5.0, 5.4, false},
        {"b", 4.0, 4.1, true},       {"a", 4.0, 4.1, false},
        {"ab", 2.0, 2.4, true},  // an asset whose id starts with another's
        {"a", 2.0, 2.4, false},      {"ab", 1.0, 1.3, false},
        {"a", nan, 9.0, false},  // a NaN time never matches
        {"a", 1.0, nan, false},
    };
    // Alone, and as one walk that carries its hint from case to case (rising, falling and
    // jumping between assets), then in reverse.
    HiddenWordIndex::Hint hint, back;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asset) + " " + std::to_string(c.start));
        // Each case is asked without and with the hint. A hint may only change where the search
        // begins, never the answer, even when it was left by another asset.
        EXPECT_EQ(index.contains(c.asset, c.start, c.end), c.hidden);
        EXPECT_EQ(index.contains(c.asset, c.start, c.end, hint), c.hidden);
    }
    // Going backwards uses a fresh hint, so the walk does not begin where the forward one ended.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
        EXPECT_EQ(index.contains(c->asset, c->start, c->end, back), c->hidden) << c->start;
    EXPECT_TRUE(HiddenWordIndex({}).empty());
    // An entry with a NaN time can never match, so it is not kept and the index counts as empty.
    EXPECT_TRUE(HiddenWordIndex({{"a", nan, 1.0}}).empty());
    EXPECT_FALSE(HiddenWordIndex({}).contains("a", 1.0, 1.3));
}

// A walk over many entries that moves by more than the few steps tried from the hint, both
// ways, finds what a search from scratch finds.
TEST(Collections, HiddenWordIndexWalkMatchesALookUpFromScratch) {
    std::vector<HiddenWordEntry> entries;
    // Starts run from 0 to 99.5 in steps of 0.5, so 40.0 is entry 80, far from the entries asked
    // about just before it.
    for (int i = 0; i < 200; ++i) entries.push_back({"a", i * 0.5, i * 0.5 + 0.3});
    const HiddenWordIndex index(entries);
    HiddenWordIndex::Hint hint;
    // 0.25 falls between two entries, 99.6 lies after the last start, and 0.0005 is within 1 ms of
    // the first.
    for (const double start : {0.0, 0.5, 0.25, 40.0, 40.5, 3.0, 99.5, 99.6, 0.0005, 50.0}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(index.contains("a", start, start + 0.3, hint),
                  index.contains("a", start, start + 0.3));
    }
    // The loop only compares two answers, which could agree and both be wrong. These two checks
    // fix the result itself, with the hint left over from the walk.
    EXPECT_TRUE(index.contains("a", 3.0, 3.3, hint));
    EXPECT_FALSE(index.contains("a", 3.25, 3.55, hint));
}

}  // namespace
