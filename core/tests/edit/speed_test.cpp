/*
 * Checks what a change of playback speed does to a clip and its surroundings. The first tests call
 * retime_keyframes directly: the changed clip is given the clip as it was before, and moves its
 * keyframe and zoom times to match. The later ones go through set_clip_speed and set_speed_ramp,
 * which derive a new length from the stretch of file shown, overwrite or push the clips behind
 * depending on the magnet, and carry linked media clips along.
 */
#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/clip.h"

using namespace tavelin::core;

namespace {

MediaClip ten_seconds() {
    MediaClip c;
    c.id = "m";
    c.duration = 10;
    c.keyframes = KeyframeMap{{"x", {Keyframe{4, 0.2, {}}, Keyframe{8, 0.7, {}}}}};
    FocusZoom z;
    z.id = "z";
    z.start = 2;
    z.end = 6;
    c.focus_zooms = std::vector<FocusZoom>{z};
    return c;
}

TEST(RetimeKeyframes, StayOnTheirFileFrames) {
    const MediaClip old = ten_seconds();
    MediaClip now = old;
    now.speed = 2;
    now.duration = 5;
    // Speed and duration must be set before this call, since a time becomes a file offset through
    // the old clip and a time again through the new one: 4 s at speed 1 is 4 s of file, reached
    // after 2 s at speed 2.
    now.retime_keyframes(old);
    const auto& x = now.keyframes->at("x");
    EXPECT_DOUBLE_EQ(x[0].t, 2.0);
    EXPECT_DOUBLE_EQ(x[1].t, 4.0);
    EXPECT_EQ(x[0].v, 0.2);  // values never change
    // The zooms of the clip itself move, not those of a copy.
    EXPECT_DOUBLE_EQ(now.focus_zooms->at(0).start, 1.0);
    EXPECT_DOUBLE_EQ(now.focus_zooms->at(0).end, 3.0);
}

TEST(RetimeKeyframes, ThroughRamps) {
    MediaClip old = ten_seconds();
    MediaClip now = old;
    now.speed_ramp = std::vector<double>{1, 3};
    now.retime_keyframes(old);
    const auto& x = now.keyframes->at("x");
    EXPECT_DOUBLE_EQ(x[0].t, ramp_timeline_time({1, 3}, 10, 10, 4));
    // And back again: the old ramp gives the file offset.
    MediaClip back = now;
    back.speed_ramp.reset();
    back.retime_keyframes(now);
    EXPECT_NEAR(back.keyframes->at("x")[0].t, 4.0, 1e-9);
}

TEST(RetimeKeyframes, PresetKeyframesStretch) {
    MediaClip old = ten_seconds();
    old.extra.put("motionOutPreset", Json("fade-out"));
    MediaClip now = old;
    now.speed = 0.5;
    now.duration = 20;
    now.retime_keyframes(old);
    // New length over old is 20 / 10, so 4 becomes 8 and 8 becomes 16. At half speed the file
    // offsets land on the same times.
    EXPECT_DOUBLE_EQ(now.keyframes->at("x")[0].t, 8.0);
    EXPECT_DOUBLE_EQ(now.keyframes->at("x")[1].t, 16.0);
}

}  // namespace

