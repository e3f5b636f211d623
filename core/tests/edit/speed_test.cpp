#include <gtest/gtest.h>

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
    EXPECT_DOUBLE_EQ(now.keyframes->at("x")[0].t, 8.0);
    EXPECT_DOUBLE_EQ(now.keyframes->at("x")[1].t, 16.0);
}

}  // namespace
