/*
 * Exercises the helpers that answer timing questions about clips: which clips overlap or follow a
 * time, how keyframe curves add up, and which source moment a clip shows. The small builders make
 * clips with just the fields a test needs, and the tests compare results with numbers worked out
 * by hand. Retiming is tested by editing a copy of a clip and then passing the unedited clip in,
 * since the old timing is needed to find the source frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavelin/core/project/model_helpers.h"

using namespace tavelin::core;

namespace {

Clip bleep(const std::string& id, double start, double duration) {
    BleepClip c;
    c.id = id;
    c.start = start;
    c.duration = duration;
    return Clip(c);
}

// Keys each clip by its own id, so a repeated id would keep just the last clip.
ClipMap clips_of(std::initializer_list<Clip> list) {
    ClipMap map;
    for (const auto& c : list) map[c.id()] = c;
    return map;
}

TEST(ModelHelpers, EarliestOverlappingStart) {
    const double inf = std::numeric_limits<double>::infinity();
    // The clip with a NaN start is there to show that it never matches a span, even one as wide as
    // [0, 10).
    const ClipMap clips = clips_of({bleep("a", 0.0, 1.0), bleep("b", 2.99, 1.0),
                                    bleep("c", 1.5, 1.0), bleep("n", std::nan(""), 5.0)});
    Settings s;
    const double half = half_frame(s);  // 1/60
    struct Case {
        std::vector<std::string> ids;
        std::vector<Span> spans;
        double half;
        bool counts;
        double result;
    };
    // The result is the start of the clip, not of the overlap: c runs from 1.5 to 2.5 and meets
    // [2, 3), giving 1.5. Neither ids nor spans need to be sorted, and infinity means nothing
    // overlapped.
    const Case cases[] = {
        // b reaches 0.01 s into [2, 3): less than half a frame, so it does not count.
        {{"b"}, {{2.0, 3.0}}, half, true, inf},
        {{"c", "b"}, {{2.0, 3.0}}, half, true, 1.5},
        {{"b", "c"}, {{2.0, 3.0}}, half, true, 1.5},
        {{"c"}, {{2.0, 3.0}}, half, false, inf},  // a text track or no track
        {{"c"}, {}, half, true, inf},
        {{"n"}, {{0.0, 10.0}}, half, true, inf},
        {{"a", "c"}, {{5.0, 6.0}, {0.2, 0.8}}, half, true, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(earliest_overlapping_start(clips, c.ids, c.spans, c.half, c.counts), c.result);
    // fps 0 is timed at 30 fps, so half a frame stays finite and clips still count.
    s.fps = 0;
    EXPECT_EQ(earliest_overlapping_start(clips, {"c"}, {{2.0, 3.0}}, half_frame(s), true), 1.5);
}

TEST(ModelHelpers, IdsStartingFrom) {
    const ClipMap clips =
        clips_of({bleep("early", 9.99, 1.0), bleep("at", 10.0, 1.0), bleep("gap", 10.0 - 2e-6, 1.0),
                  bleep("n", std::nan(""), 1.0), bleep("late", 12.0, 1.0)});
    const std::vector<std::string> ids = {"late", "early", "n", "at", "gap"};
    Settings s;  // 30 fps
    // Half a frame at 30 fps is about 0.0167 s, so 9.99 still counts as starting from 10. The
    // result keeps the order of the ids passed in, not time order, and NaN is left out.
    EXPECT_EQ(ids_starting_from_half_frame(clips, ids, 10.0, half_frame(s)),
              (std::vector<std::string>{"late", "early", "at", "gap"}));
    // This tolerance is far tighter: even a start 2e-6 s before 10 is left out.
    EXPECT_EQ(ids_starting_from_gap(clips, ids, 10.0), (std::vector<std::string>{"late", "at"}));
}

TEST(ModelHelpers, ClipIdsAndHiddenWordEntries) {
    const Clip a = bleep("a", 0, 1);
    const Clip b = bleep("b", 0, 1);
    EXPECT_EQ(clip_ids_of({&b, &a}), (std::vector<std::string>{"b", "a"}));
    // JSON has no infinity or NaN, so such times are stored as null.
    EXPECT_EQ(hidden_caption_word_value("", 1.5, std::numeric_limits<double>::infinity()).dump(),
              R"(["",1.5,null])");
    EXPECT_EQ(hidden_caption_word_value("A1", std::nan(""), 2.0).dump(), R"(["A1",null,2.0])");
}

TEST(ModelHelpers, CombineMotionKeyframes) {
    const std::vector<KeyPoint> preset = {{0.0, 1.0, true}, {2.0, 3.0, true}};
    const std::vector<KeyPoint> own = {{1.0, 5.0, false}};
    const auto out = combine_motion_keyframes({0.0, 1.0, 2.0, 3.0}, preset, own, 1.0);
    ASSERT_EQ(out.size(), 4u);
    // Each value is preset + own - 1.0, the last argument, so that the base is not counted twice.
    // At time 1 the preset is halfway between 1 and 3, giving 2 + 5 - 1 = 6; at time 3 it holds
    // its last value 3, giving 7.
    const double expected[] = {1.0 + 5.0 - 1.0, 2.0 + 5.0 - 1.0, 3.0 + 5.0 - 1.0, 7.0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(out[i].value, expected[i]) << i;
        // The results are linear even though the own point is not.
        EXPECT_TRUE(out[i].linear);
    }
    // With no points in either list, the base value itself comes back.
    const auto flat = combine_motion_keyframes({0.5}, {}, {}, 0.7);
    EXPECT_EQ(flat, (std::vector<KeyPoint>{{0.5, 0.7, true}}));
}

MediaClip media(double duration, double speed) {
    MediaClip c;
    c.id = "m";
    c.duration = duration;
    c.speed = speed;
    return c;
}

FocusZoom zoom(double start, double end) {
    FocusZoom z;
    z.id = "z";
    z.start = start;
    z.end = end;
    // A path point is a time followed by two coordinates. The second point lies 20 s past the end
    // of the zoom to show what happens to times outside the clip.
    z.path = {{start, 0.5, 0.5}, {end + 20.0, 0.1, 0.2}};
    return z;
}

TEST(RetimeFocusZooms, KeepsTheSameSourceFrames) {
    const MediaClip before = [] {
        MediaClip c = media(10.0, 1.0);
        c.focus_zooms = std::vector<FocusZoom>{zoom(4.0, 6.0), zoom(7.0, 9.0)};
        return c;
    }();
    MediaClip after = before;
    after.speed = 2.0;
    after.duration = 5.0;
    // Speed and duration must be changed before this call, which maps zoom times from the old
    // timing to the new. At double speed, source second 4 is reached at 4 / 2 = 2.
    after.retime_focus_zooms(before);
    const auto& zooms = *after.focus_zooms;
    EXPECT_DOUBLE_EQ(zooms[0].start, 2.0);
    EXPECT_DOUBLE_EQ(zooms[0].end, 3.0);
    EXPECT_DOUBLE_EQ(zooms[0].path[0][0], 2.0);
    // The time 6 + 20 = 26 becomes 13, although the clip now lasts 5 s.
    EXPECT_DOUBLE_EQ(zooms[0].path[1][0], 13.0);  // path times are not held
    EXPECT_DOUBLE_EQ(zooms[0].path[1][1], 0.1);
    EXPECT_DOUBLE_EQ(zooms[1].start, 3.5);
    EXPECT_DOUBLE_EQ(zooms[1].end, 4.5);

    // Faster and shorter: the second zoom falls past the end and is squeezed there.
    MediaClip fast = before;
    fast.speed = 2.0;
    fast.duration = 3.0;
    fast.retime_focus_zooms(before);
    EXPECT_DOUBLE_EQ((*fast.focus_zooms)[0].end, 3.0);
    // Retimed alone, this zoom would run from 3.5 to 4.5; both ends are held at the new duration
    // of 3.
    EXPECT_DOUBLE_EQ((*fast.focus_zooms)[1].start, 3.0);
    EXPECT_DOUBLE_EQ((*fast.focus_zooms)[1].end, 3.0);

    // A negative new duration would cross the bounds: the zoom collapses to 0.
    MediaClip broken = before;
    broken.duration = -1.0;
    broken.retime_focus_zooms(before);
    EXPECT_EQ((*broken.focus_zooms)[0].start, 0.0);
    EXPECT_EQ((*broken.focus_zooms)[0].end, 0.0);

    // Through a ramp and back to a plain speed, the zoom returns where it was.
    MediaClip ramped = before;
    ramped.speed_ramp = std::vector<double>{1.0, 3.0};
    ramped.retime_focus_zooms(before);
    // Proves that the ramp really moved the zoom, so the return trip below is not trivially true.
    EXPECT_GT(std::abs((*ramped.focus_zooms)[0].start - 4.0), 0.1);
    MediaClip back = ramped;
    back.speed_ramp.reset();
    back.retime_focus_zooms(ramped);
    EXPECT_NEAR((*back.focus_zooms)[0].start, 4.0, 1e-9);
    EXPECT_NEAR((*back.focus_zooms)[0].end, 6.0, 1e-9);
}

TEST(MediaClipTiming, SourceTimeAt) {
    MediaClip c = media(4.0, 2.0);
    c.start = 10.0;
    c.source_in = 1.0;
    // One second into the clip at speed 2 from source_in 1 gives 1 + 1 * 2 = 3.
    EXPECT_DOUBLE_EQ(c.source_time_at(11.0), 3.0);
    EXPECT_DOUBLE_EQ(c.source_time_at(0.0), 1.0);   // held at the start
    EXPECT_DOUBLE_EQ(c.source_time_at(99.0), 9.0);  // and at the end
    c.reversed = true;
    // Reversed playback counts from the far end: 1 + (4 - 1) * 2 = 7.
    EXPECT_DOUBLE_EQ(c.source_time_at(11.0), 7.0);
    c.reversed = false;
    c.speed_ramp = std::vector<double>{2.0};  // one speed: plays at the fixed speed
    EXPECT_DOUBLE_EQ(c.source_time_at(11.0), 3.0);
    c.speed_ramp = std::vector<double>{2.0, 2.0};
    EXPECT_NEAR(c.source_time_at(11.0), 3.0, 1e-9);
    EXPECT_FALSE(c.speed_ramp_points() == std::nullopt);
}

TEST(ClipValues, KeyframesVolumeAndTransform) {
    MediaClip m = media(4.0, 1.0);
    m.volume = 0.5;
    m.transform.x = 0.25;
    Clip clip(m);
    EXPECT_EQ(clip.volume_at(1.0), 0.5);
    clip.replace_keyframes("x", {{0.0, 0.0, true}, {2.0, 1.0, false}});
    clip.replace_keyframes("volume", {{0.0, 1.0, false}});
    // The volume keyframe replaces the fixed 0.5 rather than scaling it.
    EXPECT_EQ(clip.volume_at(3.0), 1.0);
    const auto points = clip.keyframes_of("x");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(points[0].linear);
    EXPECT_FALSE(points[1].linear);
    const auto at = clip.transform_at(1.0);
    ASSERT_TRUE(at);
    // Halfway between the keyframes 0 and 1, ignoring the fixed x of 0.25; y has no keyframes and
    // keeps its fixed value.
    EXPECT_DOUBLE_EQ(at->x, 0.5);
    EXPECT_DOUBLE_EQ(at->y, 0.5);
    // The stored form: "linear" only on linear points.
    EXPECT_EQ(keyframe_list_to_json_value(clip.base().keyframes->at("x")).dump(),
              R"([{"t":0.0,"v":0.0,"linear":true},{"t":2.0,"v":1.0}])");
    // A bleep has no transform to report, and its volume reads as full.
    EXPECT_FALSE(Clip(BleepClip{}).transform_at(0.0));
    EXPECT_EQ(Clip(BleepClip{}).volume_at(0.0), 1.0);
}

}  // namespace