namespace {

using namespace tavelin::core::testing;

const MediaClip& mc(const Project& p, const std::string& id) {
    return *p.clips.at(id).as<MediaClip>();
}

TEST(ClipSpeed, LengthFollowsTheClampedSpeed) {
    struct Case {
        double speed, stored, duration;
    };
    // Speeds are held to 0.1..10, and the length is the 10 s of file over the stored speed: 10 /
    // 0.1 = 100.
    const Case cases[] = {{2, 2, 5}, {20, 10, 1}, {0.05, 0.1, 100}, {1, 1, 10}};
    for (const auto& c : cases) {
        Project p = four_tracks(false);
        put(p, media("c", "V", 0, 10));
        p.set_clip_speed("c", c.speed);
        EXPECT_EQ(mc(p, "c").speed, c.stored);
        EXPECT_NEAR(mc(p, "c").duration, c.duration, 1e-9) << c.speed;
    }
}

TEST(ClipSpeed, OneFrameAtLeastRampGoneFadesHeld) {
    Project p = four_tracks(false);
    put(p, media("tiny", "V", 0, 0.02));
    auto& r = put(p, media("ramped", "V", 10, 4));
    r.speed = 1.5;
    r.speed_ramp = std::vector<double>{1, 2};
    r.fade_in = 3;
    r.keyframes = KeyframeMap{{"scale", {Keyframe{4, 1, {}}}}};
    p.set_clip_speed("tiny", 10);
    EXPECT_DOUBLE_EQ(mc(p, "tiny").duration, 1.0 / 30);
    p.set_clip_speed("ramped", 1);
    // 4 s at speed 1.5 is 6 s of file: 6 s long at speed 1, 2 s long at speed 3. The 3 s fade is
    // then held to the whole 2 s, and the keyframe that sat at the clip's end stays at its end.
    EXPECT_NEAR(mc(p, "ramped").duration, 6, 1e-9);
    EXPECT_FALSE(mc(p, "ramped").speed_ramp);
    p.set_clip_speed("ramped", 3);
    EXPECT_NEAR(mc(p, "ramped").duration, 2, 1e-9);
    EXPECT_EQ(mc(p, "ramped").fade_in, 2);
    EXPECT_NEAR(mc(p, "ramped").keyframes->at("scale")[0].t, 2, 1e-9);
}

TEST(ClipSpeed, LongerClipOverwritesOffTheMagnetAndPushesOnIt) {
    Project p = four_tracks(false);
    put(p, media("a", "V", 0, 2));
    put(p, media("b", "V", 2, 2));
    put(p, media("c", "V", 4, 4));
    p.set_clip_speed("a", 0.5);
    // "a" now covers 0..4 and with it the whole of "b"; "c" begins where "a" ends and is not
    // touched.
    EXPECT_FALSE(p.clips.contains("b"));
    EXPECT_EQ(start_of(p, "c"), 4);
    EXPECT_EQ(mc(p, "c").duration, 4);

    Project q = four_tracks(true);
    put(q, media("a", "M", 0, 2));
    put(q, media("b", "M", 2, 2));
    q.set_clip_speed("a", 0.5);
    EXPECT_EQ(start_of(q, "b"), 4);
}

TEST(ClipSpeed, LinkedAndLockedClips) {
    Project p = four_tracks(false);
    put(p, media("v", "V", 0, 10), "g");
    put(p, media("a", "U", 0, 10), "g");
    put(p, text("t", "T", 0, 10), "g");
    p.set_clip_speed("v", 2);
    EXPECT_EQ(mc(p, "a").duration, 5);
    EXPECT_EQ(mc(p, "a").speed, 2);
    EXPECT_EQ(p.clips.at("t").duration(), 10);

    p.tracks[3].locked = true;
    p.set_clip_speed("v", 1);
    EXPECT_EQ(mc(p, "v").duration, 10);
    EXPECT_EQ(mc(p, "a").duration, 5);
    p.set_speed_ramp("v", std::vector<double>{1, 2});
    EXPECT_FALSE(mc(p, "a").speed_ramp);
    p.set_clip_speed("nothing", 2);
}

TEST(ClipSpeed, WhatLiesOverTheMainTrackFollows) {
    Project p = four_tracks(true);
    put(p, media("a", "M", 0, 2));
    put(p, media("b", "M", 2, 2));
    put(p, media("over", "V", 2.5, 1));
    Marker mark;
    mark.time = 3;
    p.markers = {mark};
    p.set_clip_speed("a", 0.5);
    EXPECT_EQ(start_of(p, "b"), 4);
    // This clip began 0.5 s into "b" and still does; the marker moves by the same 2 s.
    EXPECT_EQ(start_of(p, "over"), 4.5);
    EXPECT_EQ(p.markers[0].time, 5);
}

TEST(SpeedRamp, MakesRoomOrLetsTheMagnetPush) {
    // Speeds 0.5 throughout play 2 s of file in 4 s.
    Project p = four_tracks(false);
    put(p, media("a", "V", 0, 2));
    put(p, media("b", "V", 2, 4));
    p.set_speed_ramp("a", std::vector<double>{0.5, 0.5});
    EXPECT_NEAR(mc(p, "a").duration, 4, 1e-9);
    EXPECT_NEAR(mc(p, "a").speed, 0.5, 1e-12);
    EXPECT_NEAR(start_of(p, "b"), 4, 1e-9);  // cut back to what the longer clip leaves
    EXPECT_NEAR(end_of(p, "b"), 6, 1e-9);

    Project q = four_tracks(true);
    put(q, media("a", "M", 0, 2));
    put(q, media("b", "M", 2, 4));
    q.set_speed_ramp("a", std::vector<double>{0.5, 0.5});
    EXPECT_NEAR(start_of(q, "b"), 4, 1e-9);
    EXPECT_NEAR(mc(q, "b").duration, 4, 1e-9);  // pushed, not cut
}

TEST(SpeedRamp, ClampedStoredAndRemoved) {
    Project p = four_tracks(false);
    auto& c = put(p, media("c", "V", 0, 6));
    c.speed = 1;
    p.set_speed_ramp("c", std::vector<double>{0.1, 7});
    EXPECT_EQ(*mc(p, "c").speed_ramp, (std::vector<double>{0.2, 5}));
    // The last table entry is the time the ramp needs for 6 s of file. The length is rounded to
    // whole frames, so speed is stored as the average that makes speed times duration 6 again.
    const double length = ramp_time_table({0.2, 5}, 6)[ramp_steps];
    EXPECT_NEAR(mc(p, "c").duration, std::round(length * 30) / 30, 1e-9);
    EXPECT_NEAR(mc(p, "c").speed * mc(p, "c").duration, 6, 1e-9);  // same file span

    const MediaClip before = mc(p, "c");
    // Removing the ramp clears just that field; the clip goes on at the average speed with its
    // length unchanged.
    p.set_speed_ramp("c", std::nullopt);
    EXPECT_FALSE(mc(p, "c").speed_ramp);
    EXPECT_EQ(mc(p, "c").duration, before.duration);
    EXPECT_EQ(mc(p, "c").speed, before.speed);

    // An empty ramp runs at speed 1 and is stored empty.
    Project q = four_tracks(false);
    put(q, media("c", "V", 0, 2.01)).speed = 2;
    // 2.01 s at speed 2 is 4.02 s of file. At speed 1 that is 120.6 frames, rounded to 121, and
    // the stored speed drops just below 1 to keep the file span.
    q.set_speed_ramp("c", std::vector<double>{});
    EXPECT_NEAR(mc(q, "c").duration, 121.0 / 30, 1e-9);  // 120.6 frames of file
    EXPECT_NEAR(mc(q, "c").speed, 4.02 / (121.0 / 30), 1e-12);
    EXPECT_TRUE(mc(q, "c").speed_ramp && mc(q, "c").speed_ramp->empty());
}

}  // namespace
