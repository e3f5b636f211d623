/*
 * Checks how source times map to clip times and how a clip's focus zooms follow edits. Each zoom
 * test builds a clip, runs an operation that changes it in place, and reads its zooms back. Zooms
 * left too short are dropped, and a list left with none becomes no value, not an empty list.
 */
#include <gtest/gtest.h>

#include "tavelin/core/motion/media_motion.h"

using namespace tavelin::core;

namespace {

FocusZoom zoom(double start, double end, std::string id = "z") {
    FocusZoom z;
    z.id = std::move(id);
    z.start = start;
    z.end = end;
    z.zoom_in = 0.3;
    z.zoom_out = 0.7;
    return z;
}

MediaClip clip_with(std::vector<FocusZoom> zooms, double duration) {
    MediaClip m;
    m.duration = duration;
    m.focus_zooms = std::move(zooms);
    return m;
}

TEST(MediaMotion, ClipTimeAtSource) {
    MediaClip m;
    m.source_in = 2;
    m.duration = 4;
    m.speed = 2;
    EXPECT_EQ(clip_time_at_source(m, 4), 1.0);
    EXPECT_EQ(clip_time_at_source(m, 10), 4.0);
    EXPECT_FALSE(clip_time_at_source(m, 10.001));
    EXPECT_FALSE(clip_time_at_source(m, 1.999));
    // Reversed playback counts from the other end, so the same source time gives 4 - 1.0 = 3.0.
    m.reversed = true;
    EXPECT_EQ(clip_time_at_source(m, 4), 3.0);
    m.reversed.reset();
    m.speed = 1;
    m.speed_ramp = std::vector<double>{0.5, 2.0};
    // The ramp's inverse: the clip time whose source offset is 1.
    const auto t = clip_time_at_source(m, 3);
    ASSERT_TRUE(t);
    EXPECT_NEAR(m.source_time_at(*t), 3.0, 1e-6);
}

TEST(MediaMotion, ShiftDropsZoomsThatEndTooEarly) {
    auto a = zoom(1.0, 2.0, "a");
    a.path = {{1.5, 0, 0}};
    // After the shift b ends at 0.04 and goes, while c ends at 0.06 and stays with its start held
    // at 0.
    MediaClip m = clip_with({a, zoom(0.5, 1.04, "b"), zoom(0.0, 1.06, "c")}, 10);
    shift_focus_zooms(m, 1.0);
    ASSERT_TRUE(m.focus_zooms);
    ASSERT_EQ(m.focus_zooms->size(), 2u);
    EXPECT_EQ((*m.focus_zooms)[0].start, 0.0);
    EXPECT_EQ((*m.focus_zooms)[0].end, 1.0);
    EXPECT_EQ((*m.focus_zooms)[0].path[0][0], 0.5);
    EXPECT_EQ((*m.focus_zooms)[1].id, "c");
    EXPECT_EQ((*m.focus_zooms)[1].start, 0.0);
    shift_focus_zooms(m, 5.0);
    EXPECT_FALSE(m.focus_zooms);

    MediaClip empty = clip_with({}, 10);
    shift_focus_zooms(empty, 0);
    EXPECT_FALSE(empty.focus_zooms);
}

TEST(MediaMotion, ClampKeepsZoomsInsideTheClip) {
    // Held to the clip's end at 4, b keeps 0.03 s and goes, while c keeps 0.1 s and stays.
    MediaClip m = clip_with({zoom(2, 6, "a"), zoom(3.97, 6, "b"), zoom(3.9, 6, "c")}, 4);
    clamp_focus_zooms(m);
    ASSERT_EQ(m.focus_zooms->size(), 2u);
    EXPECT_EQ((*m.focus_zooms)[0].end, 4.0);
    EXPECT_EQ((*m.focus_zooms)[1].id, "c");
    m.duration = 1;
    clamp_focus_zooms(m);
    EXPECT_FALSE(m.focus_zooms);
}

TEST(MediaMotion, MirrorRunsZoomsBackwards) {
    auto a = zoom(1, 2, "a");
    a.path = {{1.0, 0.1, 0.1}, {1.5, 0.2, 0.2}};
    MediaClip m = clip_with({a, zoom(6, 8, "b")}, 10);
    // A time t becomes 10 - t, so start and end trade places, as do zoom_in and zoom_out. Zooms
    // and path points are put back in ascending time order, which is why b comes first.
    mirror_focus_zooms(m);
    const auto& z = *m.focus_zooms;
    EXPECT_EQ(z[0].id, "b");
    EXPECT_EQ(z[0].start, 2.0);
    EXPECT_EQ(z[0].end, 4.0);
    EXPECT_EQ(z[1].start, 8.0);
    EXPECT_EQ(z[1].end, 9.0);
    EXPECT_EQ(z[1].zoom_in, 0.7);
    EXPECT_EQ(z[1].zoom_out, 0.3);
    EXPECT_EQ(z[1].path[0][0], 8.5);
    EXPECT_EQ(z[1].path[1][0], 9.0);
    EXPECT_EQ(z[1].path[0][1], 0.2);
}

}  // namespace
