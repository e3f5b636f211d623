/*
 * Runs render_transition on small made-up pictures and reads single pixels back to check where
 * each effect lands. The function changes the frame in place, so tests that need the picture as it
 * was keep a copy or build it again. Pixels are four bytes in the order blue, green, red, alpha:
 * wipes are judged by alpha, light and dimming by colour. Positions are measured at pixel centres,
 * half a pixel in from the index, which decides the cases next to an edge.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame_fixtures.h"
#include "tavelin/media/transition.h"

using namespace tavelin::media;
using namespace tavelin::media::test;

namespace {

BgraFrame opaque(std::uint32_t w, std::uint32_t h, std::uint8_t v = 100) {
    return make_frame(w, h, [v](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
    });
}

// Everything not set here keeps its neutral default, so a test sees the wipe alone.
TransitionState wipe(WipeShape shape, float reveal, Direction d = Direction::Left) {
    TransitionState fx;
    fx.reveal_shape = shape;
    fx.reveal = reveal;
    fx.direction = d;
    return fx;
}

}  // namespace

TEST(RenderTransition, NeutralValuesAndThinPicturesChangeNothing) {
    BgraFrame f = noise_frame(20, 10);
    const BgraFrame before = f;
    render_transition(f, TransitionState{});
    EXPECT_EQ(f.data, before.data);
    // Any of these settings would alter a larger picture; one that is a single pixel wide or high
    // must come back untouched.
    TransitionState busy = wipe(WipeShape::Circle, 0.0f);
    busy.darken = 0.5f;
    busy.glitch = 1.0f;
    busy.stretch_x = 0.5f;
    for (auto [w, h] : {std::pair{1u, 30u}, std::pair{30u, 1u}}) {
        BgraFrame thin = noise_frame(w, h);
        const BgraFrame same = thin;
        render_transition(thin, busy);
        EXPECT_EQ(thin.data, same.data);
    }
    BgraFrame straight = opaque(10, 10);
    render_transition(straight, wipe(WipeShape::Straight, 0.0f));  // the compositor's wipe
    EXPECT_EQ(px(straight, 0, 0)[3], 255);
}

TEST(RenderTransition, CircleAndDiagonalWipes) {
    // Odd sides put the centre of pixel (20, 10) exactly on the picture's centre, (20.5, 10.5).
    // With even sides four pixels would share the nearest distance.
    BgraFrame circle = opaque(41, 21);
    render_transition(circle, wipe(WipeShape::Circle, 0.0f));
    int visible = 0;
    for (std::size_t i = 3; i < circle.data.size(); i += 4) visible += circle.data[i] > 0;
    EXPECT_EQ(visible, 1);  // only the centre pixel, 0 from the centre: alpha 0.5
    // Half of 255 is 127.5, rounded up.
    EXPECT_EQ(px(circle, 20, 10)[3], 128);
    EXPECT_EQ(px(circle, 20, 10)[0], 100);  // colour stays

    BgraFrame gone = opaque(100, 50);
    render_transition(gone, wipe(WipeShape::Diagonal, 0.0f));
    for (std::size_t i = 3; i < gone.data.size(); i += 4) ASSERT_EQ(gone.data[i], 0);
    // The sum x / width + y / height runs from 0 in the top left corner to 2 in the bottom right,
    // so a reveal of a half puts the edge near 1.
    BgraFrame half = opaque(100, 100);
    render_transition(half, wipe(WipeShape::Diagonal, 0.5f));
    EXPECT_EQ(px(half, 40, 50)[3], 255);  // (40.5 + 50.5) / 100 = 0.91
    EXPECT_EQ(px(half, 55, 55)[3], 0);    // 1.11
    EXPECT_GT(px(half, 50, 50)[3], 0);    // 1.01: the soft band
    EXPECT_LT(px(half, 50, 50)[3], 255);
}

TEST(RenderTransition, ClockBlindsAndDoors) {
    BgraFrame clock = opaque(100, 100);
    // A quarter of the turn, clockwise from twelve, opens the top right quadrant.
    render_transition(clock, wipe(WipeShape::Clock, 0.25f));
    EXPECT_EQ(px(clock, 75, 25)[3], 255);  // between twelve and three
    EXPECT_EQ(px(clock, 25, 25)[3], 0);
    EXPECT_EQ(px(clock, 25, 75)[3], 0);
    EXPECT_EQ(px(clock, 75, 75)[3], 0);
    // The centre line is at x = 50, so column 50 (centre 50.5) lies just past the hand's start and
    // column 49 (49.5) is the very last to open.
    EXPECT_EQ(px(clock, 50, 10)[3], 255);  // just right of twelve: hard edge
    EXPECT_EQ(px(clock, 49, 10)[3], 0);

    for (auto [d, first_open] :
         {std::pair{Direction::Right, true}, std::pair{Direction::Left, false}}) {
        // Ten slats of 100 px, each half open. Right opens a slat from its left side and Left from
        // its right, so columns 49 and 50 of a slat fall on either side of a hard edge.
        BgraFrame blinds = opaque(1000, 4);
        render_transition(blinds, wipe(WipeShape::Blinds, 0.5f, d));
        for (std::uint32_t slat = 0; slat < 10; ++slat) {
            EXPECT_EQ(px(blinds, slat * 100 + 10, 2)[3], first_open ? 255 : 0);
            EXPECT_EQ(px(blinds, slat * 100 + 49, 2)[3], first_open ? 255 : 0);
            EXPECT_EQ(px(blinds, slat * 100 + 50, 2)[3], first_open ? 0 : 255);
            EXPECT_EQ(px(blinds, slat * 100 + 90, 2)[3], first_open ? 0 : 255);
        }
    }
    BgraFrame doors = opaque(100, 4);
    // With Up the doors part sideways from the vertical centre line, 25 px each way: columns 25 to
    // 74 show.
    render_transition(doors, wipe(WipeShape::Doors, 0.5f, Direction::Up));
    EXPECT_EQ(px(doors, 50, 0)[3], 255);
    EXPECT_EQ(px(doors, 26, 0)[3], 255);  // 23.5 from the centre line, reach 25
    EXPECT_EQ(px(doors, 10, 0)[3], 0);
    EXPECT_EQ(px(doors, 90, 0)[3], 0);
}

TEST(RenderTransition, SqueezeCentresTheSmallerPicture) {
    BgraFrame f = opaque(100, 50, 200);
    TransitionState fx;
    // 100 px shrink to 50, leaving (100 - 50) / 2 = 25 clear columns on each side; the frame keeps
    // its size.
    fx.stretch_x = 0.5f;
    render_transition(f, fx);
    ASSERT_EQ(f.width, 100u);
    EXPECT_EQ(px(f, 24, 10)[3], 0);
    EXPECT_EQ(px(f, 25, 10)[3], 255);
    EXPECT_EQ(px(f, 74, 49)[0], 200);
    EXPECT_EQ(px(f, 75, 10)[3], 0);
    BgraFrame flat = opaque(100, 50);
    fx.stretch_x = 1.0f;
    fx.stretch_y = 0.0f;
    render_transition(flat, fx);
    // A picture with no height leaves every byte 0, colour included, whereas the circle wipe above
    // keeps the colour.
    for (std::uint8_t b : flat.data) ASSERT_EQ(b, 0);
}

TEST(RenderTransition, GlitchShiftsWholeBands) {
    // Blue holds the column number, which fits a byte up to 199, so a pixel tells which column it
    // came from.
    const BgraFrame src = make_frame(200, 60, [](auto x, auto, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = p[2] = 0;
        p[3] = 255;
    });
    TransitionState fx;
    fx.glitch_seed = 5;
    BgraFrame none = src;
    // A seed without any glitch amount must not move anything.
    fx.glitch = 0.0f;
    render_transition(none, fx);
    EXPECT_EQ(none.data, src.data);

    fx.glitch = 1.0f;
    BgraFrame shifted = src;
    render_transition(shifted, fx);
    int moved_bands = 0;
    // 60 rows make 30 bands of two. Column 100 is further from both sides than the largest shift
    // of 24, so the column read there is a true source column.
    for (std::uint32_t band = 0; band < 30; ++band) {
        const std::uint32_t y = band * 2;
        // Rows of a band move together; the shift is read at the middle column.
        const int shift = 100 - px(shifted, 100, y)[0];
        EXPECT_EQ(px(shifted, 100, y + 1)[0], px(shifted, 100, y)[0]);
        EXPECT_LE(std::abs(shift), 24);  // 12 % of 200
        moved_bands += shift != 0;
    }
    // Some bands must move and some must stay; the fixed seed keeps the count the same from run to
    // run.
    EXPECT_GE(moved_bands, 10);
    EXPECT_LE(moved_bands, 26);
}

TEST(RenderTransition, LeakBurnAndDim) {
    // Starting from black, whatever red turns up was added by the effect.
    auto run = [](TransitionState fx) {
        BgraFrame f = opaque(100, 50, 0);
        render_transition(f, fx);
        return f;
    };
    TransitionState leak;
    leak.leak = 1.0f;
    // The position runs from 0 at the left side to 1 at the right, and the light is stronger on
    // the side it names.
    leak.leak_pos = 0.0f;
    const BgraFrame left = run(leak);
    EXPECT_GT(px(left, 5, 5)[2], px(left, 95, 5)[2]);
    leak.leak_pos = 1.0f;
    const BgraFrame right = run(leak);
    EXPECT_LT(px(right, 5, 5)[2], px(right, 95, 5)[2]);
    EXPECT_EQ(px(right, 5, 5)[3], 255);
    leak.leak = 0.0f;
    EXPECT_EQ(run(leak).data, opaque(100, 50, 0).data);

    TransitionState burn;
    burn.burn = 1.0f;
    const BgraFrame burnt = run(burn);
    // The flash after the burn alone lifts black to 0.95 x 255 + 0.5 = 242.
    for (std::size_t i = 0; i < burnt.data.size(); i += 4) ASSERT_GE(burnt.data[i + 2], 242);
    EXPECT_EQ(px(burnt, 10, 45)[2], 255);

    TransitionState dim;
    dim.darken = 0.5f;
    BgraFrame grey = opaque(10, 10, 255);
    render_transition(grey, dim);
    // 255 x 0.5 = 127.5, rounded up to 128.
    EXPECT_EQ(px(grey, 3, 3)[0], 128);
}
