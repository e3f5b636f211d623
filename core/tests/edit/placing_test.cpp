/*
 * Checks the edits that put clips on a project's timeline: finding and clearing room, opening
 * gaps, adding asset, overlay, music and text clips, and inserting freeze frames. A test builds a
 * fresh Project with the fixture helpers, runs the edit, then reads the result back through
 * start_of, end_of or the clip map. Edits that can refuse return an optional id, so the tests
 * check it is empty on refusal and otherwise use it to look up the new clip. Times are in seconds,
 * and several inputs lie slightly off the frame grid on purpose to show that the edit snaps them.
 */
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/queries.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// One step of the 1/30 second grid that the tests expect. A requested 1.01 is 30.3 frames, which
// snaps to frame 30 and so to 1.0; 4.01 is 120.3 frames and snaps to 4.0.
constexpr double frame = 1.0 / 30;

TEST(TrackHasRoom, MicrosecondMarginAtBothEnds) {
    Project p = four_tracks(false);
    put(p, media("a", "V", 2, 2));
    struct Case {
        double a, b;
        bool room;
    };
    // The clip covers 2 to 4. A span ending at 2.0000009 reaches 0.9 microseconds into it and
    // still fits, while 2.000002 reaches in by 2 microseconds and is refused. The cases around 4
    // mirror this at the clip's end, and 2.5 to 3 lies wholly inside it.
    const Case cases[] = {{0, 2, true},   {0, 2.0000009, true}, {0, 2.000002, false},
                          {4, 9, true},   {3.9999991, 9, true}, {3.999998, 9, false},
                          {2.5, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(p.track_has_room("V", c.a, c.b), c.room) << c.a << ".." << c.b;
    // Only V holds a clip, so T has room for a span of any length.
    EXPECT_TRUE(p.track_has_room("T", 0, 100));
}

TEST(ClearRange, CutsRemovesAndSplitsWhatLiesInTheSpan) {
    Project p = four_tracks(false);
    put(p, media("a", "V", 0, 3));
    put(p, media("b", "V", 3, 1));
    MediaClip c = media("c", "V", 4, 4);
    c.source_in = 2;
    put(p, c);
    put(p, media("touch", "U", 1.9999995, 1));
    put(p, media("kept", "V", 9, 1));
    // Clearing 2 to 5 meets three kinds of overlap: "a" (0 to 3) loses its tail, "b" (3 to 4) lies
    // wholly inside and goes, and "c" (4 to 8) loses its first second.
    p.clear_range("V", {}, 2, 5);
    EXPECT_EQ(end_of(p, "a"), 2.0);
    EXPECT_FALSE(p.clips.contains("b"));
    EXPECT_EQ(start_of(p, "c"), 5.0);
    EXPECT_EQ(end_of(p, "c"), 8.0);
    // Cutting one second off the front must also advance the source from 2 to 3. Otherwise the
    // part that stays would show earlier material than before the cut.
    EXPECT_EQ(p.clips.at("c").as<MediaClip>()->source_in, 3.0);
    EXPECT_EQ(start_of(p, "kept"), 9.0);

    // Ending within a microsecond of the span's start: untouched.
    const Clip before = p.clips.at("touch");
    p.clear_range("U", {}, 2.9999995, 5);
    EXPECT_EQ(p.clips.at("touch"), before);
}

TEST(ClearRange, AClipOverTheWholeSpanIsSplitAroundIt) {
    Project p = four_tracks(false);
    put(p, media("a", "V", 0, 10));
    put(p, media("spared", "V", 1, 1));
    p.clear_range("V", {"spared"}, 2, 5);
    ASSERT_EQ(p.clips.size(), 3u);
    EXPECT_EQ(end_of(p, "a"), 2.0);
    const auto ids = p.clips_on_track("V");
    // The left piece keeps the id "a" and the right piece gets a new one. Ids come back in
    // timeline order, so the last one is the piece from 5 to 10, whose source start has moved on
    // by the same 5 seconds.
    const auto& right = p.clips.at(ids.back());
    EXPECT_NE(right.id(), "a");
    EXPECT_EQ(right.start(), 5.0);
    EXPECT_EQ(right.end(), 10.0);
    EXPECT_EQ(right.as<MediaClip>()->source_in, 5.0);
    EXPECT_EQ(end_of(p, "spared"), 2.0);
}

// Mend: clearing a span, which caption rebuilding also uses, spares a locked track.
TEST(ClearRange, LockedTrackIsLeftAlone) {
    Project p = four_tracks(false);
    p.tracks[0].locked = true;
    put(p, text("a", "T", 0, 10));
    // Comparing whole projects also catches changes to tracks, markers or settings, not just to
    // the clip.
    const Project before = p;
    p.clear_range("T", {}, 2, 5);
    EXPECT_EQ(p, before);
}

TEST(ShiftClipsFrom, LinkedClipsMoveUnlessBlocked) {
    Project p = four_tracks(false);
    put(p, media("a", "V", 0, 1));
    put(p, media("b", "V", 1.99, 1), "L");
    put(p, media("b_sound", "U", 2, 1), "L");
    put(p, media("c", "V", 3, 1), "K");
    put(p, media("c_sound", "U", 3, 1), "K");
    // The wall covers 5 to 6 on U. Moved by 2, "b_sound" lies at 4 to 5 and only touches it, so it
    // may follow "b"; "c_sound" would land at 5 to 6, right on top of it, and stays while its
    // partner "c" moves alone.
    put(p, media("wall", "U", 5, 1));
    p.open_track_gap("V", 2, 2);
    EXPECT_EQ(start_of(p, "a"), 0.0);
    EXPECT_EQ(start_of(p, "b"), 3.99);  // within half a frame of 2
    EXPECT_EQ(start_of(p, "b_sound"), 4.0);
    EXPECT_EQ(start_of(p, "c"), 5.0);
    EXPECT_EQ(start_of(p, "c_sound"), 3.0);  // would lie over the wall

    Project locked = four_tracks(false);
    // Index 1 is V, the track being shifted, so the whole call has no effect on its clip.
    locked.tracks[1].locked = true;
    put(locked, media("a", "V", 3, 1));
    locked.open_track_gap("V", 0, 1);
    EXPECT_EQ(start_of(locked, "a"), 3.0);
}

TEST(ShiftClipsFrom, MainTrackCarriesMarkersAlong) {
    Project p = four_tracks(false);
    put(p, media("a", "M", 2, 2));
    p.markers.push_back(Marker{"m", 3, "", "", {}});
    put(p, text("title", "T", 2.5, 1));
    // The title and the marker are neither on M nor linked to "a", yet both move by 1 with it. A
    // gap on another track does not do this: in the test above, the unlinked wall on U stays put
    // when V is shifted.
    p.open_track_gap("M", 0, 1);
    EXPECT_EQ(start_of(p, "a"), 3.0);
    EXPECT_EQ(p.markers[0].time, 4.0);
    EXPECT_EQ(start_of(p, "title"), 3.5);
}

TEST(AddAssetClip, InsertOnTheMagneticMainTrack) {
    Project p = four_tracks(true);
    add_asset(p, "vid", AssetKind::Video, 3.3);
    put(p, media("x", "M", 0, 1));
    put(p, media("y", "M", 1, 2));
    // The drop at 1.01 snaps to 1.0, the seam between "x" and "y". With the magnet on, the new
    // clip is inserted instead of overwriting: "x" stays, and "y" moves by the asset's 3.3 seconds
    // from 1 to 4.3.
    const auto id = p.add_asset_clip("vid", std::nullopt, 1.01, true);
    ASSERT_TRUE(id);
    const auto& m = *p.clips.at(*id).as<MediaClip>();
    EXPECT_EQ(m.track_id, "M");
    EXPECT_EQ(m.start, 1.0);
    EXPECT_NEAR(m.duration, 3.3, 1e-12);
    EXPECT_NEAR(start_of(p, "y"), 4.3, 1e-9);
    EXPECT_EQ(start_of(p, "x"), 0.0);
    EXPECT_EQ(m.origin, "user");
    EXPECT_EQ(m.speed, 1.0);
    EXPECT_EQ(m.transform, (Transform{0.5, 0.5, 1, 0, 1}));
    EXPECT_EQ(*m.extra.find("motionBlur"), Json(true));
    // Together with the line above, this pins motionBlur as the sole open key a new clip starts
    // with.
    EXPECT_EQ(m.extra.size(), 1u);
    EXPECT_FALSE(m.link_id);
    EXPECT_FALSE(p.add_asset_clip("missing", std::nullopt, 0, true));
}

TEST(AddAssetClip, TrackChoiceAndAppending) {
    Project p = four_tracks(false);
    add_asset(p, "vid", AssetKind::Video, 2);
    add_asset(p, "snd", AssetKind::Audio, 2);
    put(p, media("v1", "V", 0, 7));
    put(p, media("m1", "M", 0, 4));
    // Without the time flag the clip goes after the track's last clip.
    const auto appended = p.add_asset_clip("vid", std::string("V"), 1, false);
    EXPECT_EQ(start_of(p, *appended), 7.0);
    // A sound can't sit on a video track: the first audio track takes it.
    const auto sound = p.add_asset_clip("snd", std::string("V"), 1, true);
    EXPECT_EQ(p.clips.at(*sound).track_id(), "U");
    // Overwrite off the magnetic main track.
    const auto over = p.add_asset_clip("vid", std::nullopt, 1, true);
    // Without a track id the main track is used. The 2-second clip at 1 covers 1 to 3 of "m1" (0
    // to 4), which is cut into 0 to 1 and 3 to 4, hence three clips on the track.
    EXPECT_EQ(p.clips.at(*over).track_id(), "M");
    EXPECT_EQ(end_of(p, "m1"), 1.0);
    EXPECT_EQ(p.clips_on_track("M").size(), 3u);
}

TEST(AddAssetClip, LockedOnlyVideoTrackGivesANewMainTrack) {
    Project p = blank_project(true);
    add_track(p, "T", TrackKind::Text);
    add_track(p, "M", TrackKind::Video, true);
    add_track(p, "U", TrackKind::Audio);
    add_asset(p, "pic", AssetKind::Image, 0, false);
    // The sole video track is locked, so a new one is appended after the audio track. Since the
    // main track is the last video track, the new one takes over that role.
    const auto id = p.add_asset_clip("pic", std::nullopt, 0, true);
    ASSERT_EQ(p.tracks.size(), 4u);
    EXPECT_EQ(p.tracks.back().kind, TrackKind::Video);
    EXPECT_EQ(p.tracks.back().name, "Layer 2");
    EXPECT_EQ(p.main_track_id(), p.tracks.back().id);
    EXPECT_EQ(p.clips.at(*id).track_id(), p.tracks.back().id);
    // The image asset has length 0, so the clip gets the 5-second length used for stills.
    EXPECT_EQ(p.clips.at(*id).duration(), 5.0);
}

TEST(AddOverlayClip, FreeVideoTrackAboveTheMainTrackOrANewOne) {
    Project p = four_tracks(false);
    add_asset(p, "pic", AssetKind::Image, 0, false);
    add_asset(p, "snd", AssetKind::Audio, 3);
    EXPECT_FALSE(p.add_overlay_clip("snd", 0));
    const auto first = p.add_overlay_clip("pic", 1);
    EXPECT_EQ(p.clips.at(*first).track_id(), "V");
    EXPECT_EQ(p.clips.at(*first).as<MediaClip>()->transform, (Transform{0.72, 0.22, 0.42, 0, 1}));
    // The first overlay covers 1 to 6 on V, so one starting at 2 has no room there. A new track
    // goes in at index 1, below the text track and above V, and the first overlay keeps its full
    // length.
    const auto second = p.add_overlay_clip("pic", 2);
    ASSERT_EQ(p.tracks.size(), 5u);
    EXPECT_EQ(p.tracks[1].kind, TrackKind::Video);  // above the topmost video track
    EXPECT_EQ(p.clips.at(*second).track_id(), p.tracks[1].id);
    EXPECT_EQ(end_of(p, *first), 6.0);  // not overwritten
}

TEST(AddMusicClip, EndsWithTheVideoAndDucksUnderSpeech) {
    struct Case {
        double video_length;
        double duration;
    };
    // A 60-second song is cut to a 20-second video and keeps its own length under an 80-second
    // one. A video of only half a second does not shorten it, so the song stays at 60.
    for (const Case c : {Case{20, 20}, Case{0.5, 60}, Case{80, 60}}) {
        Project p = four_tracks(false);
        add_asset(p, "song", AssetKind::Audio, 60, true, "song.mp3");
        add_asset(p, "vid", AssetKind::Video, 100, true);
        put(p, media("v", "M", 0, c.video_length, "vid"));
        const auto id = p.add_music_clip("song", 0);
        const auto& m = *p.clips.at(*id).as<MediaClip>();
        EXPECT_EQ(m.duration, c.duration) << c.video_length;
        EXPECT_EQ(m.fade_in, 0.5);
        EXPECT_EQ(m.fade_out, 1.5);
        // The clip on M uses a video asset with sound, which counts as speech, so the music is
        // lowered to 0.3.
        EXPECT_EQ(m.volume, 0.3);
    }
    Project quiet = four_tracks(false);
    add_asset(quiet, "song", AssetKind::Audio, 2, true, "song.mp3");
    // This clip plays a song and is muted as well, so nothing counts as audible speech and the
    // music keeps volume 1.0.
    MediaClip muted = media("v", "M", 0, 4, "song");
    muted.audio_muted = true;
    put(quiet, muted);
    EXPECT_FALSE(quiet.has_audible_speech());
    const auto id = quiet.add_music_clip("song", 0);
    EXPECT_EQ(quiet.clips.at(*id).as<MediaClip>()->volume, 1.0);
    EXPECT_EQ(quiet.clips.at(*id).as<MediaClip>()->fade_in, 0.5);
    add_asset(quiet, "silent", AssetKind::Audio, 2, false);
    EXPECT_FALSE(quiet.add_music_clip("silent", 0));
}

TEST(AddTextClip, SkipsBleepsAndBusyTracks) {
    Project p = blank_project();
    add_track(p, "B", TrackKind::Text);
    p.tracks.back().name = "Bleeps";
    add_track(p, "T", TrackKind::Text);
    add_track(p, "M", TrackKind::Video);
    // Track B comes first and is empty, but it bears the name "Bleeps" and is passed over for T.
    const auto a = p.add_text_clip("hi", 1.01, 2);
    EXPECT_EQ(p.clips.at(a).track_id(), "T");
    EXPECT_EQ(start_of(p, a), 1.0);
    EXPECT_EQ(end_of(p, a), 3.0);
    // The first text covers 1 to 3 on T, so one at 2 does not fit. A new track is put at the front
    // and is named "Text 3" because two text tracks already exist, Bleeps included.
    const auto b = p.add_text_clip("again", 2, 1);
    EXPECT_EQ(p.tracks.front().name, "Text 3");
    EXPECT_EQ(p.clips.at(b).track_id(), p.tracks.front().id);
    // Mend: a length that snaps to nothing or below still gives one frame.
    const auto c = p.add_text_clip("blink", 9, -3);
    EXPECT_NEAR(p.clips.at(c).duration(), frame, 1e-12);
}

TEST(FreezeFrame, InsertedAtTheFrameAndPushingTheRest) {
    Project p = four_tracks(false);
    add_asset(p, "vid", AssetKind::Video, 100);
    MediaClip m = media("a", "M", 2, 6, "vid");
    m.source_in = 10;
    m.speed = 2;
    m.fade_in = 1;
    // The fade is set both as a field and as an open key. The freeze frame must drop both, or the
    // still would fade by itself in the middle of the footage.
    m.extra.put("fadeIn", Json(1));
    m.extra.put("fadeToBlack", Json(2));
    m.keyframes = KeyframeMap{{"x", {Keyframe{0, 1, {}}}}};
    put(p, m, "L");
    put(p, media("later", "M", 8, 1));
    const auto id = p.insert_freeze_frame("a", 4.01, 1.5);
    ASSERT_TRUE(id);
    const auto& f = *p.clips.at(*id).as<MediaClip>();
    EXPECT_EQ(f.start, 4.0);
    EXPECT_EQ(f.duration, 1.5);
    // The frame at 4.0 lies 2 seconds into a clip running at speed 2 from source 10, so the still
    // shows source time 10 + 2 * 2 = 14.
    EXPECT_EQ(f.source_in, 14.0);
    EXPECT_EQ(f.speed, 1.0);
    EXPECT_TRUE(f.audio_muted);
    EXPECT_FALSE(f.link_id);
    EXPECT_FALSE(f.keyframes);
    EXPECT_EQ(f.fade_in, 0.0);
    EXPECT_FALSE(f.extra.contains("fadeIn"));
    EXPECT_FALSE(f.extra.contains("fadeToBlack"));
    EXPECT_TRUE(is_freeze_frame(p.clips.at(*id)));
    EXPECT_EQ(end_of(p, "a"), 4.0);
    const auto order = p.clips_on_track("M");
    ASSERT_EQ(order.size(), 4u);
    // The last 4 seconds of "a" move from 4 to 5.5 and end at 9.5, and "later" is pushed by the
    // same 1.5 seconds from 8 to 9.5.
    EXPECT_EQ(start_of(p, order[2]), 5.5);
    EXPECT_EQ(end_of(p, order[2]), 9.5);
    EXPECT_EQ(start_of(p, "later"), 9.5);
}

TEST(FreezeFrame, NearTheStartGoesBeforeTheClipAndLengthZeroIsAFrame) {
    Project p = four_tracks(false);
    add_asset(p, "vid", AssetKind::Video, 100);
    put(p, media("a", "M", 2, 6, "vid"));
    // The time snaps to 2.0, the very start of "a". Splitting there would leave an empty left
    // piece, so the still goes in front and "a" moves back by one frame; two clips in total
    // confirm that no extra piece was made.
    const auto id = p.insert_freeze_frame("a", 2.01, 0);
    EXPECT_EQ(start_of(p, *id), 2.0);
    EXPECT_NEAR(p.clips.at(*id).duration(), frame, 1e-12);
    EXPECT_NEAR(start_of(p, "a"), 2 + frame, 1e-12);
    EXPECT_EQ(p.clips.size(), 2u);
}

TEST(FreezeFrame, RefusedOffVideoAndOnLockedTracks) {
    Project p = four_tracks(false);
    add_asset(p, "vid", AssetKind::Video, 100);
    add_asset(p, "pic", AssetKind::Image, 0);
    put(p, media("audio_track", "U", 0, 4, "vid"));
    put(p, media("picture", "V", 0, 4, "pic"));
    put(p, text("title", "T", 0, 4));
    put(p, media("locked", "M", 0, 4, "vid"));
    p.tracks[2].locked = true;
    const Project before = p;
    // Each id is refused for its own reason: a clip on an audio track, an image, a text clip, a
    // clip on the locked track M, and an unknown id. Time 2 lies inside all the clips that exist,
    // so the time is not the cause.
    for (const char* id : {"audio_track", "picture", "title", "locked", "missing"})
        EXPECT_FALSE(p.insert_freeze_frame(id, 2, 1)) << id;
    EXPECT_EQ(p, before);
}

}  // namespace
