/*
 * Covers keyframed clip values, from evaluating a bare curve to editing the lists on a clip. A
 * clip stores named lists of points; readers return them sorted, the between mode may reshape
 * transform curves, and the result is evaluated at a time. Edits have to keep three things in
 * step: the list, the fixed value that takes over once the list is gone, and the preset keys,
 * which some edits clear and others keep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "motion/allocation_count.h"
#include "tavelin/core/motion/keyframe_curve.h"
#include "tavelin/core/project/clip.h"

using namespace tavelin::core;

namespace {

Clip media_clip() {
    MediaClip m;
    m.id = "m";
    m.duration = 10;
    return Clip(std::move(m));
}

// Replaces the named list and neither sorts nor merges, so a test can hold points that are out of
// order or share a time.
void store(Clip& c, const std::string& name, std::vector<KeyPoint> points) {
    // Written as a file would hold them, without the preset keys being touched.
    KeyframeList list;
    for (const auto& p : points) {
        Keyframe k;
        k.t = p.time;
        k.v = p.value;
        if (p.linear) k.extra.put("linear", Json(true));
        list.push_back(std::move(k));
    }
    auto& map = c.base().keyframes;
    if (!map) map.emplace();
    (*map)[name] = std::move(list);
}

TEST(KeyframeValue, SegmentsStepsAndRepeatedTimes) {
    // A segment takes its shape from the point it starts at, so the first one is smooth although
    // it ends at a linear point. The two points at 1 s make a step: 10 at exactly 1.0, 20 just
    // after.
    const std::vector<KeyPoint> p = {
        {0.0, 0.0, false}, {1.0, 10.0, true}, {1.0, 20.0, false}, {2.0, 40.0, true}};
    EXPECT_FALSE(keyframe_value_at({}, 1.0));
    EXPECT_EQ(*keyframe_value_at(p, -1.0), 0.0);
    EXPECT_NEAR(*keyframe_value_at(p, 0.5), 10.0 * 0.5, 1e-12);  // (3 - 2e)e² at e = 0.5
    EXPECT_NEAR(*keyframe_value_at(p, 0.25), 10.0 * 0.15625, 1e-12);
    EXPECT_EQ(*keyframe_value_at(p, 1.0), 10.0);  // the segment ending there
    EXPECT_NEAR(*keyframe_value_at(p, 1.0 + 1e-9), 20.0, 1e-6);
    EXPECT_NEAR(*keyframe_value_at(p, 1.25), 20.0 + 20.0 * 0.15625, 1e-12);
    // The last point's linear flag changes nothing; NaN and later times take the last value.
    EXPECT_EQ(*keyframe_value_at(p, 3.0), 40.0);
    EXPECT_EQ(*keyframe_value_at(p, std::nan("")), 40.0);
    const std::vector<KeyPoint> one = {{2.0, 0.7, false}};
    EXPECT_EQ(*keyframe_value_at(one, 0.0), 0.7);
    EXPECT_EQ(*keyframe_value_at(one, 9.0), 0.7);
}

TEST(KeyframeValue, EvaluatesWithoutAllocating) {
    const std::vector<KeyPoint> p = {{0.0, 0.0, false}, {1.0, 1.0, true}, {2.0, 3.0, false}};
    double sum = 0;
    tavelin::core::testing::AllocationCount count;
    for (double t = -0.5; t < 3.0; t += 0.1) sum += *keyframe_value_at(p, t);
    EXPECT_EQ(count.count(), 0u);
    EXPECT_GT(sum, 0.0);
}

TEST(Keyframes, ReadersSortStablyInTotalOrder) {
    Clip c = media_clip();
    // A plain comparison treats -0.0 and 0.0 as equal, so a stable sort would leave 1.0 ahead of
    // 5.0; the total order puts negative zero first.
    store(c, "x", {{2.0, 3.0}, {0.0, 1.0}, {2.0, 4.0}, {-0.0, 5.0}});
    std::vector<double> values;
    for (const auto& k : c.keyframes_of("x")) values.push_back(k.value);
    // -0 before +0; the two at 2 s keep their stored order.
    EXPECT_EQ(values, (std::vector<double>{5.0, 1.0, 3.0, 4.0}));
}

TEST(Keyframes, SortedReadersFeedEvaluation) {
    Clip c = media_clip();
    store(c, "x", {{2.0, 3.0}, {0.0, 1.0}});
    EXPECT_EQ(c.value_at("x", 0.0), 1.0);
    EXPECT_EQ(c.transform_at(2.0)->x, 3.0);
    EXPECT_EQ(c.keyframe_times_of("x"), (std::vector<double>{0.0, 2.0}));
}

TEST(Keyframes, BetweenModesReshapeTransformCurvesOnly) {
    struct Case {
        const char* between;  // "motionBetween" text, or null
        bool steady_flag;
        double at;
        double x;
    };
    // Hold keeps 1.0 and jumps within the last 0.0001 s, so 1.99995 is halfway, at 2.0. Smooth at
    // 0.5 s means e = 0.25, giving 1 + 2 * 0.15625 = 1.3125. "motionSteady" overrides "smooth" but
    // not "hold", and unknown text such as "other" is read as smooth.
    const Case cases[] = {
        {"hold", false, 1.9998, 1.0}, {"hold", false, 1.99995, 2.0}, {"hold", false, 2.0, 3.0},
        {"hold", false, 0.5, 1.0},    {"steady", false, 0.5, 1.5},   {nullptr, false, 0.5, 1.3125},
        {"smooth", true, 0.5, 1.5},   {"other", false, 0.5, 1.3125}, {nullptr, true, 0.5, 1.5},
        {"hold", true, 1.99995, 2.0},
    };
    for (const auto& k : cases) {
        Clip c = media_clip();
        store(c, "x", {{0.0, 1.0}, {2.0, 3.0}});
        store(c, "volume", {{0.0, 1.0}, {2.0, 3.0}});
        if (k.between) c.set_extra("motionBetween", Json(k.between));
        if (k.steady_flag) c.set_extra("motionSteady", Json(true));
        EXPECT_NEAR(c.transform_at(k.at)->x, k.x, 1e-9) << (k.between ? k.between : "-") << k.at;
        // Volume never follows the between mode: smooth at 1 s of 0 → 2 s is halfway.
        EXPECT_NEAR(c.volume_at(1.0), 2.0, 1e-12);
        EXPECT_NEAR(c.value_at("volume", 0.5), 1.0 + 2.0 * 0.15625, 1e-12);
    }
}

TEST(Keyframes, SteadyAgainstSmoothOnOneStoredCurve) {
    Clip c = media_clip();
    store(c, "opacity", {{0.0, 0.0}, {1.0, 1.0}});
    EXPECT_DOUBLE_EQ(c.value_at("opacity", 0.25), 0.15625);
    c.set_motion_between(BetweenMode::Steady);
    EXPECT_DOUBLE_EQ(c.value_at("opacity", 0.25), 0.25);
    EXPECT_EQ(*c.extra().find("motionBetween"), Json("steady"));
    // Smooth is the default, so choosing it removes the key instead of storing a value.
    c.set_motion_between(BetweenMode::Smooth);
    EXPECT_FALSE(c.extra().contains("motionBetween"));
    // Other names keep their stored curve.
    store(c, "trackX", {{0.0, 0.0}, {1.0, 1.0}});
    c.set_motion_between(BetweenMode::Hold);
    EXPECT_EQ(c.keyframes_for_eval("trackX"), c.keyframes_of("trackX"));
}

TEST(Keyframes, KeyframeTimesThinRunsOntoTheirFirst) {
    Clip c = media_clip();
    store(c, "x", {{1.03, 0}, {1.00, 0}});
    store(c, "volume", {{1.01, 0}, {1.02, 0}});
    store(c, "trackX", {{5.0, 0}});  // not a mark
    // The times of both lists are merged, and each is compared with the last mark kept, not with
    // its neighbour: 1.01 joins 1.00, 1.02 starts a new mark and 1.03 joins that. Comparing
    // neighbours would fold the whole chain into one mark.
    const auto marks = keyframe_times(c);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_DOUBLE_EQ(marks[0], 1.00);
    EXPECT_DOUBLE_EQ(marks[1], 1.02);
}

TEST(Keyframes, SetKeyframeReplacesAtTheSamePlaceAndClampsNegativeTimes) {
    Clip c = media_clip();
    c.set_keyframe("x", 0.0, 1.0);
    c.set_keyframe("x", 0.01, 2.0);  // same place: replaces
    ASSERT_EQ(c.keyframes_of("x").size(), 1u);
    EXPECT_EQ(c.keyframes_of("x")[0].value, 2.0);
    Clip b = media_clip();
    b.set_keyframe("x", 0.0, 1.0);
    b.set_keyframe("x", 0.02, 3.0);  // a second one
    EXPECT_EQ(b.keyframes_of("x").size(), 2u);

    Clip d = media_clip();
    d.set_keyframe("x", 0.0, 1.0);
    d.set_keyframe("x", 0.5, 1.5);
    // The search for a keyframe to replace goes by -0.5, which matches nothing, and the time is
    // held at 0 only for storing. The new point goes after the one already there.
    d.set_keyframe("x", -0.5, 7.0);  // stored at 0 without removing the one at 0
    const auto& list = d.base().keyframes->at("x");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].v, 1.0);
    EXPECT_EQ(list[1].t, 0.0);
    EXPECT_EQ(list[1].v, 7.0);
    EXPECT_EQ(list[2].t, 0.5);
}

TEST(Keyframes, SetKeyframeOverALinearOneMakesItSmooth) {
    Clip c = media_clip();
    store(c, "x", {{1.0, 0.0, true}, {2.0, 1.0}});
    c.set_extra("motionPreset", Json("zoom-in"));
    // The whole keyframe is replaced, extras included, so the segment leaving 1 s turns from
    // linear to smooth.
    c.set_keyframe("x", 1.0, 5.0);
    EXPECT_FALSE(c.keyframes_of("x")[0].linear);
    EXPECT_TRUE(c.base().keyframes->at("x")[0].extra.empty());
    EXPECT_TRUE(c.extra().contains("motionPreset"));  // set_keyframe keeps presets
}

TEST(Keyframes, RemovingTheLastListDropsTheMapAndKeepsTheValue) {
    Clip c = media_clip();
    c.set_keyframe("x", 0.0, 0.2);
    c.set_keyframe("x", 2.0, 0.8);
    c.remove_keyframe_at("x", 2.0);
    ASSERT_TRUE(c.base().keyframes);
    // A time of 0.005 matches the keyframe at 0. Its value, 0.2, moves into the fixed transform so
    // that x does not jump when the curve goes, and the map is unset so that no "keyframes" key is
    // written.
    c.remove_keyframe_at("x", 0.005);
    EXPECT_FALSE(c.base().keyframes);
    EXPECT_EQ(c.as<MediaClip>()->transform.x, 0.2);
    EXPECT_FALSE(c.to_json_value().contains("keyframes"));
    c.remove_keyframe_at("x", 0.0);  // nothing there: nothing changes
    EXPECT_FALSE(c.base().keyframes);
}

TEST(Keyframes, ReplaceKeyframesStoresAsGivenAndEmptyRemoves) {
    Clip c = media_clip();
    for (auto key : {"motionPreset", "motionOutPreset", "motionRest", "motionFollow", "motionZoom",
                     "motionSteady", "keep"})
        c.set_extra(key, Json(true));
    // Unlike set_keyframe, replacing a list clears the preset keys, so a caller that wants to keep
    // them must set them again afterwards.
    c.replace_keyframes("x", {{2.0, 1.0, true}, {1.0, 0.0, false}});
    const auto& list = c.base().keyframes->at("x");
    EXPECT_EQ(list[0].t, 2.0);  // not sorted
    EXPECT_EQ(*list[0].extra.find("linear"), Json(true));
    EXPECT_TRUE(list[1].extra.empty());
    EXPECT_EQ(c.extra().size(), 2u);  // the preset keys went; "motionSteady" and "keep" stay
    EXPECT_TRUE(c.extra().contains("motionSteady"));

    c.set_extra("motionPreset", Json("pop-in"));
    // An empty list counts as removal, and it clears the preset keys just as a filled one does.
    c.replace_keyframes("x", {});
    EXPECT_FALSE(c.base().keyframes);
    EXPECT_FALSE(c.extra().contains("motionPreset"));
    EXPECT_FALSE(c.to_json_value().contains("keyframes"));
}

TEST(Keyframes, ToggleTransformRemovesWhenAnyHasAKeyThere) {
    Clip c = media_clip();
    c.set_keyframe("scale", 1.0, 2.0);
    c.set_keyframe("x", 3.0, 0.1);
    c.set_extra("motionZoom", Json(1.5));
    // The time 1.005 finds the scale keyframe at 1.0, so the call removes instead of adding. That
    // was scale's last keyframe, so 2.0 becomes its fixed value; x at 3 s is too far away to be
    // touched.
    c.toggle_transform_keyframe(1.005);
    EXPECT_FALSE(c.has_keyframes("scale"));
    EXPECT_EQ(c.as<MediaClip>()->transform.scale, 2.0);
    EXPECT_TRUE(c.has_keyframe_at("x", 3.0));
    EXPECT_FALSE(c.extra().contains("motionZoom"));
    // Nothing at 5 s: all five get a keyframe with their current values.
    c.toggle_transform_keyframe(5.0);
    for (auto n : {"x", "y", "scale", "rotation", "opacity"})
        EXPECT_TRUE(c.has_keyframe_at(n, 5.0));
    // After its keyframe at 3 s, x was held at 0.1, and the new keyframe takes that value.
    EXPECT_EQ(c.keyframes_of("x").back().value, 0.1);
}

TEST(Keyframes, VolumeEditsKeepPresetsAndFallBackToFixedValues) {
    Clip c = media_clip();
    c.set_extra("motionPreset", Json("zoom-in"));
    c.set_volume_at(1.0, 0.5);  // no list: the fixed volume
    EXPECT_EQ(c.as<MediaClip>()->volume, 0.5);
    c.toggle_volume_keyframe(1.0);
    c.set_volume_at(3.0, 0.9);
    EXPECT_EQ(c.keyframe_times_of("volume"), (std::vector<double>{1.0, 3.0}));
    c.toggle_keyframe("volume", 1.0);
    EXPECT_TRUE(c.extra().contains("motionPreset"));
    c.set_keyframed_value("rotation", 1.0, 45);  // no list: fixed value, presets stay
    EXPECT_EQ(c.as<MediaClip>()->transform.rotation, 45);
    EXPECT_TRUE(c.extra().contains("motionPreset"));
    // Toggling a transform value clears the presets, while the same call on "volume" kept them. It
    // also starts a list, so the next set_keyframed_value adds a keyframe instead of changing the
    // fixed rotation.
    c.toggle_keyframe("rotation", 1.0);
    EXPECT_FALSE(c.extra().contains("motionPreset"));
    c.set_keyframed_value("rotation", 2.0, 90);
    EXPECT_EQ(c.keyframe_times_of("rotation"), (std::vector<double>{1.0, 2.0}));
}

TEST(Keyframes, AdjacentTimesSkipTheSamePlace) {
    Clip c = media_clip();
    store(c, "x", {{1.01, 0}, {2.0, 0}, {0.5, 0}});
    // The keyframe at 1.01 is the same place as 1.0, so stepping forward passes over it and
    // reaches 2.0.
    EXPECT_EQ(c.adjacent_keyframe_time("x", true, 1.0), 2.0);
    EXPECT_EQ(c.adjacent_keyframe_time("x", false, 1.0), 0.5);
    EXPECT_FALSE(c.adjacent_keyframe_time("x", true, 2.0));
}

}  // namespace
