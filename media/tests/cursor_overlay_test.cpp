/*
 * Draws the pointer, glow, click rings and spotlight onto plain grey pictures and compares chosen
 * pixels with the untouched picture. Positions are fractions of the whole screen, while the
 * picture may be a crop of it, so sizes and places must be worked out from the uncropped width.
 * Distances in the tests are picked to fall just inside or well outside a shape. The overlay says
 * what could be drawn, and for the pointer and the ripples the CursorFx settings decide whether it
 * is.
 */
#include "tavelin/media/cursor_overlay.h"

#include <gtest/gtest.h>

#include "frame_fixtures.h"

namespace tavelin::media {
namespace {

// The alpha of 200 is neither 0 nor 255, so a draw that overwrites alpha shows up.
BgraFrame grey(std::uint32_t w, std::uint32_t h) {
    return test::make_frame(w, h, [](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = 100;
        p[3] = 200;
    });
}

// Counts pixels, not bytes: a pixel with several changed channels adds one.
int changed(const BgraFrame& a, const BgraFrame& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.data.size(); i += 4)
        n += std::memcmp(&a.data[i], &b.data[i], 4) != 0;
    return n;
}

core::CursorOverlay pointer_at(double x, double y, double opacity = 1.0) {
    core::CursorOverlay o;
    o.cursor = core::CursorDot{x, y, opacity};
    return o;
}

TEST(CursorGeometry, SizesFollowTheWholeScreensWidth) {
    const CursorGeometry huge = cursor_geometry(1920, {}, core::CursorSize::Huge);
    // The glow is 1.9 times the arrow's height: 101.376 x 1.9 = 192.6144.
    EXPECT_NEAR(huge.arrow, 101.376, 1e-9);
    EXPECT_NEAR(huge.glow, 192.6144, 1e-9);
    EXPECT_NEAR(huge.ring, 10.41, 0.005);
    // Cropped to its left half, the screen is twice the picture's width.
    core::Crop half;
    half.right = 0.5;
    // Half of the screen is visible, so its full width is 960 / 0.5 = 1920 and the arrow matches
    // the uncropped case.
    EXPECT_NEAR(cursor_geometry(960, half, core::CursorSize::Huge).arrow, 101.376, 1e-9);
    core::Crop sliver;
    // The two sides together cut away more than the whole width. The visible share is then held at
    // a small minimum: 20 / 0.02 = 1000, instead of a negative or endless width.
    sliver.left = 0.6;
    sliver.right = 0.6;
    EXPECT_NEAR(cursor_geometry(20, sliver, core::CursorSize::Normal).screen_width, 1000, 1e-9);
    // The ring has a lower limit of 2 pixels: even at the Huge proportion, 10.41 at a width of
    // 1920 would shrink to about 0.54 here.
    EXPECT_EQ(cursor_geometry(100, {}, core::CursorSize::Normal).ring, 2.0);
}

TEST(DrawCursorOverlay, GlowAndArrowFollowTheirSettings) {
    const BgraFrame base = grey(200, 200);
    core::CursorFx glow_only;
    glow_only.highlight = true;
    BgraFrame a = base;
    // At a width of 200 the glow's radius is 1.9 x 0.022 x 200 = 8.36 pixels, so the pixel 15 rows
    // below the centre lies outside it.
    draw_cursor_overlay(a, 0, 0, 200, 200, {}, glow_only, pointer_at(0.5, 0.5));
    EXPECT_GT(test::px(a, 100, 100)[2], 100);  // warm: red up, blue down
    EXPECT_LT(test::px(a, 100, 100)[0], 100);
    EXPECT_EQ(test::px(a, 100, 100)[3], 200);                                       // alpha stays
    EXPECT_EQ(std::memcmp(test::px(a, 100, 115), test::px(base, 100, 115), 4), 0);  // past R

    // On a 1000-wide picture the arrow is 22 px tall; its tip at (100, 100).
    const BgraFrame wide = grey(1000, 400);
    core::CursorFx arrow_only;
    arrow_only.smooth = true;
    BgraFrame b = wide;
    draw_cursor_overlay(b, 0, 0, 1000, 400, {}, arrow_only, pointer_at(0.1, 0.25));
    // Inside the arrow just below its tip: white; its outline left of the tip: dark.
    EXPECT_EQ(test::px(b, 101, 104)[0], 255);
    EXPECT_LT(test::px(b, 99, 101)[0], 60);
    EXPECT_EQ(std::memcmp(test::px(b, 90, 100), test::px(wide, 90, 100), 4), 0);

    BgraFrame faded = wide;
    draw_cursor_overlay(faded, 0, 0, 1000, 400, {}, arrow_only, pointer_at(0.1, 0.25, 0.5));
    // At half opacity white adds 127.5, while the grey of 100 underneath is halved twice to 25,
    // together 152.5.
    EXPECT_NEAR(test::px(faded, 101, 104)[0], 100 * 0.5 * 0.5 + 127.5, 2.0);

    BgraFrame none = base;
    // A pointer position alone draws nothing while the settings are at their defaults.
    draw_cursor_overlay(none, 0, 0, 200, 200, {}, core::CursorFx{}, pointer_at(0.5, 0.5));
    EXPECT_EQ(none.data, base.data);
}

TEST(DrawCursorOverlay, SpotlightDarkensOutsideTheSpot) {
    BgraFrame f = grey(200, 100);
    core::CursorOverlay o;
    o.spotlight = core::Spotlight{0.25, 0.5, 0.55};
    // The default settings are enough here: the spotlight is drawn whenever the overlay has one.
    draw_cursor_overlay(f, 0, 0, 200, 100, {}, core::CursorFx{}, o);
    EXPECT_EQ(test::px(f, 50, 50)[1], 100);
    EXPECT_EQ(test::px(f, 190, 50)[1], 45);  // 100 x (1 - 0.55)
}

TEST(DrawCursorOverlay, RipplesDrawRingsOnlyForRippleClicks) {
    const BgraFrame base = grey(200, 200);
    core::CursorOverlay o;
    o.ripples = {{0.5, 0.5, 0.2, 0.9}};  // ring radius 40 px
    core::CursorFx fx;
    fx.click = core::ClickFx::Ripple;
    BgraFrame f = base;
    draw_cursor_overlay(f, 0, 0, 200, 200, {}, fx, o);
    // The centre is at x = 100, so 140 lies right on the ring of radius 40.
    EXPECT_GT(test::px(f, 140, 100)[0], 200);
    EXPECT_LT(test::px(f, 100, 100)[2], 100);  // shaded inside the ring
    EXPECT_EQ(std::memcmp(test::px(f, 190, 100), test::px(base, 190, 100), 4), 0);
    // The ripple is still in the overlay; another click effect must leave it undrawn.
    fx.click = core::ClickFx::Spotlight;
    BgraFrame g = base;
    draw_cursor_overlay(g, 0, 0, 200, 200, {}, fx, o);
    EXPECT_EQ(g.data, base.data);
}

TEST(DrawCursorOverlay, APointerBeyondACropDrawsOnlyWhatReachesIn) {
    // The left half of a screen 400 wide: a pointer at 0.75 of the screen is 100 px right
    // of the picture; its glow (radius 1.9 x 0.022 x 400 = 16.7 px) does not reach in.
    core::Crop half;
    half.right = 0.5;
    core::CursorFx fx;
    fx.highlight = true;
    fx.smooth = true;
    const BgraFrame base = grey(200, 100);
    BgraFrame f = base;
    draw_cursor_overlay(f, 0, 0, 200, 100, half, fx, pointer_at(0.75, 0.5));
    EXPECT_EQ(changed(f, base), 0);
    BgraFrame edge = base;
    // 0.505 x 400 = 202 is 2 pixels beyond the right edge, well within reach of the 16.7 pixel
    // glow.
    draw_cursor_overlay(edge, 0, 0, 200, 100, half, fx, pointer_at(0.505, 0.5));
    EXPECT_GT(changed(edge, base), 0);
}

TEST(DrawCursorOverlay, EmptyPicturesAndNoReferenceWidthChangeNothing) {
    BgraFrame f = grey(10, 10);
    const BgraFrame base = f;
    core::CursorFx fx;
    fx.highlight = true;
    // With a reference width of 0 there is nothing to size the pointer by, so the picture must
    // stay as it is.
    draw_cursor_overlay(f, 0, 0, 0, 10, {}, fx, pointer_at(0.5, 0.5));
    EXPECT_EQ(f.data, base.data);
    BgraFrame empty;
    draw_cursor_overlay(empty, 0, 0, 10, 10, {}, fx, pointer_at(0.5, 0.5));
    EXPECT_TRUE(empty.data.empty());
}

}  // namespace
}  // namespace tavelin::media
