/*
 * Tests how a camera clip is turned into a bubble: where it sits on the frame, how the source is
 * cropped and scaled, how the settings are stored on the clip, and how far a zoom on the screen
 * clip fades it. Places and rectangles are fractions of the frame, so expected values are often
 * written as pixels over the frame's side. apply_bubble both changes the clip and stores the
 * bubble on it; read_bubble and reapply_bubbles later work from that stored form.
 */
#include "tavelin/core/motion/bubble.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit/edit_fixture.h"
#include "tavelin/core/project/frame_shape.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

constexpr Aspect portrait = Aspect::preset(Aspect::Kind::Portrait);
constexpr Aspect square = Aspect::preset(Aspect::Kind::Square);
constexpr Aspect landscape = Aspect::preset(Aspect::Kind::Landscape);

// A 1920 × 1080 camera clip on a frame of the aspect.
Project camera_project(Aspect aspect, bool locked = false) {
    Project p = blank_project();
    p.settings.aspect = aspect;
    add_track(p, "v", TrackKind::Video, locked);
    add_asset(p, "cam", AssetKind::Video, 60);
    // The crop is worked out from the source size, so the tests below depend on these 16:9
    // numbers.
    p.assets.at("cam").width = 1920;
    p.assets.at("cam").height = 1080;
    put(p, media("c", "v", 0, 10, "cam"));
    return p;
}

TEST(BubblePlace, CornersSizesAndMargins) {
    Bubble b;
    const auto [x, y] = bubble_center(b, portrait);
    EXPECT_NEAR(x, 0.75, 1e-12);
    EXPECT_NEAR(y, 0.738125, 1e-12);
    b.size = Bubble::Size::S;
    b.corner = Bubble::Corner::TopLeft;
    const auto c = bubble_center(b, landscape);
    EXPECT_NEAR(c[0], 0.0675, 1e-12);
    EXPECT_NEAR(c[1], 0.12, 1e-12);
    // Left, top, right, bottom. The bubble is square in pixels, 172.8 on each side (16 % of 1080),
    // so its two fractions differ on a wide frame.
    const auto r = bubble_canvas_rect(b, landscape);
    EXPECT_NEAR(r[2] - r[0], 172.8 / 1920, 1e-12);
    EXPECT_NEAR(r[3] - r[1], 172.8 / 1080, 1e-12);

    // A custom frame takes a margin of 4 % (wide) or 5 % (tall) of its shorter side.
    Bubble tl;
    // The default size is 22 % of the shorter side: 220 of 1000, which gives the 110 from edge to
    // centre added to each margin.
    tl.corner = Bubble::Corner::TopLeft;
    const auto wide = bubble_center(tl, Aspect::custom(2000, 1000));
    EXPECT_NEAR(wide[0], 40.0 / 2000 + 110.0 / 2000, 1e-12);
    const auto tall = bubble_center(tl, Aspect::custom(1000, 2000));
    EXPECT_NEAR(tall[1], 50.0 / 2000 + 110.0 / 2000, 1e-12);
}

TEST(BubblePlace, DragsStayOnTheFrame) {
    Bubble b;
    b.size = Bubble::Size::L;
    const auto moved = bubble_moved_to(b, square, {0, 0});
    ASSERT_TRUE(moved.at);
    // A drag to the very corner is held half a bubble inside: L is 30 % of the side, so its centre
    // stops at 0.15.
    EXPECT_NEAR((*moved.at)[0], 0.15, 1e-12);
    EXPECT_NEAR((*moved.at)[1], 0.15, 1e-12);
    EXPECT_EQ(bubble_center(moved, square), *moved.at);
    // A place that is not a number leaves the bubble as it was.
    EXPECT_EQ(bubble_moved_to(b, square, {std::nan(""), 0.5}), b);
}

