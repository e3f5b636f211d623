/*
 * Pins down the numbers that drive a transition: for a kind, a side (outgoing or incoming) and a
 * time, transition_state_at gives offsets, zoom, turn, fade, reveal and effect amounts, which are
 * compared here with values worked out by hand. Most tests go through one helper that turns a
 * progress from 0 to 1 into a time. The later tests cover reveal_rect, which turns a state into
 * the visible part of the frame, and the easing and clock of clip effects. No picture is drawn, so
 * the cases need no fixtures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tavelin/media/effect_ease.h"
#include "tavelin/media/transition.h"

namespace tavelin::media {
namespace {

using core::TransitionKind;
using K = TransitionKind;

// The side starts at 10 s and lasts 2 s, so p = 0.5 asks for the state at 11 s. A start other than
// 0 makes a mix-up of absolute and elapsed time show.
TransitionState at(K kind, bool outgoing, double p, Direction d = Direction::Right) {
    TransitionSide side{10.0, 2.0, kind, d, outgoing};
    return transition_state_at(side, 10.0 + 2.0 * p);
}

// The fields that a kind moves, as one row per kind, side and progress.
struct Row {
    K kind;
    bool out;
    double p;
    // At rest zoom is 1 and the offsets and turn are 0; turn is in degrees.
    double dx, dy, zoom, turn;
    // At rest fade and reveal are 1, a layer fully shown, while blur and flash are 0.
    float fade, reveal, blur, flash;
};

TEST(TransitionState, EveryKindAtStartMiddleAndEnd) {
    const double s5 = 0.5;  // smoothstep(0.5)
    // Fade empties both sides at the middle, whereas Dissolve keeps the outgoing layer whole and
    // brings the incoming one in over it. Flash and FilmBurn hold the incoming layer at fade 0
    // before the middle. SpinBlur ends at zoom 16/9 because a 16:9 picture turned by 90 degrees
    // needs that much to fill the width again. Heartbeat at 0.125 has sin(4π x 0.125) = 1, hence
    // 1.03, and its fade is smoothstep: 0.125² x (3 - 0.25).
    const Row rows[] = {
        {K::None, true, 0.5, 0, 0, 1, 0, 1, 1, 0, 0},
        {K::Fade, true, 0.0, 0, 0, 1, 0, 1, 1, 0, 0},
        {K::Fade, true, 0.5, 0, 0, 1, 0, 0, 1, 0, 0},
        {K::Fade, false, 0.5, 0, 0, 1, 0, 0, 1, 0, 0},
        {K::Fade, false, 1.0, 0, 0, 1, 0, 1, 1, 0, 0},
        {K::Dissolve, true, 0.5, 0, 0, 1, 0, 1, 1, 0, 0},
        {K::Dissolve, false, 0.5, 0, 0, 1, 0, 0.5, 1, 0, 0},
        {K::Slide, true, 1.0, 1, 0, 1, 0, 1, 1, 0, 0},
        {K::Slide, false, 0.0, -1, 0, 1, 0, 1, 1, 0, 0},
        {K::Slide, false, 1.0, 0, 0, 1, 0, 1, 1, 0, 0},
        {K::Wipe, false, 0.5, 0, 0, 1, 0, 1, 0.5, 0, 0},
        {K::Zoom, true, 1.0, 0, 0, 1.4, 0, 1, 1, 0, 0},
        {K::Zoom, false, 0.0, 0, 0, 1.25, 0, 0, 1, 0, 0},
        {K::Blur, true, 0.5, 0, 0, 1, 0, 1, 1, 0.015f, 0},
        {K::Blur, false, 0.0, 0, 0, 1, 0, 0, 1, 0.03f, 0},
        {K::Flash, true, 0.5, 0, 0, 1, 0, 1, 1, 0, 1},
        {K::Flash, false, 0.25, 0, 0, 1, 0, 0, 1, 0, 0.5f},
        {K::Flash, false, 0.5, 0, 0, 1, 0, 1, 1, 0, 1},
        {K::Whip, true, 0.5, s5, 0, 1, 0, 1, 1, 0.025f, 0},
        {K::Spin, true, 1.0, 0, 0, 0.5, 180, 1, 1, 0, 0},
        {K::Spin, false, 0.0, 0, 0, 0.5, -180, 0, 1, 0, 0},
        {K::CrossZoom, true, 1.0, 0, 0, 2, 0, 1, 1, 0.03f, 0},
        {K::CrossZoom, false, 0.5, 0, 0, 1.5, 0, 0.5, 1, 0.015f, 0},
        {K::SpinBlur, true, 0.0, 0, 0, 1, 0, 1, 1, 0, 0},
        {K::SpinBlur, true, 1.0, 0, 0, 16.0 / 9.0, 90, 1, 1, 0.05f, 0},
        {K::SpinBlur, false, 1.0, 0, 0, 1, 0, 1, 1, 0, 0},
        {K::Cover, true, 0.5, 0, 0, 1, 0, 1, 1, 0, 0},
        {K::Cover, false, 0.5, -0.5, 0, 1, 0, 1, 1, 0, 0},
        {K::PageSlide, true, 1.0, 0, 0, 0.9, 0, 1, 1, 0, 0},
        {K::Circle, true, 0.5, 0, 0, 1, 0, 1, 1, 0, 0},
        {K::Circle, false, 0.5, 0, 0, 1, 0, 1, 0.5, 0, 0},
        {K::LightLeak, false, 0.5, 0, 0, 1, 0, 0.5, 1, 0, 0},
        {K::FilmBurn, false, 0.49, 0, 0, 1, 0, 0, 1, 0, 0},
        {K::Heartbeat, true, 0.5, 0, 0, 1, 0, 1, 1, 0, 0},  // sin(2π) = 0
        {K::Heartbeat, false, 0.125, 0, 0, 1.03, 0, float(0.125 * 0.125 * 2.75), 1, 0, 0},
    };
    for (const Row& r : rows) {
        const TransitionState st = at(r.kind, r.out, r.p);
        SCOPED_TRACE(::testing::Message() << int(r.kind) << (r.out ? " out " : " in ") << r.p);
        EXPECT_NEAR(st.dx, r.dx, 1e-9);
        EXPECT_NEAR(st.dy, r.dy, 1e-9);
        EXPECT_NEAR(st.zoom, r.zoom, 1e-9);
        EXPECT_NEAR(st.turn, r.turn, 1e-9);
        // These fields are floats, so they get a wider tolerance than the doubles above.
        EXPECT_NEAR(st.fade, r.fade, 1e-6);
        EXPECT_NEAR(st.reveal, r.reveal, 1e-6);
        EXPECT_NEAR(st.blur, r.blur, 1e-6);
        EXPECT_NEAR(st.flash, r.flash, 1e-6);
    }
}

TEST(TransitionState, ShapedWipesNameTheirShapes) {
    const std::pair<K, WipeShape> kinds[] = {{K::Circle, WipeShape::Circle},
                                             {K::ClockWipe, WipeShape::Clock},
                                             {K::Blinds, WipeShape::Blinds},
                                             {K::Doors, WipeShape::Doors},
                                             {K::Diagonal, WipeShape::Diagonal}};
    for (auto [k, shape] : kinds) {
        EXPECT_EQ(at(k, false, 0.3).reveal_shape, shape);
        // Just the incoming layer is cut to the shape; the outgoing one stays whole beneath it.
        EXPECT_EQ(at(k, true, 0.3).reveal_shape, WipeShape::Straight);
    }
}

TEST(TransitionState, GlitchMiddleAndSeed) {
    TransitionState out = at(K::Glitch, true, 0.5);
    EXPECT_FLOAT_EQ(out.glitch, 1.0f);
    EXPECT_FLOAT_EQ(out.split, 0.012f);
    EXPECT_EQ(out.fade, 1.0f);
    // The incoming layer appears in one jump at the middle, where the glitch is strongest and
    // hides the cut.
    EXPECT_EQ(at(K::Glitch, false, 0.49).fade, 0.0f);
    EXPECT_EQ(at(K::Glitch, false, 0.5).fade, 1.0f);
    TransitionSide side{10.0, 2.0, K::Glitch, Direction::Right, false};
    // The seed counts thirtieths of a second since the start: 1.5 s x 30 = 45.
    EXPECT_EQ(transition_state_at(side, 11.5).glitch_seed, 45u);
    // A time before the start is held at 0, as a negative count has no place in an unsigned seed.
    EXPECT_EQ(transition_state_at(side, 9.0).glitch_seed, 0u);
}

TEST(TransitionState, TvOffCollapsesTheOutgoingLayer) {
    // The collapse has two stages: by 0.3 the height is down to a thin line at full width, and by
    // 0.5 the line has shrunk to a dot.
    TransitionState a = at(K::TvOff, true, 0.3);
    EXPECT_NEAR(a.stretch_y, 0.005f, 1e-6);
    EXPECT_NEAR(a.flash, 0.8f, 1e-6);
    EXPECT_EQ(a.stretch_x, 1.0f);
    TransitionState b = at(K::TvOff, true, 0.5);
    EXPECT_NEAR(b.stretch_x, 0.01f, 1e-6);
    TransitionState start = at(K::TvOff, true, 0.0);
    EXPECT_EQ(start.stretch_y, 1.0f);
    EXPECT_EQ(start.flash, 0.0f);
    EXPECT_EQ(at(K::TvOff, false, 0.4).fade, 0.0f);
}

TEST(TransitionState, SqueezeFollowsTheAxisOfItsDirection) {
    // Shrinking keeps the centre in place, so the offset of half a frame is what makes the picture
    // close up against the left edge.
    TransitionState across = at(K::Squeeze, true, 1.0, Direction::Left);
    EXPECT_FLOAT_EQ(across.stretch_x, 0.0f);
    EXPECT_DOUBLE_EQ(across.dx, -0.5);
    EXPECT_EQ(across.stretch_y, 1.0f);
    // The incoming layer starts as a flat line at the top edge, y growing downwards, and opens
    // from there.
    TransitionState down = at(K::Squeeze, false, 0.0, Direction::Down);
    EXPECT_FLOAT_EQ(down.stretch_y, 0.0f);
    EXPECT_DOUBLE_EQ(down.dy, -0.5);
}

TEST(TransitionState, ShakeSettlesAndFadesInLate) {
    TransitionState mid = at(K::Shake, false, 0.5);
    EXPECT_NEAR(mid.zoom, 1.08, 1e-9);
    // 1.0 is the seconds elapsed at the middle of the 2 s transition.
    EXPECT_NEAR(mid.dx, 0.03 * std::sin(31.0 * 1.0), 1e-12);
    // The fade runs from 0.35 to 0.65, so at the middle it is (0.5 - 0.35) / 0.3 = 0.5.
    EXPECT_NEAR(mid.fade, 0.5f, 1e-6);
    EXPECT_EQ(at(K::Shake, false, 0.35).fade, 0.0f);
    EXPECT_EQ(at(K::Shake, false, 0.65).fade, 1.0f);
}

TEST(TransitionState, ZeroDurationJumpsAtItsStart) {
    // Progress can't be had by dividing by a duration of 0, which at 3.0 would be 0 / 0. The start
    // itself still counts as before the jump.
    TransitionSide side{3.0, 0.0, K::Fade, Direction::Right, false};
    EXPECT_EQ(transition_state_at(side, 2.999).fade, 0.0f);
    EXPECT_EQ(transition_state_at(side, 3.0).fade, 0.0f);
    EXPECT_EQ(transition_state_at(side, 3.00001).fade, 1.0f);
}

TEST(RevealRect, StraightWipesShowTheirSide) {
    TransitionState st;
    st.reveal = 0.25f;
    // The four numbers are edges (left, top, right, bottom), not a size. A wipe to the left
    // uncovers from the right, so a quarter shown spans 0.75 to 1.
    const std::pair<Direction, RevealRect> cases[] = {
        {Direction::Left, {0.75f, 0, 1, 1}},
        {Direction::Right, {0, 0, 0.25f, 1}},
        {Direction::Up, {0, 0.75f, 1, 1}},
        {Direction::Down, {0, 0, 1, 0.25f}},
    };
    for (auto [d, rect] : cases) {
        st.direction = d;
        EXPECT_EQ(reveal_rect(st), rect);
    }
    st.reveal = 3.0f;
    EXPECT_EQ(reveal_rect(st), (RevealRect{0, 0, 1, 1}));
    // Back to a partial reveal, so that the full rectangle below comes from the shape and not from
    // the clamped 3.0. Shaped wipes are cut per pixel by render_transition.
    st.reveal = 0.25f;
    st.reveal_shape = WipeShape::Circle;
    EXPECT_EQ(reveal_rect(st), (RevealRect{0, 0, 1, 1}));
}

TEST(EasedEffect, EasesStrengthOrMixByKind) {
    core::ClipEffect e;
    e.ease = 0.5f;
    e.kind = core::ClipEffectKind::Glitch;
    // The ramp takes 0.3 s here, so 0.15 s is halfway up it. Glitch eases its strength and leaves
    // the mix alone; Vhs below does the reverse.
    auto g = eased_effect(e, 0.15, 0.6);
    EXPECT_FLOAT_EQ(g.strength, 0.5f);
    EXPECT_FLOAT_EQ(g.mix, 1.0f);
    e.kind = core::ClipEffectKind::Vhs;
    auto v = eased_effect(e, 0.15, 0.6);
    EXPECT_FLOAT_EQ(v.strength, 1.0f);
    EXPECT_FLOAT_EQ(v.mix, 0.5f);
    // The rise and the fall meet at the middle of the 0.6 s, so full effect lasts just that
    // instant.
    EXPECT_FLOAT_EQ(eased_effect(e, 0.3, 0.6).mix, 1.0f);
    EXPECT_FLOAT_EQ(eased_effect(e, 0.6, 0.6).mix, 0.0f);
    // With no duration there is nothing to ramp over, and the effect comes back unchanged, as it
    // does with no ease.
    EXPECT_EQ(eased_effect(e, 0.15, 0.0), e);
    e.ease = 0.0f;
    EXPECT_EQ(eased_effect(e, 0.01, 0.6), e);
}

TEST(EffectClock, TimelessKindsStandStillUnlessEased) {
    core::ClipEffect e;
    e.kind = core::ClipEffectKind::Pixelate;
    EXPECT_EQ(effect_clock(e, 2.0), 0.0);
    // Easing makes even a timeless kind change over time, so its clock has to run.
    e.ease = 0.2f;
    EXPECT_EQ(effect_clock(e, 2.0), 2.0);
    e.kind = core::ClipEffectKind::Heartbeat;
    e.ease = 0.0f;
    EXPECT_EQ(effect_clock(e, 2.0), 2.0);
    EXPECT_EQ(effect_clock(e, -1.0), 0.0);
}

}  // namespace
}  // namespace tavelin::media
