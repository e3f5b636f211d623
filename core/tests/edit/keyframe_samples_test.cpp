// Tracked values becoming keyframes and read back: writing, thinning and reading samples.
#include <gtest/gtest.h>

#include "tavelin/core/edit/keyframe_samples.h"

using namespace tavelin::core;

namespace {

Clip text_clip() {
    TextClip t;
    t.id = "t";
    t.duration = 5;
    return Clip(t);
}

std::vector<double> times_of(const std::vector<KeyframeSample>& s) {
    std::vector<double> out;
    for (const auto& e : s) out.push_back(e.t);
    return out;
}

TEST(ThinKeyframeSamples, KeepsOneASixteenthApartAndAlwaysTheEnds) {
    std::vector<KeyframeSample> every;
    for (int i = 0; i <= 9; ++i) every.push_back({i / 30.0, double(i), false});
    // 0, 1/15, 2/15, 3/15, 4/15 and the last, 1/30 s after the one before it.
    EXPECT_EQ(times_of(thin_keyframe_samples(every)),
              (std::vector<double>{0, 2 / 30.0, 4 / 30.0, 6 / 30.0, 8 / 30.0, 9 / 30.0}));
    EXPECT_EQ(thin_keyframe_samples({{1, 2, true}}), (std::vector<KeyframeSample>{{1, 2, true}}));
    EXPECT_TRUE(thin_keyframe_samples({}).empty());
}

TEST(WritePropertyKeyframes, MakesReplacesAndRemovesLists) {
    Clip c = text_clip();
    write_property_keyframes(c, "x", {{0, 0.1, false}, {1, 0.2, false}});
    ASSERT_TRUE(c.base().keyframes);
    ASSERT_EQ(c.base().keyframes->size(), 1u);
    const KeyframeList& x = c.base().keyframes->at("x");
    ASSERT_EQ(x.size(), 2u);
    for (const Keyframe& k : x) EXPECT_TRUE(k.is_linear());
    EXPECT_EQ(c.to_json_value()["keyframes"]["x"][1],
              Json::parse(R"({"t": 1.0, "v": 0.2, "linear": true})"));

    // Written as given, not sorted: a later list replaces the whole earlier one.
    write_property_keyframes(c, "x", {{3, 1, true}, {2, 2, true}});
    EXPECT_EQ(c.keyframes_of("x").front().time, 2.0);
    EXPECT_EQ(c.base().keyframes->at("x").front().t, 3.0);

    // An empty list for a property the clip lacks changes nothing.
    const Clip before = c;
    write_property_keyframes(c, "y", {});
    EXPECT_EQ(c, before);
    // Removing the only list leaves no map at all.
    write_property_keyframes(c, "x", {});
    EXPECT_FALSE(c.base().keyframes);
    Clip bare = text_clip();
    write_property_keyframes(bare, "x", {});
    EXPECT_FALSE(bare.base().keyframes);
}

TEST(KeyframeSamples, InTimeOrderForMediaAndTextOnly) {
    Clip c = text_clip();
    KeyframeList list;
    for (auto [t, v] : {std::pair{2.0, 20.0}, {1.0, 10.0}, {2.0, 21.0}, {0.5, 5.0}}) {
        Keyframe k;
        k.t = t;
        k.v = v;
        list.push_back(k);
    }
    c.base().keyframes.emplace();
    (*c.base().keyframes)["x"] = list;
    // Equal times keep their stored order.
    EXPECT_EQ(
        keyframe_samples(c, "x"),
        (std::vector<KeyframeSample>{{0.5, 5, true}, {1, 10, true}, {2, 20, true}, {2, 21, true}}));
    EXPECT_TRUE(keyframe_samples(c, "y").empty());

    CaptionClip cap;
    cap.keyframes.emplace();
    (*cap.keyframes)["x"] = list;
    EXPECT_TRUE(keyframe_samples(Clip(cap), "x").empty());
}

}  // namespace
