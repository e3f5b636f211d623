/*
 * Checks edits that must reach more than the clip they are called on: flip, reverse, blend mode,
 * ungrouping and taking the sound out of a video. Most tests start from a linked picture, sound
 * and title, call one Project edit with the id of one member, then read the others back to see
 * which followed. A locked track shields its clips from the flip and blend edits but not from
 * ungrouping. Several tests compare whole projects, so a leftover key or a stray new track would
 * also fail them.
 */
#include <gtest/gtest.h>

#include "edit_fixture.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// Video clip v on M linked to its sound a on U; a text clip t in the same group.
Project linked_pair(bool sound_locked = false) {
    Project p = four_tracks(false);
    p.tracks[3].locked = sound_locked;
    auto& v = put(p, media("v", "M", 0, 10, "vid"), "g");
    v.crop = {0.1, 0.2, 0.3, 0.4};
    auto& a = put(p, media("a", "U", 0, 10, "vid"), "g");
    a.crop = {0, 0.5, 0, 0};
    put(p, text("t", "T", 0, 10), "g");
    return p;
}

// Returns a reference into p, so it shows later edits and must not outlive the clip. The id has to
// name a media clip: at() throws on an unknown one, and the cast result is dereferenced unchecked.
const MediaClip& m(const Project& p, const std::string& id) {
    return *p.clips.at(id).as<MediaClip>();
}

// A flip swaps the second and fourth crop values, so 0.2 and 0.4 change places on v, and 0.5 moves
// from second to fourth on a. The text clip shares the group but is not touched.
TEST(FlipH, TogglesAndSwapsCropOnEveryLinkedMediaClip) {
    Project p = linked_pair();
    const Project before = p;
    p.toggle_flip_h({"v"});
    EXPECT_EQ(*m(p, "v").extra.find("flipH"), Json(true));
    EXPECT_EQ(*m(p, "a").extra.find("flipH"), Json(true));
    EXPECT_EQ(m(p, "v").crop, (Crop{0.1, 0.4, 0.3, 0.2}));
    EXPECT_EQ(m(p, "a").crop, (Crop{0, 0, 0, 0.5}));
    EXPECT_EQ(p.clips.at("t"), before.clips.at("t"));
    // Starting from the other member undoes the flip on both. The project equals the first copy
    // again only if the flipH key is gone, not stored as false.
    p.toggle_flip_h({"a"});
    EXPECT_EQ(p, before);

    // A stored false counts as not flipped, so the toggle gives true. The unknown id ahead of v is
    // skipped without stopping the edit.
    p.clips.at("v").set_extra("flipH", Json(false));
    p.toggle_flip_h({"nothing", "v"});
    EXPECT_EQ(*m(p, "v").extra.find("flipH"), Json(true));
}

TEST(FlipH, ClipOnLockedTrackStaysAsItIs) {
    Project p = linked_pair(true);
    // This has to be a copy. A reference from m() would follow the edit, and the clip would be
    // compared with itself.
    const MediaClip sound = m(p, "a");
    p.toggle_flip_h({"v"});
    EXPECT_TRUE(m(p, "v").extra.contains("flipH"));
    EXPECT_EQ(m(p, "a"), sound);
}

// The clip lasts 10 s, so a mirrored key at t lands on 10 - t: 3 becomes 7, 1 becomes 9, and 12
// gives -2, which is held at 0. The list is also turned round to stay in time order. The mask and
// steady keys follow the picture; opacity and x belong to the timeline and keep their times.
TEST(Reverse, PictureFollowingKeyframesRunBackwards) {
    Project p = linked_pair();
    auto& v = *p.clips.at("v").as<MediaClip>();
    v.keyframes =
        KeyframeMap{{"maskX", {Keyframe{1, 1, {}}, Keyframe{3, 3, {}}, Keyframe{12, 12, {}}}},
                    {"steadyY", {Keyframe{2, 0, {}}}},
                    {"opacity", {Keyframe{1, 0.5, {}}}},
                    {"x", {Keyframe{1, 0.5, {}}}}};
    p.toggle_reverse({"v"});
    const auto& k = *m(p, "v").keyframes;
    ASSERT_EQ(k.at("maskX").size(), 3u);
    EXPECT_EQ(k.at("maskX")[0].t, 0.0);  // past the end: lands on 0
    EXPECT_EQ(k.at("maskX")[1].t, 7.0);
    EXPECT_EQ(k.at("maskX")[1].v, 3.0);
    EXPECT_EQ(k.at("maskX")[2].t, 9.0);
    EXPECT_EQ(k.at("steadyY")[0].t, 8.0);
    EXPECT_EQ(k.at("opacity")[0].t, 1.0);
    EXPECT_EQ(k.at("x")[0].t, 1.0);
    EXPECT_EQ(m(p, "v").reversed, true);
    EXPECT_EQ(m(p, "a").reversed, true);

    p.toggle_reverse({"v"});
    EXPECT_FALSE(m(p, "v").reversed.has_value());  // absent, not false

    // With the pinned key present x is mirrored too, from 1 to 9. The value here is false, so the
    // presence of the key decides.
    p.clips.at("v").set_extra("pinned", Json(false));
    p.toggle_reverse({"v"});
    EXPECT_EQ(m(p, "v").keyframes->at("x")[0].t, 9.0);
}

