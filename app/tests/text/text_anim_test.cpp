/*
 * Checks the animation functions directly, without a window: how long an animation runs for a
 * given text, what a progress value does to an AnimatedLook, and how keyframed values are read at
 * a time. apply_anim changes the look it is given, so calls on one look build on each other, and
 * the reveal test relies on that.
 */
#include "text/text_anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tavelin::app {
namespace {

using core::Anim;

TEST(TextAnim, AnimationLengthsFollowTheirLettersAndWords) {
    struct Case {
        Anim anim;
        const char* text;
        double seconds;
    };
    // Has to outlive the table, which keeps just the c_str pointer.
    const std::string hundred(100, 'a');
    const Case cases[] = {
        {Anim::Typewriter, "hello world", 0.45},
        {Anim::Typewriter, hundred.c_str(), 2.5},
        {Anim::Words, "single", 0.4},
        {Anim::Words, "a b c d e", 0.7},
        {Anim::Rise, "  ", 0.4},
        {Anim::PopLetters, "abcdefghij", 0.55},
        {Anim::PopWords, "one\ttwo\u00A0three", 0.56},
        {Anim::Draw, "x", 0.7},
        {Anim::Fade, "x", 0.4},
        {Anim::Glitch, "x", 0.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(anim_duration(c.anim, c.text), c.seconds, 1e-9) << c.text;
}

TEST(TextAnim, CurvesChangeTheLookAsTheirRowSays) {
    AnimatedLook fade;
    apply_anim(fade, Anim::Fade, 0.5f);
    // Eased, not linear: 1 - 0.5 * 0.5 = 0.75. Draw below shows both kinds, with draw at 0.5 and
    // reveal at 0.75.
    EXPECT_FLOAT_EQ(fade.opacity, 0.75f);
    AnimatedLook pop;
    apply_anim(pop, Anim::Pop, 0.0f);
    EXPECT_FLOAT_EQ(pop.opacity, 0.0f);
    EXPECT_FLOAT_EQ(pop.scale, 0.5f);
    AnimatedLook glitch;
    // Set beforehand to show that a finished glitch leaves the offset it found, rather than zero.
    glitch.offset_x = 0.1f;
    apply_anim(glitch, Anim::Glitch, 1.0f);
    EXPECT_FLOAT_EQ(glitch.opacity, 1.0f);
    EXPECT_FLOAT_EQ(glitch.offset_x, 0.1f);
    EXPECT_FLOAT_EQ(glitch.glitch, 0.0f);
    AnimatedLook drawn;
    apply_anim(drawn, Anim::Draw, 0.5f);
    EXPECT_FLOAT_EQ(drawn.draw, 0.5f);
    EXPECT_EQ(drawn.reveal_mode, RevealMode::Wipe);
    EXPECT_FLOAT_EQ(drawn.reveal, 0.75f);
    AnimatedLook blur;
    // A NaN progress must not reach the look, where it would spoil whatever is computed from it.
    apply_anim(blur, Anim::Blur, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(blur.blur, 0.0f);
}

TEST(TextAnim, TheMoreRestrictiveRevealWinsInEitherOrder) {
    AnimatedLook a, b;
    apply_anim(a, Anim::Typewriter, 0.3f);
    apply_anim(a, Anim::Typewriter, 0.8f);
    apply_anim(b, Anim::Typewriter, 0.8f);
    apply_anim(b, Anim::Typewriter, 0.3f);
    for (const AnimatedLook& l : {a, b}) {
        EXPECT_EQ(l.reveal_mode, RevealMode::Typewriter);
        EXPECT_FLOAT_EQ(l.reveal, 0.3f);
    }
    // A finished reveal changes nothing.
    AnimatedLook done;
    apply_anim(done, Anim::PopWords, 1.0f);
    EXPECT_EQ(done.reveal_mode, RevealMode::None);
}

TEST(TextAnim, KeyframedPositionsSortAndRunStraight) {
    core::KeyframeMap map;
    core::Keyframe late, early;
    late.t = 2, late.v = 0.8;
    early.t = 0, early.v = 0.2;
    // Marked smooth, still read straight.
    map["x"] = {late, early};
    map["y"] = {};
    const std::optional<core::KeyframeMap> keys = map;
    // Halfway from t 0 to t 2: 0.2 + 0.6 * 0.5 = 0.5. Outside the keys the nearest one's value
    // holds.
    EXPECT_DOUBLE_EQ(keyframed_value_at(keys, 1, "x", 9), 0.5);
    EXPECT_DOUBLE_EQ(keyframed_value_at(keys, -1, "x", 9), 0.2);
    EXPECT_DOUBLE_EQ(keyframed_value_at(keys, 5, "x", 9), 0.8);
    // An empty key list counts as no keys, so the fallback comes back.
    EXPECT_DOUBLE_EQ(keyframed_value_at(keys, 1, "y", 9), 9);
    EXPECT_DOUBLE_EQ(keyframed_value_at(std::nullopt, 1, "x", 7), 7);
}

}  // namespace
}  // namespace tavelin::app