TEST(BubblePlace, ApplyCropsPlacesAndScales) {
    struct Case {
        double zoom;
        std::array<double, 2> pan;
        double left, right;
    };
    // At zoom 1 the square window takes 1080 of the 1920 columns, leaving 0.4375 to crop, 0.21875
    // on each side when centred. Pan 1 puts all of it on the left. Zoom 5 is held at 3, a window
    // of 1080 / 3 = 360, and pan -2 at -1. NaN counts as zoom 1 and pan 0.
    for (const Case c : {Case{1, {0, 0}, 0.21875, 0.21875}, Case{1, {1, 0}, 0.4375, 0},
                         Case{5, {-2, 0}, 0, 1 - 360.0 / 1920},
                         Case{std::nan(""), {std::nan(""), 0}, 0.21875, 0.21875}}) {
        Project p = camera_project(portrait);
        Bubble b;
        b.zoom = c.zoom;
        b.pan = c.pan;
        ASSERT_TRUE(apply_bubble(p, "c", b));
        const auto& m = *p.clips.at("c").as<MediaClip>();
        EXPECT_NEAR(m.crop.left, c.left, 1e-12) << c.zoom;
        EXPECT_NEAR(m.crop.right, c.right, 1e-12) << c.zoom;
        EXPECT_NEAR(m.transform.x, 0.75, 1e-12);
        EXPECT_NEAR(m.transform.y, 0.738125, 1e-12);
        EXPECT_NEAR(m.transform.scale, 0.22 / 0.86, 1e-12);
        // For the NaN case only the placement is checked, not that the stored bubble can be read
        // back.
        if (std::isfinite(c.zoom)) {
            EXPECT_TRUE(read_bubble(p.clips.at("c")));
        }
    }

    Project p = camera_project(portrait);
    // Turned beforehand, to show that switching the bubble off also resets the rotation.
    p.clips.at("c").as<MediaClip>()->transform.rotation = 30;
    Bubble off;
    off.shape = Bubble::Shape::Off;
    ASSERT_TRUE(apply_bubble(p, "c", off));
    const auto& m = *p.clips.at("c").as<MediaClip>();
    // 16/9 squared: what a 16:9 picture fitted inside a 9:16 frame must grow by to fill it.
    EXPECT_NEAR(m.transform.scale, 3.1605, 1e-4);
    EXPECT_EQ(m.transform.x, 0.5);
    EXPECT_EQ(m.transform.rotation, 0);
    EXPECT_EQ(m.crop, Crop{});

    Project locked = camera_project(portrait, true);
    const Project before = locked;
    // A locked track and an unknown clip are both refused, and the clip stays as it was.
    EXPECT_FALSE(apply_bubble(locked, "c", Bubble{}));
    EXPECT_FALSE(apply_bubble(locked, "none", Bubble{}));
    EXPECT_EQ(locked.clips.at("c"), before.clips.at("c"));
}

TEST(BubblePlace, ReapplyFollowsTheFrameAndSkipsUnreadableBubbles) {
    Project p = camera_project(portrait);
    ASSERT_TRUE(apply_bubble(p, "c", Bubble{}));
    put(p, media("d", "v", 10, 5, "cam"));
    (void)p.clips.at("d").set_extra("bubble", *json::parse(R"({"corner":"middle"})"));
    // Copied after the unreadable bubble is set, so the comparison below shows that reapplying
    // changes nothing on this clip.
    const Clip d_before = p.clips.at("d");
    p.settings.aspect = landscape;
    reapply_bubbles(p);
    const auto want = bubble_center(Bubble{}, landscape);
    EXPECT_NEAR(p.clips.at("c").as<MediaClip>()->transform.x, want[0], 1e-12);
    EXPECT_EQ(p.clips.at("d"), d_before);
    EXPECT_FALSE(read_bubble(p.clips.at("d")));
    // Having a bubble only takes the stored entry; reading it also takes names that are known, and
    // "middle" is not a corner.
    EXPECT_TRUE(clip_has_bubble(p.clips.at("d")));
}

