/*
 * Checks what can be read from a project and its clips: main track, track names, clip order,
 * links, locks, source times, flags and speech sources, along with frame rate snapping, dropping
 * of repeated words and timestamp parsing. Most tests build a small project with the fixture and
 * compare query results; the pure functions run over tables of inputs and expected values. The
 * tests share no state, and many inputs are odd on purpose, such as NaN, negative zero, unknown
 * ids and values of the wrong JSON type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/core/transcript/time_text.h"
#include "tavelin/core/transcript/timeline_words.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// Lists track names in track order, so that one comparison checks both the numbering and the
// insert position.
std::vector<std::string> names(const Project& p) {
    std::vector<std::string> out;
    for (const auto& t : p.tracks) out.push_back(t.name);
    return out;
}

TEST(TimelineQueries, NewTracksAreNamedByKindAndMainTrackIsLastVideo) {
    Project p = new_project("p");
    const std::string video1 = p.tracks[1].id;
    EXPECT_EQ(p.main_track_id(), video1);

    // The new video track goes in at index 1, ahead of "Video 1". The main track is the last video
    // track, so it does not change.
    const std::string layer = p.add_track(TrackKind::Video, 1);
    EXPECT_EQ(p.tracks[1].id, layer);
    EXPECT_FALSE(p.tracks[1].locked);
    EXPECT_EQ(p.main_track_id(), video1);
    // An index past the end appends instead of failing.
    p.add_track(TrackKind::Audio, 99);
    p.add_track(TrackKind::Text, 0);
    EXPECT_EQ(names(p), (std::vector<std::string>{"Text 2", "Text", "Layer 2", "Video 1", "Audio 1",
                                                  "Audio 2"}));
    // Names are not compared with the ones present.
    p.tracks[2].name = "Layer 3";
    // The number is the count of tracks of that kind plus one. Two video tracks exist, so the
    // third becomes "Layer 3" even though a renamed track already has that name. Appended last, it
    // also becomes the main track.
    p.add_track(TrackKind::Video, 100);
    EXPECT_EQ(p.tracks.back().name, "Layer 3");
    EXPECT_EQ(p.main_track_id(), p.tracks.back().id);
}

TEST(TimelineQueries, WithoutVideoTracksThereIsNoMainTrack) {
    Project p = blank_project(true);
    add_track(p, "T", TrackKind::Text);
    add_track(p, "U", TrackKind::Audio);
    put(p, text("a", "T", 0, 1));
    EXPECT_FALSE(p.main_track_id());
    EXPECT_FALSE(p.is_magnetic_main_track("T"));
    // With no main track, an empty id must not match the absent one. Replacing the missing id by
    // an empty string inside the query would make this true.
    EXPECT_FALSE(p.is_magnetic_main_track(""));
    EXPECT_TRUE(p.main_track_spans().empty());
}

TEST(TimelineQueries, MagneticMainTrackNeedsTheMagnetSetToTrue) {
    Project p = four_tracks(true);
    EXPECT_TRUE(p.is_magnetic_main_track("M"));
    EXPECT_FALSE(p.is_magnetic_main_track("V"));
    p.settings.magnetic = false;
    EXPECT_FALSE(p.is_magnetic_main_track("M"));
    // The setting is optional, and an unset value counts as off just like false.
    p.settings.magnetic.reset();
    EXPECT_FALSE(p.is_magnetic_main_track("M"));
}

TEST(TimelineQueries, DurationIsTheLatestEnd) {
    Project p = four_tracks(false);
    EXPECT_EQ(p.duration(), 0.0);
    // A clip with a NaN start does not spoil the maximum, and one ending at -3 does not pull the
    // result below zero.
    put(p, media("n", "M", std::nan(""), 1));
    put(p, media("neg", "M", -5, 2));
    EXPECT_EQ(p.duration(), 0.0);
    put(p, media("a", "M", 0, 4));
    put(p, text("b", "T", 3, 6));
    EXPECT_EQ(p.duration(), 9.0);
}

TEST(TimelineQueries, ClipsOnTrackInTimelineOrder) {
    Project p = four_tracks(false);
    put(p, media("z", "M", 2, 1));
    put(p, media("b", "M", 2, 1));
    put(p, media("c", "M", 0.0, 1));
    put(p, media("d", "M", -0.0, 1));
    put(p, media("n", "M", std::numeric_limits<double>::quiet_NaN(), 1));
    put(p, media("o", "V", 1, 1));
    // The order must be total even for odd starts: negative zero comes before zero although the
    // two compare equal, equal starts at 2 are ordered by id ("b" before "z"), and NaN goes last.
    // A plain comparison by start would leave ties open and give NaN no consistent place.
    EXPECT_EQ(p.clips_on_track("M"), (std::vector<std::string>{"d", "c", "b", "z", "n"}));
    EXPECT_EQ(p.clips_on_track("M", {"b", "n"}), (std::vector<std::string>{"d", "c", "z"}));
    EXPECT_TRUE(p.clips_on_track("nope").empty());

    const auto spans = p.main_track_spans();
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[2], (ClipSpan{"b", 2, 3}));
}

TEST(TimelineQueries, LinkedClipsAndLocks) {
    Project p = four_tracks(false);
    p.tracks[3].locked = true;  // U
    put(p, media("A", "M", 0, 1), "L");
    put(p, media("B", "U", 0, 1), "L");
    put(p, media("C", "M", 1, 1));
    // This clip names a track that does not exist, which counts as not locked.
    put(p, media("D", "ghost", 1, 1));
    // Links are followed across tracks whether or not the partner's track is locked, so callers
    // must check locks separately.
    EXPECT_EQ(p.with_linked_clips(std::vector<std::string>{"A"}), (IdSet{"A", "B"}));
    EXPECT_EQ(p.with_linked_clips(std::vector<std::string>{"C", "C"}), (IdSet{"C"}));
    EXPECT_TRUE(p.with_linked_clips(std::vector<std::string>{"missing"}).empty());
    EXPECT_TRUE(p.clip_is_locked("B"));
    EXPECT_FALSE(p.clip_is_locked("A"));
    EXPECT_FALSE(p.clip_is_locked("D"));
    EXPECT_FALSE(p.clip_is_locked("missing"));
}

TEST(TimelineQueries, TrackKindsForClip) {
    Project p = four_tracks(false);
    add_asset(p, "img", AssetKind::Image, 0);
    add_asset(p, "snd", AssetKind::Audio, 3);
    add_asset(p, "vid", AssetKind::Video, 3);
    using K = std::vector<TrackKind>;
    EXPECT_EQ(p.track_kinds_for_clip(Clip(text("t", "T", 0, 1))), K{TrackKind::Text});
    EXPECT_EQ(p.track_kinds_for_clip(Clip(BleepClip{})), K{TrackKind::Text});
    EXPECT_EQ(p.track_kinds_for_clip(Clip(media("m", "M", 0, 1, "img"))), K{TrackKind::Video});
    EXPECT_EQ(p.track_kinds_for_clip(Clip(media("m", "M", 0, 1, "snd"))), K{TrackKind::Audio});
    const K both{TrackKind::Video, TrackKind::Audio};
    EXPECT_EQ(p.track_kinds_for_clip(Clip(media("m", "M", 0, 1, "vid"))), both);
    // A clip whose asset is unknown may go wherever a video clip may, on video and on audio
    // tracks.
    EXPECT_EQ(p.track_kinds_for_clip(Clip(media("m", "M", 0, 1, "gone"))), both);
}

TEST(TimelineQueries, SourceTimesOfMediaClips) {
    MediaClip m = media("m", "M", 10, 4);
    m.source_in = 2;
    m.speed = 2;
    // The clip covers 10 to 14. Time 5 is clamped to the start and gives source 2; time 20 is
    // clamped to the end and gives 2 + 4 * 2 = 10.
    EXPECT_DOUBLE_EQ(m.source_time_at(5), 2.0);
    EXPECT_DOUBLE_EQ(m.source_time_at(20), 10.0);
    // The offset counts from the clip's start and leaves out source_in: 1.5 seconds at speed 2 is
    // 3 seconds of source.
    EXPECT_DOUBLE_EQ(source_offset_at(m, 1.5), 3.0);
    EXPECT_DOUBLE_EQ(source_offset_at(m, -1), -2.0);  // not clamped
    m.speed_ramp = std::vector<double>{3.0};          // one speed is no ramp
    EXPECT_DOUBLE_EQ(source_offset_at(m, 1.5), 3.0);
    m.reversed = true;
    // Reversed, the clip's start shows the end of its source range, so the clamped time 5 now
    // gives 10 instead of 2.
    EXPECT_DOUBLE_EQ(m.source_time_at(5), 10.0);
    EXPECT_DOUBLE_EQ(source_offset_at(m, 1.5), 3.0);  // not mirrored
    // With two entries the ramp takes effect; at a constant speed of 1, one second on the timeline
    // uses one second of source.
    m.speed_ramp = std::vector<double>{1.0, 1.0};
    m.speed = 1;
    EXPECT_NEAR(source_offset_at(m, 1.0), 1.0, 1e-9);
}

TEST(TimelineQueries, FlagsReadFromOpenKeys) {
    struct Case {
        const char* key;
        Json value;
        bool freeze;
        bool flipped;
        std::optional<std::string> blend;
    };
    // A flag counts only when its value is the JSON boolean true, so neither the string "true" nor
    // the number 1 sets it. For blend, "normal" and values that are not strings both read as no
    // blend mode.
    const Case cases[] = {
        {"freeze", Json(true), true, false, std::nullopt},
        {"freeze", Json("true"), false, false, std::nullopt},
        {"flipH", Json(true), false, true, std::nullopt},
        {"flipH", Json(1), false, false, std::nullopt},
        {"blend", Json("normal"), false, false, std::nullopt},
        {"blend", Json(3), false, false, std::nullopt},
        {"blend", Json("screen"), false, false, "screen"},
    };
    for (const auto& c : cases) {
        Clip clip(media("m", "M", 0, 1));
        ASSERT_TRUE(clip.set_extra(c.key, c.value));
        EXPECT_EQ(is_freeze_frame(clip), c.freeze) << c.key << c.value;
        EXPECT_EQ(is_flipped_h(clip), c.flipped) << c.key << c.value;
        EXPECT_EQ(blend_mode(clip), c.blend) << c.key << c.value;
    }
    EXPECT_FALSE(is_freeze_frame(Clip(text("t", "T", 0, 1))));
}

TEST(TimelineQueries, SnapFrameRate) {
    // Rates from 7 up are held within 12 to 60, while 0.5, negatives, NaN and infinity fall back
    // to 30. Plain rounding is not the whole rule, as 49 gives 48 while 40.5 gives 41. The 1e300
    // case matters because converting a double that large straight to a 32-bit integer is
    // undefined, so it must be clamped first.
    const std::pair<double, std::uint32_t> cases[] = {
        {0.5, 30},
        {7, 12},
        {14.6, 15},
        {120, 60},
        {23.976, 24},
        {29.97, 30},
        {59.94, 60},
        {24.5, 24},
        {49, 48},
        {25, 25},
        {-3, 30},
        {1e300, 60},
        {40.5, 41},
        {std::nan(""), 30},
        {std::numeric_limits<double>::infinity(), 30},
    };
    for (auto [rate, fps] : cases) EXPECT_EQ(snap_frame_rate(rate), fps) << rate;
}

TEST(TimelineQueries, SpeechSourcesWithoutTranscripts) {
    Project p = four_tracks(false);
    add_asset(p, "v", AssetKind::Video, 1, true);
    add_asset(p, "mute", AssetKind::Video, 1, false);
    add_asset(p, "vo", AssetKind::Audio, 1, true, "Voiceover 3");
    // One letter short of "Voiceover": an audio asset needs the full prefix in its name to count
    // as speech, whereas a video with sound counts by itself.
    add_asset(p, "short", AssetKind::Audio, 1, true, "Voiceove");
    add_asset(p, "song", AssetKind::Audio, 1, true, "song.mp3");
    EXPECT_TRUE(p.is_speech_source("v"));
    EXPECT_FALSE(p.is_speech_source("mute"));
    EXPECT_TRUE(p.is_speech_source("vo"));
    EXPECT_FALSE(p.is_speech_source("short"));
    EXPECT_FALSE(p.is_speech_source("song"));
    EXPECT_FALSE(p.is_speech_source("unknown"));
}

TEST(TimelineWords, EchoesWithinFiftyMillisecondsAreDropped) {
    std::vector<TimelineWord> words = {{"hi", 1.0, 1.2, {}, {}},  {"hi", 1.04, 1.2, {}, {}},
                                       {"hi", 1.09, 1.3, {}, {}}, {"yo", 1.1, 1.4, {}, {}},
                                       {"hi", 1.11, 1.5, {}, {}}, {"yo", 2.0, 2.1, {}, {}},
                                       {"yo", 2.049, 2.2, {}, {}}};
    // A word is compared only with the last one kept. The "hi" at 1.11 is 0.02 after the one at
    // 1.09 but stays, because "yo" was kept in between; the "yo" at 2.049 follows 2.0 by less than
    // 0.05 and goes.
    dedupe_timeline_words(words);
    std::vector<std::pair<std::string, double>> got;
    for (const auto& w : words) got.emplace_back(w.text, w.start);
    // 1.09 is compared with the last kept word (1.0), not with the dropped echo.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, double>>{
                       {"hi", 1.0}, {"hi", 1.09}, {"yo", 1.1}, {"hi", 1.11}, {"yo", 2.0}}));
}

TEST(TimeText, ParseTimestamp) {
    // Parts are read in base 60, so "1:02:03" is 3600 + 120 + 3 = 3723. A minus sign is refused
    // even where the value would be zero, since "-0:05" could otherwise pass as 5 seconds. "inf"
    // and "nan" are refused although common number parsers accept them.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"83.5", 83.5},
        {" 1 : 23.5 ", 83.5},
        {"1:02:03", 3723.0},
        {"0:0:0.25", 0.25},
        {"", std::nullopt},
        {"1::2", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"abc", std::nullopt},
        {"1:inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e1", 10.0},
        {"-5", std::nullopt},
        {"-0:05", std::nullopt},
        {"1:-5", std::nullopt},
        {"-0", std::nullopt},
        {"+2", 2.0},
        {"1:2x", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(parse_timestamp(text), seconds) << text;
}

}  // namespace
