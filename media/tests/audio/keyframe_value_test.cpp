/*
 * Checks the value a keyframe list gives at time t: none for an empty list, the end values held
 * outside it, and between two keyframes an easing picked by the left one's flag, linear or
 * smoothstep.
 */
#include "tavelin/media/audio/keyframe_value.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavelin::media;

TEST(KeyframeValue, EmptyListGivesNone) {
    EXPECT_FALSE(keyframe_value_at({}, 1.0).has_value());
}

TEST(KeyframeValue, HoldsOutsideAndInterpolatesInside) {
    const std::vector<KeyframePoint> keys = {{1.0, 0.0, true}, {3.0, 2.0, false}, {5.0, 4.0, true}};
    struct Case {
        double t;
        double value;
    };
    // At 3.5 the left keyframe is not linear: e = 0.5 / 2 = 0.25, and 0.0625 × 2.5 = 0.15625 of
    // the rise of 2 gives 2.3125.
    for (Case c : {Case{-10.0, 0.0}, Case{1.0, 0.0}, Case{2.0, 1.0},  // linear mid-way
                   Case{3.0, 2.0},                                    // exactly on a keyframe
                   Case{3.5, 2.0 + 2.0 * (3 - 2 * 0.25) * 0.0625},    // smoothstep e = 0.25
                   Case{4.0, 3.0}, Case{5.0, 4.0}, Case{99.0, 4.0}}) {
        auto v = keyframe_value_at(keys, c.t);
        ASSERT_TRUE(v.has_value());
        EXPECT_DOUBLE_EQ(*v, c.value) << "t = " << c.t;
    }
}

TEST(KeyframeValue, SingleKeyframeIsConstant) {
    const std::vector<KeyframePoint> keys = {{2.0, 0.7, false}};
    EXPECT_DOUBLE_EQ(*keyframe_value_at(keys, 0.0), 0.7);
    EXPECT_DOUBLE_EQ(*keyframe_value_at(keys, 9.0), 0.7);
}
