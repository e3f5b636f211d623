/*
 * Checks how Project::replace_asset puts another file behind a media clip: the new length and
 * fades, what becomes of linked clips, which calls are refused, and how a magnetic main track
 * closes up. Each test builds its project with with_files, places clips with put, makes the
 * replacement and reads the edited project back.
 */
#include <gtest/gtest.h>

#include "edit_fixture.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

Project with_files() {
    Project p = four_tracks(false);
    add_asset(p, "old", AssetKind::Video, 30);
    add_asset(p, "long", AssetKind::Video, 12);
    add_asset(p, "short", AssetKind::Video, 5);
    add_asset(p, "mute", AssetKind::Video, 12, false);
    add_asset(p, "pic", AssetKind::Image, 0, false);
    add_asset(p, "song", AssetKind::Audio, 60);
    return p;
}

const MediaClip& m(const Project& p, const std::string& id) {
    return *p.clips.at(id).as<MediaClip>();
}

TEST(ReplaceAsset, NeverLongerThanTheClipOrTheFile) {
    struct Case {
        std::string asset;
        double duration, fade_in, fade_out;
    };
    // The clip restarts at the beginning of the new file, so its length is the smaller of the old
    // 10 s and file length over speed: 12 / 2 = 6 and 5 / 2 = 2.5. A picture sets no limit. The 3
    // s fade-in is held to half the new length, 1.25 for the 2.5 s clip.
    const Case cases[] = {
        {"long", 6, 3, 0.5},  // 12 s at speed 2
        {"short", 2.5, 1.25, 0.5},
        {"pic", 10, 3, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asset);
        Project p = with_files();
        auto& clip = put(p, media("v", "M", 0, 10, "old"));
        clip.speed = 2;
        clip.fade_in = 3;
        clip.fade_out = 0.5;
        clip.source_in = 4;
        clip.volume = 0.3;
        clip.transition_in = Json::object();
        // Reversal, ramp, zooms and the freeze mark are tied to the old footage and must be gone
        // afterwards; speed, volume, transition and blend stay with the clip.
        clip.reversed = true;
        clip.speed_ramp = std::vector<double>{1, 2};
        clip.focus_zooms = std::vector<FocusZoom>{FocusZoom{}};
        clip.extra.put("freeze", Json(true));
        clip.extra.put("blend", Json("screen"));
        ASSERT_TRUE(p.replace_asset("v", c.asset));
        const auto& out = m(p, "v");
        EXPECT_EQ(out.asset_id, c.asset);
        EXPECT_EQ(out.source_in, 0);
        EXPECT_DOUBLE_EQ(out.duration, c.duration);
        EXPECT_DOUBLE_EQ(out.fade_in, c.fade_in);
        EXPECT_DOUBLE_EQ(out.fade_out, c.fade_out);
        EXPECT_EQ(out.speed, 2);
        EXPECT_EQ(out.volume, 0.3);
        EXPECT_TRUE(out.transition_in.has_value());
        EXPECT_FALSE(out.reversed || out.speed_ramp || out.focus_zooms);
        EXPECT_FALSE(out.extra.contains("freeze"));
        EXPECT_TRUE(out.extra.contains("blend"));
    }
}

TEST(ReplaceAsset, LengthOnTheFrameGrid) {
    Project p = with_files();
    // 1.01 s is 30.3 frames at 30 per second, so the result is 30 frames. The 12 s file is no
    // limit here.
    put(p, media("v", "M", 0, 1.01, "old"));
    ASSERT_TRUE(p.replace_asset("v", "long"));
    EXPECT_DOUBLE_EQ(m(p, "v").duration, 1.0);
}

TEST(ReplaceAsset, LinkedSoundFollowsOrGoes) {
    for (const char* asset : {"long", "mute", "pic"}) {
        SCOPED_TRACE(asset);
        Project p = with_files();
        put(p, media("v", "M", 0, 20, "old"), "g");
        put(p, media("a", "U", 0, 20, "old"), "g");
        put(p, media("x", "U", 20, 5, "old"));
        put(p, text("t", "T", 0, 20), "g");
        ASSERT_TRUE(p.replace_asset("v", asset));
        if (std::string(asset) == "long") {
            EXPECT_EQ(m(p, "a").asset_id, "long");
            EXPECT_EQ(m(p, "a").duration, 12);
            EXPECT_EQ(p.clips.at("t").duration(), 20);  // not a media clip: left as it is
        } else {
            // When the new file brings no sound, the rest of the link group is removed, the text
            // clip included.
            EXPECT_FALSE(p.clips.contains("a"));
            EXPECT_FALSE(p.clips.contains("t"));
        }
        EXPECT_TRUE(p.clips.contains("x"));
    }
}

TEST(ReplaceAsset, LinkedClipOnALockedTrackIsNotRemoved) {
    Project p = with_files();
    // The lock outranks the removal that "mute" causes on an open track: the sound clip stays,
    // still on its old file.
    p.tracks[3].locked = true;
    put(p, media("v", "M", 0, 20, "old"), "g");
    put(p, media("a", "U", 0, 20, "old"), "g");
    ASSERT_TRUE(p.replace_asset("v", "mute"));
    ASSERT_TRUE(p.clips.contains("a"));
    EXPECT_EQ(m(p, "a").asset_id, "old");
}

TEST(ReplaceAsset, RefusalsChangeNothing) {
    Project p = with_files();
    put(p, media("v", "M", 0, 10, "old"));
    put(p, media("a", "U", 0, 10, "song"));
    put(p, media("t", "T", 0, 10, "old"));
    put(p, media("lost", "nowhere", 0, 10, "old"));
    put(p, text("words", "T", 0, 10));
    const Project before = p;
    // Sound files do not go into picture clips nor the reverse. The media clip on T, the clip on a
    // track that does not exist, the text clip and unknown ids are refused too. Comparing with the
    // copy catches a refusal that has already changed something.
    const std::pair<const char*, const char*> refused[] = {
        {"v", "song"},    {"a", "long"},     {"a", "pic"},     {"t", "long"},       {"t", "song"},
        {"lost", "long"}, {"words", "long"}, {"v", "unknown"}, {"unknown", "long"},
    };
    for (const auto& [clip, asset] : refused) EXPECT_FALSE(p.replace_asset(clip, asset)) << clip;
    EXPECT_EQ(p, before);
    EXPECT_TRUE(p.replace_asset("a", "song"));
}

TEST(ReplaceAsset, MagnetPacksTheShortenedMainTrack) {
    Project p = with_files();
    p.settings.magnetic = true;
    put(p, media("v", "M", 0, 10, "old"));
    put(p, media("w", "M", 10, 2, "old"));
    ASSERT_TRUE(p.replace_asset("v", "short"));
    // "v" shrinks from 10 s to the 5 s of its new file, and "w" closes the gap.
    EXPECT_EQ(start_of(p, "w"), 5);
}

}  // namespace
