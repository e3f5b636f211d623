/*
 * Checks what happens to titles, overlay pictures, linked sound, markers, the cover time and the
 * in and out marks when main track time is removed or main track clips move. Each test builds a
 * small project, makes one or more calls on it and compares the new start times. The last tests
 * cover the list of hidden caption words, which the project keeps among its extra keys and which
 * grows from call to call.
 */
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

Marker marker(std::string id, double time) {
    Marker m;
    m.id = std::move(id);
    m.time = time;
    return m;
}

TEST(Followers, RemovedSpansDeleteWhatLayInsideAndPullTheRest) {
    Project p = four_tracks(true);
    put(p, text("late", "V", 6, 1));
    put(p, media("pic", "V", 1, 2));
    // Starts inside the first span but ends at 6, past it, so it survives and moves to the span's
    // start at 2.
    put(p, text("across", "T", 4, 2));
    // Runs from 3 to 4.5, wholly inside the first span, and takes the sound linked to it along.
    put(p, text("inside", "T", 3, 1.5), "G");
    put(p, media("inside_sound", "U", 3, 1.5), "G");
    // Matches the second span exactly, which counts as inside.
    put(p, text("exact", "T", 10, 3));
    // Ends at 14.99, beyond the span's end at 13, so it is kept.
    put(p, text("almost", "V", 11.99, 3));
    put(p, media("main", "M", 0, 2));
    (void)json::set_open_key(p, "markIn", Json(7));
    (void)json::set_open_key(p, "markOut", Json("end"));
    p.remove_main_track_spans({{2, 5}, {10, 13}});
    EXPECT_EQ(start_of(p, "late"), 3.0);
    EXPECT_EQ(start_of(p, "pic"), 1.0);
    EXPECT_EQ(start_of(p, "across"), 2.0);
    EXPECT_FALSE(p.clips.contains("inside"));
    EXPECT_FALSE(p.clips.contains("inside_sound"));
    EXPECT_FALSE(p.clips.contains("exact"));
    EXPECT_EQ(start_of(p, "almost"), 7.0);  // 3 s + 1.99 s deleted before it
    EXPECT_EQ(start_of(p, "main"), 0.0);
    EXPECT_EQ(*p.extra.find("markIn"), Json(4.0));
    // The mark went in as the whole number 7 and comes back as floating point: 7 less the 3 s
    // removed before it.
    EXPECT_TRUE(p.extra.find("markIn")->is_number_float());
    // A mark that is not a number is left as it was.
    EXPECT_EQ(*p.extra.find("markOut"), Json("end"));
}

TEST(Followers, MarkersCoverAndLinkedSoundFollow) {
    Project p = four_tracks(true);
    put(p, text("title", "T", 8, 1), "L");
    put(p, media("voice", "U", 8, 1), "L");
    put(p, media("alone", "U", 12, 1));
    // Given out of order, so the checks below also show that the markers end up sorted by time.
    p.markers = {marker("m1", 5.5), marker("m0", 1), marker("m2", 0.2)};
    p.cover_time = 2.5;
    p.remove_main_track_spans({{2, 3}, {5, 6}});
    EXPECT_EQ(start_of(p, "title"), 6.0);
    EXPECT_EQ(start_of(p, "voice"), 6.0);
    EXPECT_EQ(start_of(p, "alone"), 12.0);  // sound does not follow on its own
    ASSERT_EQ(p.markers.size(), 3u);
    EXPECT_EQ(p.markers[0].id, "m2");
    EXPECT_EQ(p.markers[1].time, 1.0);
    // 5.5 loses the whole first span and the half second of the second that lies before it: 5.5 -
    // 1 - 0.5.
    EXPECT_EQ(p.markers[2].time, 4.0);
    // 2.5 lies inside the first span and falls back to its start.
    EXPECT_EQ(p.cover_time, 2.0);

    Project blocked = four_tracks(true);
    put(blocked, text("title", "T", 8, 1), "L");
    put(blocked, media("voice", "U", 8, 1), "L");
    // Fills 6 to 7, just where the voice would land, so the voice stays at 8 while its linked
    // title still moves.
    put(blocked, media("in_the_way", "U", 6, 1));
    blocked.remove_main_track_spans({{2, 3}, {5, 6}});
    EXPECT_EQ(start_of(blocked, "title"), 6.0);
    EXPECT_EQ(start_of(blocked, "voice"), 8.0);
}

// Mend: a clip linked to a deleted follower stays when it sits on a locked track.
TEST(Followers, LockedLinkedClipsSurviveAndStay) {
    Project p = four_tracks(true);
    // Index 3 is the audio track U in four_tracks.
    p.tracks[3].locked = true;
    put(p, text("inside", "T", 3, 1), "G");
    put(p, media("locked_sound", "U", 3, 1), "G");
    put(p, text("late", "T", 7, 1), "H");
    put(p, media("locked_late", "U", 7, 1), "H");
    p.remove_main_track_spans({{2, 5}});
    EXPECT_FALSE(p.clips.contains("inside"));
    EXPECT_EQ(start_of(p, "locked_sound"), 3.0);
    EXPECT_EQ(start_of(p, "late"), 4.0);
    EXPECT_EQ(start_of(p, "locked_late"), 7.0);
}