TEST(BubblePlace, WrittenFormLeavesOutAZeroPanAndAMissingPlace) {
    Clip c(media("c", "v", 0, 1, "cam"));
    write_bubble(Bubble{}, c);
    EXPECT_EQ(c.extra().find("bubble")->dump(),
              R"({"shape":"circle","size":"M","corner":"bottom-right","zoom":1.0})");
    Bubble b;
    b.pan = {std::nan(""), 0};
    // NaN is not equal to zero, so this pan is not left out.
    EXPECT_TRUE(json::to_value(b).contains("pan"));
    EXPECT_TRUE(corner_from_name("top-left"));
    EXPECT_FALSE(corner_from_name("middle"));
}

TEST(BubblePlace, PanForAPoint) {
    struct Case {
        std::uint32_t w, h;
        double zoom;
        std::array<double, 2> point, pan;
    };
    // The pan is the point's distance from the middle, divided by the room the window has on each
    // side and held within -1 and 1. At zoom 2 the window is 540 wide, the room is (1 - 540 /
    // 1920) / 2 = 0.359, and a point at 0.25 gives about -0.696. A square source at zoom 1 has no
    // room, and a source without a size gives no pan either.
    for (const Case c :
         {Case{1920, 1080, 1, {0.5, 0.5}, {0, 0}}, Case{1920, 1080, 1, {1, 0.5}, {1, 0}},
          Case{1080, 1080, 1, {0.9, 0.1}, {0, 0}},
          Case{1920, 1080, 2, {0.25, 0.75}, {-0.25 / ((1 - 540.0 / 1920) / 2), 1}},
          Case{0, 0, 1, {1, 1}, {0, 0}}}) {
        const auto pan = bubble_pan_for_point(c.w, c.h, c.zoom, c.point);
        EXPECT_NEAR(pan[0], c.pan[0], 1e-12) << c.w << " " << c.zoom;
        EXPECT_NEAR(pan[1], c.pan[1], 1e-12) << c.w << " " << c.zoom;
    }
}

TEST(ZoomCover, ABubbleFadesOnlyUnderAZoomThatCoversEnoughOfIt) {
    // The box covers the right tenth of the picture from the top down; only its height varies, and
    // with it the share of the bubble it reaches.
    auto plan_with = [](double box_h) {
        FocusZoomPlan plan;
        FocusZoom z;
        z.start = 2;
        z.end = 6;
        z.x = 0.9;
        z.y = 0;
        z.w = 0.1;
        z.h = box_h;
        z.zoom_in = 1;
        z.zoom_out = 1;
        plan.zooms.push_back(z);
        return std::make_shared<const FocusZoomPlan>(plan);
    };
    // The box overlaps half of this square's width. A height of 0.82 reaches 0.02 into its 0.2, so
    // 10 % of half is 5 %; 0.88 reaches 0.08, so 40 % of half is 20 %.
    const std::array<double, 4> rect{0.8, 0.8, 1.0, 1.0};
    // Overlaps of 5 % and 20 % of the bubble's square; the screen clip starts at 10 s.
    const auto light = zoom_cover_for_rect(plan_with(0.82), rect, 10, 20);
    const auto heavy = zoom_cover_for_rect(plan_with(0.88), rect, 10, 20);
    // One flag for each zoom in the plan.
    ASSERT_EQ(heavy.covers, std::vector<bool>{true});
    EXPECT_EQ(light.covers, std::vector<bool>{false});
    for (double t : {11.5, 14.0, 16.5}) EXPECT_EQ(light.amount_at(t), 0.0) << t;
    // The zoom's 2 to 6 s become 12 to 16 s once the clip's start is added. 14 lies inside, while
    // 11.5 falls in the one-second zoom-in before it, where the fade is only partial.
    EXPECT_EQ(heavy.amount_at(14.0), 1.0);
    EXPECT_GT(heavy.amount_at(11.5), 0.0);
    EXPECT_LT(heavy.amount_at(11.5), 1.0);
    // Outside the clip's 10 to 20 s nothing fades, its end included.
    EXPECT_EQ(heavy.amount_at(9.0), 0.0);
    EXPECT_EQ(heavy.amount_at(20.0), 0.0);
    EXPECT_EQ(heavy.amount_at(std::nan("")), 0.0);
    EXPECT_EQ(ZoomCover{}.amount_at(14.0), 0.0);
}

}  // namespace