// A zoom over 1..4 of a 10 s clip becomes 10 - 4 to 10 - 1, that is 6..9. Its ends trade places,
// so the two ramp lengths must be swapped as well.
TEST(Reverse, MirrorsFocusZooms) {
    Project p = linked_pair();
    FocusZoom z;
    z.start = 1;
    z.end = 4;
    z.zoom_in = 0.3;
    z.zoom_out = 0.6;
    p.clips.at("v").as<MediaClip>()->focus_zooms = std::vector<FocusZoom>{z};
    p.toggle_reverse({"v"});
    const auto& out = m(p, "v").focus_zooms->at(0);
    EXPECT_EQ(out.start, 6.0);
    EXPECT_EQ(out.end, 9.0);
    EXPECT_EQ(out.zoom_in, 0.6);
}

// "normal" and no value at all both erase the key, so a clip with the default blend carries
// nothing extra.
TEST(BlendMode, NormalRemovesTheKey) {
    Project p = linked_pair(true);
    p.set_blend_mode({"v"}, "screen");
    EXPECT_EQ(*m(p, "v").extra.find("blend"), Json("screen"));
    EXPECT_FALSE(m(p, "a").extra.contains("blend"));  // locked track
    p.set_blend_mode({"v"}, "normal");
    EXPECT_FALSE(m(p, "v").extra.contains("blend"));
    p.set_blend_mode({"v"}, "overlay");
    p.set_blend_mode({"v"}, std::nullopt);
    EXPECT_FALSE(m(p, "v").extra.contains("blend"));
}

TEST(Ungroup, EveryClipOfTheGroupLosesItsLinkLocksOrNot) {
    Project p = linked_pair(true);
    put(p, media("other", "V", 0, 1), "h");
    p.ungroup_clips({"t"});
    for (const char* id : {"v", "a", "t"}) EXPECT_FALSE(p.clips.at(id).link_id()) << id;
    EXPECT_EQ(p.clips.at("other").link_id(), "h");
}

}  // namespace

namespace {

// The new clip keeps the video's start and volume but drops the transition and focus zooms. The
// video is muted in the same step, and that mute is what makes the second call return nothing.
TEST(ExtractAudio, LinksTheSoundClipToItsVideo) {
    Project p = four_tracks(false);
    add_asset(p, "vid", AssetKind::Video, 20);
    auto& v = put(p, media("v", "M", 1, 4, "vid"));
    v.transition_in = Json::object();
    v.focus_zooms = std::vector<FocusZoom>{FocusZoom{}};
    v.volume = 0.4;
    const auto id = p.extract_audio("v");
    ASSERT_TRUE(id);
    const auto& sound = m(p, *id);
    EXPECT_EQ(sound.track_id, "U");
    EXPECT_EQ(sound.start, 1);
    EXPECT_EQ(sound.volume, 0.4);
    EXPECT_FALSE(sound.transition_in || sound.focus_zooms);
    EXPECT_TRUE(m(p, "v").audio_muted);
    EXPECT_TRUE(sound.link_id);
    EXPECT_EQ(sound.link_id, m(p, "v").link_id);
    EXPECT_FALSE(p.extract_audio("v"));  // already muted
}

// The sound needs 0..4 on U, where busy lies over 3..7, so a new audio track is added at the end
// of the list. The existing link "g" is reused, which keeps earlier group members attached.
TEST(ExtractAudio, ReusesTheGroupAndAppendsATrackWhenBusy) {
    Project p = four_tracks(false);
    add_asset(p, "vid", AssetKind::Video, 20);
    put(p, media("v", "M", 0, 4, "vid"), "g");
    put(p, media("busy", "U", 3, 4, "vid"));
    const auto id = p.extract_audio("v");
    ASSERT_TRUE(id);
    EXPECT_EQ(m(p, *id).link_id, "g");
    EXPECT_EQ(p.tracks.size(), 5u);
    EXPECT_EQ(p.tracks.back().name, "Audio 2");
    EXPECT_EQ(m(p, *id).track_id, p.tracks.back().id);

    // A locked audio track is passed over even when it has room.
    Project q = four_tracks(false);
    add_asset(q, "vid", AssetKind::Video, 20);
    q.tracks[3].locked = true;
    put(q, media("v", "M", 0, 4, "vid"));
    const auto sound = q.extract_audio("v");
    ASSERT_TRUE(sound);
    EXPECT_EQ(q.tracks.size(), 5u);
    EXPECT_EQ(m(q, *sound).track_id, q.tracks.back().id);
}

// Each id fails for its own reason: two assets added without sound, a clip that is already audio,
// a media clip on the text track, a text clip and an unknown id. A refusal must leave the project
// exactly as it was.
TEST(ExtractAudio, RefusesWhatHasNoSoundToTake) {
    Project p = four_tracks(false);
    add_asset(p, "vid", AssetKind::Video, 20);
    add_asset(p, "silent", AssetKind::Video, 20, false);
    add_asset(p, "pic", AssetKind::Image, 0, false);
    add_asset(p, "song", AssetKind::Audio, 20);
    put(p, media("silent", "M", 0, 4, "silent"));
    put(p, media("pic", "M", 4, 4, "pic"));
    put(p, media("song", "U", 0, 4, "song"));
    put(p, media("ontext", "T", 0, 4, "vid"));
    put(p, text("t", "T", 5, 1));
    const Project before = p;
    for (const char* id : {"silent", "pic", "song", "ontext", "t", "nothing"})
        EXPECT_FALSE(p.extract_audio(id)) << id;
    EXPECT_EQ(p, before);
}

}  // namespace