TEST(Followers, FollowMovedMainTrackClips) {
    Project p = four_tracks(false);
    put(p, media("A", "M", 0, 2));
    put(p, media("B", "M", 3, 2));
    put(p, media("C", "M", 5, 1));
    put(p, text("t25", "T", 2.5, 0.2));
    put(p, text("t4", "V", 4, 0.2));
    put(p, text("t65", "T", 6.5, 0.2));
    put(p, text("t1", "T", 1, 0.2));
    p.markers = {marker("m", 2), marker("n", 0.1)};
    // The old spans, compared with where the clips start now: B went from 2 to 3 and C from 4 to
    // 5, so what started over them moves by 1 s. The last id has no clip in the project, so the
    // title at 6.5 has nothing to follow and stays.
    const std::vector<ClipSpan> before = {{"A", 0, 2}, {"B", 2, 4}, {"C", 4, 6}, {"gone", 6, 7}};
    p.follow_main_track_spans(before);
    EXPECT_EQ(start_of(p, "t25"), 3.5);
    EXPECT_EQ(start_of(p, "t4"), 5.0);
    EXPECT_EQ(start_of(p, "t65"), 6.5);
    EXPECT_EQ(start_of(p, "t1"), 1.0);
    EXPECT_EQ(p.markers[0].id, "n");
    EXPECT_EQ(p.markers[1].time, 3.0);
}

TEST(Followers, NothingMovedLeavesEvenUnsortedMarkers) {
    Project p = four_tracks(false);
    put(p, media("A", "M", 0, 2));
    p.markers = {marker("late", 5), marker("early", 1)};
    const Project before = p;
    // The old start differs by half a microsecond, which counts as no move; the project, marker
    // order included, must come out equal.
    p.follow_main_track_spans({{"A", 0.0000005, 2}});
    EXPECT_EQ(p, before);
}

TEST(Followers, NeverBelowZero) {
    // Overlapping spans count twice, so more time can be deleted than lies before a time.
    Project p = four_tracks(false);
    put(p, text("t", "T", 5.5, 0.5));
    p.markers = {marker("m", 5.5)};
    // 5.5 less 4 s twice would be -2.5, so both results are held at 0.
    p.remove_main_track_spans({{1, 5}, {1, 5}});
    EXPECT_EQ(start_of(p, "t"), 0.0);
    EXPECT_EQ(p.markers[0].time, 0.0);
}

CaptionClip caption_with(std::string id, std::vector<std::tuple<const char*, double, double>> ws) {
    CaptionClip c;
    c.id = std::move(id);
    c.track_id = "T";
    for (auto [asset, s, e] : ws) {
        CaptionWord w{.text = "w", .extra = {}};
        // A null asset leaves the word without an asset or source times.
        if (asset) {
            w.asset = asset;
            w.src_start = s;
            w.src_end = e;
        }
        c.words.push_back(std::move(w));
    }
    return c;
}

TEST(Followers, HiddenCaptionWordsAreRememberedOnce) {
    Project p = four_tracks(false);
    p.remember_hidden_caption_words(
        Clip(caption_with("c", {{"a1", 10.0, 10.4}, {"a1", 10.4, 10.9}})));
    const Json expected =
        Json::array({Json::array({"a1", 10.0, 10.4}), Json::array({"a1", 10.4, 10.9})});
    EXPECT_EQ(*p.extra.find("hiddenCaptionWords"), expected);
    // 10.0004 is close enough to the stored 10.0 to count as the same word, while 10.002 below is
    // a new one.
    p.remember_hidden_caption_words(Clip(caption_with("d", {{"a1", 10.0004, 10.4}})));
    EXPECT_EQ(p.extra.find("hiddenCaptionWords")->size(), 2u);
    p.remember_hidden_caption_words(Clip(caption_with("e", {{"a1", 10.002, 10.4}})));
    EXPECT_EQ(p.extra.find("hiddenCaptionWords")->size(), 3u);

    // Neither a word without an asset nor a clip that is no caption may create the key.
    Project q = four_tracks(false);
    q.remember_hidden_caption_words(Clip(caption_with("c", {{nullptr, 0, 0}})));
    q.remember_hidden_caption_words(Clip(text("t", "T", 0, 1)));
    EXPECT_FALSE(q.extra.contains("hiddenCaptionWords"));
}

TEST(Followers, HiddenCaptionWordsRewriteDropsMalformedEntries) {
    Project p = four_tracks(false);
    (void)json::set_open_key(p, "first", Json(1));
    (void)json::set_open_key(p, "hiddenCaptionWords", Json::array({Json::array({"a1", 1, 2}), 7}));
    (void)json::set_open_key(p, "last", Json(1));
    p.remember_hidden_caption_words(Clip(caption_with("c", {{"a2", 3.0, 3.5}})));
    const Json& value = *p.extra.find("hiddenCaptionWords");
    // The stray 7 is dropped, the whole numbers 1 and 2 become floating point, and the new word is
    // added at the end.
    EXPECT_EQ(value, Json::array({Json::array({"a1", 1.0, 2.0}), Json::array({"a2", 3.0, 3.5})}));
    EXPECT_TRUE(value[0][1].is_number_float());
    // The rewritten key keeps its place between first and last instead of moving to the end.
    EXPECT_EQ(std::next(p.extra.entries().begin()).key(), "hiddenCaptionWords");
}

}  // namespace
