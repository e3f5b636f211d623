// The stage: the frame's size, what is on it and where, the handles, the drags and the zoom
// box.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "brevel/stage.h"
#include "brevel/timeline_state.h"
#include "stage_fixture.h"
#include "tavelin/core/motion/bubble.h"
#include "text/text_layers.h"

namespace tavelin::app::test {
namespace {

// Covers the rule that fits the frame into the stage area. The frame keeps its aspect, so one side
// comes from the area less a margin and the other from the ratio. The area and the window height
// are set by hand, so no window has to be laid out first.
TEST(StageGeometry, FrameSizeFollowsAreaWindowAndSelection) {
    struct Case {
        const char* name;
        const char* aspect;
        std::pair<float, float> area;
        float window_height;
        bool big;
        int graphics_selected;
        float w, h;
    };
    // Worked from the numbers: a 1000 px wide area gives 1000 - 48 = 952, and 952 x 9 / 16 =
    // 535.5. In portrait the height decides: 900 - 202 = 698 in a tall window, 900 - 32 = 868 in a
    // short one and 900 - 98 = 802 in full screen. One selected graphic takes another 56 px and
    // two take 96. A 100 px area still gets a frame 120 px high, so the frame may be larger than
    // its area.
    const Case cases[] = {
        {"before the first paint", "9:16", {0, 0}, 1200, false, 0, 272.25f, 484},
        {"tall, landscape", "16:9", {1000, 900}, 1200, false, 0, 952, 535.5f},
        {"tall, portrait", "9:16", {1000, 900}, 1200, false, 0, 392.625f, 698},
        {"1080 counts as tall", "9:16", {1000, 900}, 1080, false, 0, 392.625f, 698},
        {"short window", "9:16", {1000, 900}, 900, false, 0, 488.25f, 868},
        {"tiny area overflows", "9:16", {100, 100}, 1200, false, 0, 67.5f, 120},
        {"full screen keeps 98 px", "9:16", {1000, 900}, 1200, true, 0, 451.125f, 802},
        {"one graphic selected", "9:16", {1000, 900}, 1200, false, 1, 361.125f, 642},
        {"two graphics selected", "9:16", {1000, 900}, 1200, false, 2, 338.625f, 602},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        Brevel& b = f.b();
        b.project = stage_project();
        b.project.settings.aspect = aspect(c.aspect);
        b.stage->stage_area = c.area;
        b.window_height = c.window_height;
        b.big_preview = c.big;
        for (int i = 0; i < c.graphics_selected; ++i) {
            const std::string id = "g" + std::to_string(i);
            b.project.clips.emplace(
                id, core::Clip(text_clip(id, b.project, "",
                                         core::Json{{"graphic", core::Json::object()}})));
            // The first graphic is the main selection and later ones go into the set of further
            // selected clips, so the case with two checks that both places are counted.
            if (i == 0)
                b.selected_clip = id;
            else
                b.selected_clips.insert(id);
        }
        const auto [w, h] = preview_frame_rect(b);
        EXPECT_FLOAT_EQ(w, c.w);
        EXPECT_FLOAT_EQ(h, c.h);
    }
}

TEST(StageGeometry, AChangedAreaAsksForOneMoreRender) {
    ViewFixture f;
    // The first call stores a new size and returns true, which asks for another render. The second
    // finds the same size and must return false, or each render would ask for the next one without
    // end.
    EXPECT_TRUE(store_stage_size(f.b(), 800, 600));
    EXPECT_FALSE(store_stage_size(f.b(), 800, 600));
}

TEST(StageText, DecorationsAndLetterAnimationsGoToTheImage) {
    struct Case {
        const char* name;
        core::Json style;
        bool image;
    };
    // Fades, slides, pops and pulses move or blend a whole title, so those layers stay out of the
    // image. A single decoration or per-letter effect is enough to send a layer there, even beside
    // a plain fade, as the background case shows.
    const Case cases[] = {
        {"fade in, slide out", {{"animIn", "fade"}, {"animOut", "slide"}}, false},
        {"pop and pulse", {{"animIn", "pop"}, {"motion", "pulse"}}, false},
        {"background", {{"animIn", "fade"}, {"background", "#000000"}}, true},
        {"typewriter", {{"animIn", "typewriter"}}, true},
        {"glitch out", {{"animOut", "glitch"}}, true},
        {"wiggle", {{"motion", "wiggle"}}, true},
        {"pill box", {{"shape", "pill"}}, true},
        {"graphic", {{"graphic", core::Json::object()}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleLayer l;
        // The case's few keys are laid over the default style, so each case differs from a plain
        // title only in what it names.
        l.style = core::clip_text_style(c.style, core::default_text_style());
        // The first half of the split holds the layers meant for the image. With one layer going
        // in, its size is 1 or 0.
        EXPECT_EQ(split_text_layers({l}).first.size(), c.image ? 1u : 0u);
    }
}

// Follows the cache through a hit, a changed layer, a changed size and a frame too small to draw.
// An image that is replaced is not dropped at once but queued in images_to_release, so the queue's
// length counts the replacements.
TEST(StageText, TheImageIsReusedUntilALayerOrTheSizeChanges) {
    ViewFixture f;
    Brevel& b = f.b();
    TitleLayer l;
    l.clip_id = "t";
    l.text = "Hello";
    l.style.background = "#000000";
    const auto first = refresh_stage_text_image(b, {l}, 100, 50);
    ASSERT_TRUE(first);
    // The picture is drawn at twice the frame's size: 100 x 50 becomes 200 x 100.
    EXPECT_EQ(first->width, 200);
    EXPECT_EQ(first->height, 100);
    EXPECT_TRUE(first->premultiplied);
    // Equality here means the very same image came back, not one with equal pixels, and a hit must
    // leave the release queue empty.
    EXPECT_EQ(refresh_stage_text_image(b, {l}, 100, 50), first);
    EXPECT_TRUE(b.stage->images_to_release.empty());

    TitleLayer moved = l;
    // A position change alone is enough to make the cached image stale, because the layer's place
    // is part of the drawn picture.
    moved.x += 0.01f;
    const auto second = refresh_stage_text_image(b, {moved}, 100, 50);
    ASSERT_TRUE(second);
    EXPECT_NE(second->id, first->id);
    // Only the replaced image is queued. The new one is still held by the cache.
    ASSERT_EQ(b.stage->images_to_release.size(), 1u);
    EXPECT_EQ(b.stage->images_to_release[0], first);

    // One pixel of width is also a miss, which puts the second image in the queue.
    EXPECT_NE(refresh_stage_text_image(b, {moved}, 101, 50), second);
    // Under 1 px the frame has no text picture, and the cache lets go of the one it held.
    EXPECT_FALSE(refresh_stage_text_image(b, {moved}, 0.7f, 50));
    EXPECT_FALSE(b.stage->stage_text_cache.image);
    // Three images were made and all three have been let go: one for the move, one for the new
    // width and one for the frame under 1 px.
    EXPECT_EQ(b.stage->images_to_release.size(), 3u);
}

TEST(StageText, AValueThatIsNotANumberNeverReusesTheImage) {
    ViewFixture f;
    TitleLayer l;
    l.style.background = "#000000";
    // NaN compares unequal even to itself, so a comparison of the cached layers with the new ones
    // fails each time. The cost is a redraw per call, but a stale picture is never shown.
    l.x = NAN;
    const auto first = refresh_stage_text_image(f.b(), {l}, 100, 50);
    EXPECT_NE(refresh_stage_text_image(f.b(), {l}, 100, 50), first);
}

TEST(StageText, RasterizedTextIsStraightRgba) {
    TitleLayer l;
    l.text = "W";
    l.style.size = 0.5f;
    l.style.color = "#ff0000";
    // The outline is switched off so that red is the only colour in the picture and the other
    // channels can be checked.
    l.style.outline = false;
    const auto renderer = load_builtin_fonts();
    const auto buf = rasterize_text_layers(*renderer, 64, 64, {l});
    ASSERT_EQ(buf.size(), 64u * 64u * 4u);
    bool red = false;
    // Four bytes make a pixel and the alpha is the last of them. Pixels with an alpha under 64 are
    // skipped, since a colour recovered from little coverage is too coarse to judge.
    for (std::size_t i = 0; i < buf.size(); i += 4)
        if (buf[i + 3] >= 64) {
            // Straight alpha: a partly covered red pixel is still (almost) fully red.
            EXPECT_GE(buf[i], 240) << i;
            EXPECT_EQ(buf[i + 2], 0) << i;
            red = true;
        }
    // Without this check an empty picture would pass, as the loop would then have nothing to
    // compare.
    EXPECT_TRUE(red);
}

TEST(StageBoxes, MediaBoxesFitTheCroppedPicture) {
    struct Case {
        const char* name;
        float aw, ah;
        core::Crop crop;
        float scale;
        float w, h;
    };
    // The crop's sides run top, right, bottom, left. In the last case 1 - 0.5 - 0.499 leaves 0.001
    // of the width, which is raised to 0.02: 38.4 x 1080 px of picture, fitted to the 540 px
    // height, is 19.2 x 540. The portrait case fits the same way: 540 x 1080 / 1920 = 303.75.
    const Case cases[] = {
        {"16:9 fills a 16:9 frame", 1920, 1080, {}, 1, 960, 540},
        {"no size counts as 16:9", 0, 0, {}, 1, 960, 540},
        {"portrait fits the height", 1080, 1920, {}, 1, 303.75f, 540},
        {"half scale", 1920, 1080, {}, 0.5f, 480, 270},
        {"crop under 2 % counts as 2 %", 1920, 1080, {0, 0.5, 0, 0.499}, 1, 19.2f, 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemGeometry g =
            media_item_geometry(0.25f, 0.5f, c.scale, c.aw, c.ah, c.crop, 960, 540);
        // The centre is the given fraction of the frame, 0.25 x 960 and 0.5 x 540, and neither the
        // crop nor the scale moves it.
        EXPECT_FLOAT_EQ(g.cx, 240);
        EXPECT_FLOAT_EQ(g.cy, 270);
        EXPECT_NEAR(g.w, c.w, 1e-3);
        EXPECT_NEAR(g.h, c.h, 1e-3);
        EXPECT_FALSE(g.text || g.graphic || g.unfilled);
    }
}

// A line starts at its position and ends at that position plus dx and dy, both fractions of the
// frame. Its box is taken from the curve itself, not from the control point that bends it.
TEST(StageBoxes, LinesAreBoxedByTheirCurve) {
    core::Graphic line;
    line.kind = core::GKind::Line;
    line.dx = 0.5f;
    line.dy = 0;
    ItemGeometry g = canvas_item_geometry(line, 0, 0.25f, 0.5f, 960, 540);
    EXPECT_EQ(g.kind, ItemGeometry::Line);
    EXPECT_FLOAT_EQ(g.w, 480);
    // A level line has no height of its own, so the box is given at least 1 px and can still be
    // worked with.
    EXPECT_FLOAT_EQ(g.h, 1);
    // The start is at 0.25 x 960 = 240 and the line is 0.5 x 960 = 480 long, so it ends at 720.
    EXPECT_FLOAT_EQ(g.line_end.x, 720);

    // With both offsets at zero the line shrinks to a point. It must still give a 1 x 1 box at the
    // line's position, not an empty one or a NaN from dividing by its length.
    line.dx = 0;
    g = canvas_item_geometry(line, 0, 0.25f, 0.5f, 960, 540);
    EXPECT_FLOAT_EQ(g.w, 1);
    EXPECT_FLOAT_EQ(g.h, 1);
    EXPECT_FLOAT_EQ(g.cx, 240);
    EXPECT_FLOAT_EQ(g.cy, 270);

    // A bend pushes the control point sideways by bend times the line's length.
    line.dx = 0.5f;
    line.bend = 0.5f;
    g = canvas_item_geometry(line, 0, 0.25f, 0.5f, 960, 540);
    EXPECT_FLOAT_EQ(g.bend.y, 270 + 0.5f * 480);
    // A quadratic curve reaches half as far as its control point: that point is 240 px off the
    // line, so the box is about 120 px high.
    EXPECT_NEAR(g.h, 120, 0.5);
}

TEST(StageBoxes, GraphicsAreAtLeastTwoPixelsAndCarryTheirTurn) {
    core::Graphic rect;
    // 0.001 x 960 is 0.96 px, which is raised to the 2 px minimum, while the height of 0.5 x 540 =
    // 270 is kept.
    rect.w = 0.001f;
    rect.h = 0.5f;
    // A shape without a fill is marked unfilled, so users of the box can tell it from a solid one.
    rect.fill.reset();
    const ItemGeometry g = canvas_item_geometry(rect, 30, 0.5f, 0.5f, 960, 540);
    EXPECT_FLOAT_EQ(g.w, 2);
    EXPECT_FLOAT_EQ(g.h, 270);
    EXPECT_FLOAT_EQ(g.rotation, 30);
    EXPECT_TRUE(g.graphic && g.unfilled);
}

TEST(StageBoxes, TextBoxesAreTheEnginesLinesOfLetters) {
    TitleLayer l;
    l.style.size = 0.05f;
    // R = min(1.6 W, H) = 540, so the letters are 27 px.
    ItemGeometry g = text_item_geometry(l, 1, 960, 540);
    // An empty title has no width but keeps the height of one line, 27 x 1.15 = 31.05 px, so it
    // still has a place on the stage.
    EXPECT_FLOAT_EQ(g.w, 0);
    EXPECT_FLOAT_EQ(g.h, 27 * 1.15f);
    EXPECT_TRUE(g.text);
    const TextRenderer& r = measuring_renderer();
    l.text = "Hello";
    g = text_item_geometry(l, 1, 960, 540);
    // The width must be exactly what the text renderer measures for the same font and size. A
    // separate estimate would let the box drift away from the drawn letters.
    EXPECT_FLOAT_EQ(g.w, r.shape_run(r.display_font("inter-black"), "Hello", 27, 27, 0).width);
    // Long texts wrap within 0.88 of the width.
    l.text = "";
    for (int i = 0; i < 40; ++i) l.text += "word ";
    g = text_item_geometry(l, 1, 960, 540);
    // The limit is 0.88 x 960 = 844.8 px. Forty words cannot fit in that, so the box has to be
    // more than two lines high.
    EXPECT_LE(g.w, 0.88f * 960);
    EXPECT_GT(g.h, 2 * 27 * 1.15f);
}

TEST(StageBoxes, PaperAndBackgroundLayersGetNoBox) {
    StageView s;
    core::MediaClip& v = *s.b.project.clips.at("v").as<core::MediaClip>();
    // The clip now asks for a blurred background as well. That layer must add no second box for
    // the clip, whose own box stays 0.5 x 960 = 480 px wide.
    v.extra.put("blurFill", true);
    v.transform.scale = 0.5;
    s.b.project.clips.emplace("paper",
                              core::Clip(text_clip("paper", s.b.project, "p", {{"paper", true}})));
    s.b.project.clips.emplace("t", core::Clip(text_clip("t", s.b.project, "Hi")));
    const auto boxes = preview_layer_boxes(s.b);
    // Three clips are in the project and two boxes come back, the video before the title. The
    // paper clip is left out because a press on it should not pick it.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].id, "v");
    EXPECT_FLOAT_EQ(boxes[0].geometry.w, 480);
    EXPECT_EQ(boxes[1].id, "t");
    EXPECT_TRUE(boxes[1].geometry.text);
}

TEST(StageHandles, HandlesStayOnTheFrame) {
    ItemGeometry big;
    // The box would reach from -520 to 1480 across the frame, so each corner lies far outside and
    // has to be pulled back to 7 px from the edges. The corners are ordered top left, top right,
    // bottom left, bottom right.
    big.cx = 480, big.cy = 270, big.w = 2000, big.h = 2000;
    const auto c = rotated_item_boxes(big, 960, 540);
    EXPECT_EQ(c[0], (ui::Point{7, 7}));
    EXPECT_EQ(c[1], (ui::Point{953, 7}));
    EXPECT_EQ(c[2], (ui::Point{7, 533}));
    EXPECT_EQ(c[3], (ui::Point{953, 533}));
    EXPECT_EQ(corner_handle_position(big, 960, 540), (ui::Point{953, 533}));
    // A frame too small for the margins still gets points on it.
    for (float side : {10.0f, 16.0f, 0.0f}) {
        // On a 10 px side the margins cross, as 7 is greater than 10 - 7 = 3, so a plain clamp
        // would have its limits the wrong way round. The side of 16 just has room, and 0 leaves a
        // single possible point.
        for (ui::Point p : rotated_item_boxes(big, side, side)) {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, side);
        }
        const ui::Point r = rotation_handle_position(big, side, side);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.y, side);
    }
}

TEST(StageHandles, RotationHandlePlaces) {
    ItemGeometry text;
    text.text = true;
    text.cx = 100, text.cy = 20, text.w = 80, text.h = 40;
    // At the top of the frame the handle moves inside the item.
    EXPECT_EQ(rotation_handle_position(text, 960, 540), (ui::Point{100, 22}));
    text.cy = 200;
    EXPECT_EQ(rotation_handle_position(text, 960, 540), (ui::Point{100, 158}));

    ItemGeometry g;
    g.graphic = true;
    g.cx = 300, g.cy = 200, g.w = 100, g.h = 60, g.rotation = 90;
    const ui::Point r = rotation_handle_position(g, 960, 540);
    // The handle turns with the item. At 90 degrees the top side faces right, so half the height
    // plus the 22 px gap is now measured along x.
    EXPECT_NEAR(r.x, 300 + 30 + 22, 1e-3);
    EXPECT_NEAR(r.y, 200, 1e-3);
    const auto edges = rotated_box_on_stage(g, 960, 540);
    // The first edge point is the middle of the right side. Turned clockwise by 90 degrees it lies
    // half the width, 50 px, below the centre.
    EXPECT_NEAR(edges[0].x, 300, 1e-3);
    EXPECT_NEAR(edges[0].y, 250, 1e-3);
}

TEST(StageHandles, ReachIsNinePixelsAndTheEarlierCornerWins) {
    const ui::Point handles[] = {{100, 100}, {105, 100}};
    // The pointer is 2.5 px from both handles, so the order in the list decides.
    EXPECT_EQ(position_of_handle_near(handles, {102.5f, 100}), 0u);
    // The point is 9 px away on each axis, nearly 13 px in a straight line, and still counts. The
    // reach is therefore a square with its limit included, not a circle.
    EXPECT_EQ(position_of_handle_near(handles, {114, 109}), 1u);
    EXPECT_FALSE(position_of_handle_near(handles, {114.01f, 100}));
    EXPECT_TRUE(find_handle_near(handles, {91, 91}));
    EXPECT_FALSE(find_handle_near(handles, {100, 90.99f}));
}

TEST(StageEdits, TextKeyframesMoveWithTheItem) {
    core::Project p = stage_project();
    core::Clip clip(text_clip("t", p, "Hi"));
    clip.set_keyframe("x", 0, 0.2);
    clip.set_keyframe("x", 10, 0.6);
    // The expected values depend only on the 0.1 that is added, so the test holds whatever the
    // curve gives between the two keyframes.
    const double x0 = clip.value_at("x", 5);
    core::Transform next = *drag_start_transform(clip, 5);
    next.x = x0 + 0.1;
    set_transform_at(clip, 5, next);
    const auto points = clip.keyframes_of("x");
    // A title's whole path is shifted by the same amount: 0.2 and 0.6 become 0.3 and 0.7, and no
    // keyframe is added at the time of the edit. The stored transform takes the new position too.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].value, 0.3);
    EXPECT_DOUBLE_EQ(points[1].value, 0.7);
    EXPECT_DOUBLE_EQ(clip.as<core::TextClip>()->transform.x, x0 + 0.1);
}

TEST(StageEdits, AMediaClipSetToItsOwnTransformIsUnchanged) {
    core::Project p = stage_project();
    core::Clip clip = p.clips.at("v");
    clip.set_keyframe("scale", 0, 1.0);
    clip.set_keyframe("scale", 4, 2.0);
    const core::Clip before = clip;
    // Writing back the value the curve already has at 2 must not leave a keyframe there, or a
    // press without any change would alter the animation.
    set_transform_at(clip, 2, *clip.transform_at(2));
    EXPECT_EQ(clip, before);
    core::Transform bigger = *clip.transform_at(2);
    bigger.scale = 3;
    set_transform_at(clip, 2, bigger);
    EXPECT_DOUBLE_EQ(clip.value_at("scale", 2), 3);
    // A media clip behaves differently from a title: a real change adds a keyframe at the edit's
    // time, here between those at 0 and 4, and the others stay.
    EXPECT_EQ(clip.keyframes_of("scale").size(), 3u);
}

TEST(StageEdits, TextSizesAreKeptBetweenLimits) {
    core::Project p = stage_project();
    // Sizes are held between 0.015 and 0.25, and a value inside that range passes unchanged.
    const std::pair<float, float> sizes[] = {{0.3f, 0.25f}, {0.01f, 0.015f}, {0.1f, 0.1f}};
    for (auto [asked, kept] : sizes) {
        core::Clip clip(text_clip("t", p, "Hi"));
        set_text_size(clip, asked);
        EXPECT_FLOAT_EQ(effective_text_style(clip)->size, kept);
    }
    core::Clip media = p.clips.at("v");
    set_text_size(media, 0.1f);
    // A clip without a text style is left exactly as it was, so the call can be made for a clip of
    // either kind.
    EXPECT_EQ(media, p.clips.at("v"));
}

TEST(StageZoomBox, DrawnBoxesBecomePictureFractions) {
    // With this centre and size the picture's top left corner is the origin, so pixels divided by
    // 960 and 540 give the fractions directly.
    const ui::Point centre{480, 270}, size{960, 540};
    struct Case {
        const char* name;
        ui::Point a, b;
        core::Crop crop;
        std::optional<core::ZoomBox> want;
    };
    // A drag small in both directions counts as a click and gives a box of half the picture,
    // centred on the press and not on the middle of the tiny drag. One that is thin in one
    // direction only gives nothing. With a quarter cropped off the left, the drawn half covers 0.5
    // x 0.75 = 0.375 of the full picture and starts at 0.25.
    const Case cases[] = {
        {"11 x 200 is used as drawn",
         {100, 100},
         {111, 300},
         {},
         core::ZoomBox{100.0 / 960, 100.0 / 540, 11.0 / 960, 200.0 / 540}},
        {"a click makes the half-size box",
         {480, 270},
         {485, 275},
         {},
         core::ZoomBox{0.25, 0.25, 0.5, 0.5}},
        {"cut at the picture's edge", {-100, -100}, {480, 270}, {}, core::ZoomBox{0, 0, 0.5, 0.5}},
        {"25 % left crop", {0, 0}, {480, 540}, {0, 0, 0, 0.25}, core::ZoomBox{0.25, 0, 0.375, 1}},
        {"outside adds nothing", {-300, 10}, {-100, 200}, {}, std::nullopt},
        {"a thin sliver adds nothing", {100, 100}, {104, 300}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = zoom_box_from_drag(c.a, c.b, centre, size, c.crop);
        ASSERT_EQ(box.has_value(), c.want.has_value());
        // The line above has already shown that both are empty or both are set, so an empty result
        // ends the case here.
        if (!box) continue;
        EXPECT_NEAR(box->x, c.want->x, 1e-6);
        EXPECT_NEAR(box->y, c.want->y, 1e-6);
        EXPECT_NEAR(box->w, c.want->w, 1e-6);
        EXPECT_NEAR(box->h, c.want->h, 1e-6);
    }
}

TEST(StageZoomBox, AClickWhileArmedAddsATwoSecondZoomAtThePlayhead) {
    StageView s;
    s.b.select_clip("v");
    arm_zoom_box(s.b);
    ASSERT_EQ(s.b.stage->zoom_box_mode, ZoomBoxMode::NewZoom);
    // Pointer positions are in window coordinates. The stage's frame starts at 100, 50 in this
    // fixture, so the press lands in the middle of the 960 x 540 frame.
    stage_pointer_down(s.b, {100 + 480, 50 + 270}, 1, false);
    // Despite its name this is the release step for ordinary stage drags too, as the drag tests
    // below use it. With no move in between, the press counts as a click and gives the half-size
    // box.
    finish_zoom_box(s.b);
    EXPECT_EQ(s.b.stage->zoom_box_mode, ZoomBoxMode::Off);
    EXPECT_EQ(s.b.undo_stack.size(), 1u);
    const auto& zooms = *s.b.project.clips.at("v").as<core::MediaClip>()->focus_zooms;
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(zooms[0].start, 1.0);
    EXPECT_DOUBLE_EQ(zooms[0].end, 3.0);
    EXPECT_NEAR(zooms[0].x, 0.25, 1e-9);
    EXPECT_NEAR(zooms[0].w, 0.5, 1e-9);
    // The new zoom is selected at once, and the selection names it by its id.
    ASSERT_TRUE(s.b.timeline->selected_focus_zoom);
    EXPECT_EQ(s.b.timeline->selected_focus_zoom->second, zooms[0].id);
}

// A zoom normally lasts two seconds. Around its neighbours and the clip's end at 10 it is moved or
// shortened rather than allowed to overlap or run past.
TEST(StageZoomBox, NewZoomsMakeRoomForOthersAndTheClipEnd) {
    StageView s;
    s.b.select_clip("v");
    const core::ZoomBox box{0.25, 0.25, 0.5, 0.5};
    s.b.playhead = 1.0;
    ASSERT_TRUE(add_focus_zoom_at_playhead(s.b, box));
    s.b.playhead = 2.0;  // inside the first zoom: the next starts where it ends
    ASSERT_TRUE(add_focus_zoom_at_playhead(s.b, box));
    s.b.playhead = 9.8;
    ASSERT_TRUE(add_focus_zoom_at_playhead(s.b, box));
    const auto& zooms = *s.b.project.clips.at("v").as<core::MediaClip>()->focus_zooms;
    ASSERT_EQ(zooms.size(), 3u);
    EXPECT_DOUBLE_EQ(zooms[1].start, 3.0);
    EXPECT_DOUBLE_EQ(zooms[1].end, 5.0);
    // Only 0.2 s are left after 9.8, so the start moves back to 9.7 and the zoom is 0.3 s long.
    EXPECT_NEAR(zooms[2].start, 9.7, 1e-9);
    EXPECT_DOUBLE_EQ(zooms[2].end, 10.0);
}

TEST(StageZoomBox, NothingIsArmedWithoutASelectedMediaClip) {
    StageView s;
    arm_zoom_box(s.b);
    EXPECT_EQ(s.b.stage->zoom_box_mode, ZoomBoxMode::Off);
    s.b.project.clips.emplace("t", core::Clip(text_clip("t", s.b.project, "Hi")));
    s.b.select_clip("t");
    arm_zoom_box(s.b);
    EXPECT_EQ(s.b.stage->zoom_box_mode, ZoomBoxMode::Off);
}

TEST(StageZoomBox, QuarterStepsOfTheAmount) {
    // Results lie on whole quarters and not at a quarter's distance from the old value: 1.9 + 0.25
    // would be 2.15, but the step gives 2.25. In the same way 1.8 goes down to 1.5 and not to
    // 1.55.
    EXPECT_DOUBLE_EQ(stepped_zoom_factor(1.9, 0.25), 2.25);
    EXPECT_DOUBLE_EQ(stepped_zoom_factor(1.8, -0.25), 1.5);
    EXPECT_DOUBLE_EQ(stepped_zoom_factor(1.25, -0.25), 1.0);
}

TEST(StageZoomBox, BubbleSizesSnapToTheNearest) {
    EXPECT_EQ(bubble_size_for_scale(0.2), core::Bubble::Size::S);
    EXPECT_EQ(bubble_size_for_scale(0.3), core::Bubble::Size::M);
    EXPECT_EQ(bubble_size_for_scale(0.4), core::Bubble::Size::L);
}

TEST(StageDrags, EscapePutsThePressedProjectBack) {
    StageView s;
    s.b.select_clip("v");
    const core::Project before = s.b.project;
    stage_pointer_down(s.b, {100 + 480, 50 + 270}, 1, false);
    ASSERT_TRUE(s.b.stage->stage_drag);
    EXPECT_EQ(s.b.stage->stage_drag->kind, StageDragKind::Move);
    stage_pointer_move(s.b, {100 + 580, 50 + 270});
    // The move is applied to the project while the button is still down. The 100 px of travel
    // become 100 / 960 of the frame's width.
    EXPECT_NEAR(s.b.project.clips.at("v").as<core::MediaClip>()->transform.x, 0.5 + 100.0 / 960,
                1e-6);
    // The guide is switched on by hand so that the cancel has something to clear, whether or not
    // this move would have shown it.
    s.b.stage->centre_guide_y = true;
    EXPECT_TRUE(cancel_stage_drag(s.b));
    EXPECT_TRUE(project_equals(s.b.project, before));
    EXPECT_TRUE(s.b.undo_stack.empty());
    EXPECT_FALSE(s.b.stage->centre_guide_y);
    // With no drag left the call returns false, so a caller can tell that nothing was cancelled.
    EXPECT_FALSE(cancel_stage_drag(s.b));
}

TEST(StageDrags, AReleaseRecordsOneUndoStepAndAClickNone) {
    StageView s;
    s.b.select_clip("v");
    stage_pointer_down(s.b, {580, 320}, 1, false);
    stage_pointer_move(s.b, {581, 321});  // under the 3 px that make it a drag
    finish_zoom_box(s.b);
    EXPECT_TRUE(s.b.undo_stack.empty());
    EXPECT_FALSE(s.b.stage->stage_drag);

    stage_pointer_down(s.b, {580, 320}, 1, false);
    // Each move changes the project, but the undo step is recorded at the release, so three moves
    // still make one step.
    for (float x : {590.0f, 620.0f, 700.0f}) stage_pointer_move(s.b, {x, 320});
    finish_zoom_box(s.b);
    EXPECT_EQ(s.b.undo_stack.size(), 1u);
    EXPECT_TRUE(s.b.redo_stack.empty());
}

TEST(StageDrags, ACornerDragOutwardScalesTheClip) {
    StageView s;
    s.b.project.clips.at("v").as<core::MediaClip>()->transform.scale = 0.5;
    s.b.select_clip("v");
    // The bottom-right corner of the 480 × 270 box around the frame's middle.
    stage_pointer_down(s.b, {100 + 720, 50 + 405}, 1, false);
    ASSERT_TRUE(s.b.stage->stage_drag);
    EXPECT_EQ(s.b.stage->stage_drag->kind, StageDragKind::CornerScale);
    stage_pointer_move(s.b, {100 + 960, 50 + 540});
    finish_zoom_box(s.b);
    // The pointer goes from 240, 135 to 480, 270 off the centre. That is twice as far, so the
    // scale doubles from 0.5 to 1.
    EXPECT_NEAR(s.b.project.clips.at("v").as<core::MediaClip>()->transform.scale, 1.0, 1e-6);
    EXPECT_EQ(s.b.undo_stack.size(), 1u);
}

TEST(StageDrags, ClipsOnLockedTracksArePassedOverAndNeverDragged) {
    StageView s;
    for (auto& t : s.b.project.tracks)
        if (t.kind == core::TrackKind::Video) t.locked = true;
    s.b.project.clips.at("v").as<core::MediaClip>()->transform.scale = 0.5;
    s.b.select_clip("v");
    // The only thing under the pointer is locked: the press clears the selection.
    stage_pointer_down(s.b, {580, 320}, 1, false);
    EXPECT_FALSE(s.b.selected_clip);
    EXPECT_FALSE(s.b.stage->stage_drag);
    // The locked clip is skipped as if it were not there, so no message is put up either.
    EXPECT_FALSE(s.b.pending_status);
    // Its handles start nothing either.
    stage_pointer_down(s.b, {100 + 720, 50 + 405}, 1, false);
    EXPECT_FALSE(s.b.stage->stage_drag);
}

TEST(StageDrags, AMovePressCarriesTheOtherSelectedClips) {
    StageView s;
    s.b.project.clips.emplace("t", core::Clip(text_clip("t", s.b.project, "Hi")));
    s.b.project.clips.emplace("u", core::Clip(text_clip("u", s.b.project, "Yo")));
    s.b.select_clip("v");
    s.b.selected_clips = {"t", "u"};
    begin_stage_drag(s.b, "v", StageDragKind::Move, {0, 0});
    // Moving takes the whole selection along, so the drag also keeps the two further clips.
    // Scaling works on the pressed clip alone and keeps none.
    ASSERT_EQ(s.b.stage->stage_drag->others.size(), 2u);
    begin_stage_drag(s.b, "v", StageDragKind::CornerScale, {0, 0});
    EXPECT_TRUE(s.b.stage->stage_drag->others.empty());
}

TEST(StageDrags, APressOnNothingClearsTheSelection) {
    StageView s;
    // At this scale the clip covers 192 x 108 px in the middle, so a press 5 px inside the frame's
    // corner hits nothing.
    s.b.project.clips.at("v").as<core::MediaClip>()->transform.scale = 0.2;
    s.b.select_clip("v");
    // The last argument set to true keeps the selection when the press misses. The same press with
    // false clears it.
    stage_pointer_down(s.b, {105, 55}, 1, true);
    EXPECT_EQ(s.b.selected_clip, "v");
    stage_pointer_down(s.b, {105, 55}, 1, false);
    EXPECT_FALSE(s.b.selected_clip);
}

TEST(StagePanel, EmptyProjectsShowTheImportHint) {
    TimelineWindow tw({1440, 1200});
    tw.b().project = core::new_project("Empty");
    tw.redraw();
    EXPECT_TRUE(tw.has("stage-import"));
    tw.b().project = stage_project();
    tw.redraw();
    EXPECT_FALSE(tw.has("stage-import"));
    EXPECT_TRUE(tw.has("preview"));
    EXPECT_TRUE(tw.has("play"));
}

TEST(StagePanel, TheFrameHasTheFittedSizeAfterTheAreaIsKnown) {
    TimelineWindow tw({1440, 1200});
    tw.b().project = stage_project();
    tw.redraw();
    // The first pass learns the stage's area and the second lays the frame out with it, so sizes
    // are compared only after two.
    tw.redraw();
    const auto [w, h] = preview_frame_rect(tw.b());
    const ui::Rect r = tw.at("preview");
    EXPECT_NEAR(r.w, w, 0.5);
    EXPECT_NEAR(r.h, h, 0.5);
    // The picture, the "preview" box and the drag origin are one rectangle: the border is
    // drawn over the frame's edge, not inside a box 2 px smaller.
    EXPECT_NEAR(tw.b().stage->stage_origin.x, r.x, 0.5);
    EXPECT_NEAR(tw.b().stage->stage_origin.y, r.y, 0.5);
    EXPECT_GT(tw.b().stage->stage_area.first, w);
}

TEST(StagePanel, ShortWindowsDropThePlayControlsUntilFullScreen) {
    TimelineWindow tw({1440, 900});
    tw.b().project = stage_project();
    tw.redraw();
    EXPECT_FALSE(tw.has("to-start"));
    tw.b().big_preview = true;
    tw.redraw();
    EXPECT_TRUE(tw.has("to-start"));
    // Dismissing also leaves the full-screen preview.
    tw.b().dismiss();
    EXPECT_FALSE(tw.b().big_preview);
}

// The text tool of the title being edited stands in the stage's area under the frame unless
// the window is short and in Simple mode, where the bar over the timeline holds it with
// "tools-done" in place of the clip tools; full-screen preview has none.
TEST(StagePanel, TheTextToolStandsUnderTheFrameOrInACompactWindowsBar) {
    enum class Place { Stage, Bar, None };
    const struct {
        const char* name;
        ui::Size window;
        bool advanced;
        bool big;
        Place place;
    } cases[] = {
        {"tall simple", {1440, 1200}, false, false, Place::Stage},
        {"tall advanced", {1440, 1200}, true, false, Place::Stage},
        {"short simple", {1440, 900}, false, false, Place::Bar},
        {"short advanced", {1440, 900}, true, false, Place::Stage},
        {"full screen", {1440, 1200}, false, true, Place::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow tw(c.window);
        Brevel& b = tw.b();
        b.project = stage_project();
        b.advanced_mode = c.advanced;
        b.big_preview = c.big;
        b.select_clip(b.project.add_text_clip("Hello", 0.0, 3.0));
        tw.redraw();
        tw.redraw();
        // Full screen has no tool to measure, so the case ends before the rectangles are looked
        // up.
        if (c.place == Place::None) {
            EXPECT_FALSE(tw.has("text-tool"));
            continue;
        }
        ASSERT_TRUE(tw.has("text-tool"));
        const ui::Rect stage = tw.at("stage"), frame = tw.at("preview"), tool = tw.at("text-tool");
        EXPECT_EQ(tw.has("tools-done"), c.place == Place::Bar);
        // The context bar is there only in Simple mode, and only while the text tool is not taking
        // the bar's place.
        EXPECT_EQ(tw.has("context-bar"), !c.advanced && c.place == Place::Stage);
        if (c.place == Place::Stage) {
            // The area is as tall as the text tool height and sits at the stage's bottom.
            EXPECT_GE(tool.y, frame.y + frame.h);
            EXPECT_NEAR(tool.y + tool.h, stage.y + stage.h, 2.0);
            EXPECT_LE(tool.h, stage_text_tool_height(b));
            EXPECT_GE(tool.x, stage.x);
            EXPECT_LE(tool.x + tool.w, stage.x + stage.w + 0.5f);
        } else {
            EXPECT_GE(tool.y, stage.y + stage.h) << "below the stage, not beside it";
            const ui::Rect done = tw.at("tools-done");
            EXPECT_GT(done.x, tool.x + tool.w - 1) << "\"Done\" beside the tool";
            EXPECT_LT(done.y, tool.y + tool.h);
        }
    }
}

TEST(StagePanel, HoveringTheSelectedClipShowsItsHandles) {
    TimelineWindow tw({1440, 1200});
    tw.b().project = stage_project();
    tw.b().project.clips.at("v").as<core::MediaClip>()->transform.scale = 0.5;
    tw.b().playhead = 1.0;
    tw.b().select_clip("v");
    tw.redraw();
    tw.redraw();
    EXPECT_FALSE(tw.has("canvas-corner-0"));
    // The hover flag is set directly, so the handles appear without a real pointer event.
    tw.b().stage->stage_hovered = true;
    tw.redraw();
    for (const char* id : {"canvas-corner-0", "canvas-corner-1", "canvas-corner-2",
                           "canvas-corner-3", "canvas-rotate", "canvas-selection"})
        EXPECT_TRUE(tw.has(id)) << id;
    EXPECT_FALSE(tw.has("safe-zone"));
}

// The picture, the "preview" box and the drag origin are one rectangle, so a turn made with the
// real pointer on the rotation handle stores the angle the pointer made about the drawn centre.
TEST(StagePanel, AHandleTurnedEightyFiveDegreesStoresEightyFive) {
    TimelineWindow tw({1920, 1080});
    Brevel& b = tw.b();
    b.project = stage_project();
    auto& v = *b.project.clips.at("v").as<core::MediaClip>();
    // At half scale the item and its rotation handle lie well inside the frame, so the handle is
    // not pushed back by the edge.
    v.transform.scale = 0.5;
    b.playhead = 1.0;
    b.select_clip("v");
    tw.redraw();
    b.stage->stage_hovered = true;
    tw.redraw();
    tw.redraw();
    ASSERT_TRUE(tw.has("canvas-rotate"));
    const ui::Rect frame = tw.at("preview");
    const auto [W, H] = preview_frame_rect(b);
    EXPECT_NEAR(frame.w, W, 0.5);
    EXPECT_NEAR(frame.h, H, 0.5);
    const ui::Rect handle = tw.at("canvas-rotate");
    // The clip's position is a fraction of the frame, so the turn's centre is worked out from the
    // rectangle as drawn and not from the stage's own stored origin.
    const QPointF centre(frame.x + frame.w * v.transform.x, frame.y + frame.h * v.transform.y);
    const QPointF press(handle.x + handle.w / 2, handle.y + handle.h / 2);
    // With y running downwards a growing angle is a clockwise turn on screen, the same direction
    // as the stored rotation.
    const double a0 = std::atan2(press.y() - centre.y(), press.x() - centre.x());
    const double r = std::hypot(press.y() - centre.y(), press.x() - centre.x());
    auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
        // A move event carries no button of its own, only those held down, and at a release the
        // left button is no longer among the held ones.
        QMouseEvent e(type, p, p, button, held, {});
        QCoreApplication::sendEvent(tw.w->qwindow(), &e);
    };
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // The turn is made in five steps of 17 degrees at a constant distance from the centre, as a
    // hand would make it, so the angle never jumps by half a turn between two events.
    for (int step = 1; step <= 5; ++step) {
        const double a = a0 + (85.0 * step / 5) * M_PI / 180.0;
        send(QEvent::MouseMove, centre + QPointF(r * std::cos(a), r * std::sin(a)), Qt::NoButton,
             Qt::LeftButton);
    }
    const double a = a0 + 85.0 * M_PI / 180.0;
    send(QEvent::MouseButtonRelease, centre + QPointF(r * std::cos(a), r * std::sin(a)),
         Qt::LeftButton, Qt::NoButton);
    tw.redraw();
    // The match is exact although the pointer positions come from sine and cosine, so the stored
    // angle must not carry their small errors. The clip is looked up afresh and not read through
    // the reference taken before the drag.
    EXPECT_DOUBLE_EQ(b.project.clips.at("v").as<core::MediaClip>()->transform.rotation, 85.0);
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

// While a zoom box is dragged the picture outside it is shaded, and the hint above stays at
// full contrast: it is drawn over the shading, not under it. The selected clip's handles are
// not drawn meanwhile.
TEST(StagePanel, TheZoomHintStaysBrightOverTheShadedBands) {
    TimelineWindow tw({1920, 1080});
    Brevel& b = tw.b();
    b.project = stage_project();
    b.playhead = 1.0;
    b.select_clip("v");
    arm_zoom_box(b);
    tw.redraw();
    const ui::Rect frame = tw.at("preview");
    ASSERT_GT(frame.w, 0.0f);
    auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, p, p, button, held, {});
        QCoreApplication::sendEvent(tw.w->qwindow(), &e);
    };
    // The box runs from 0.4 to 0.6 of the width and from 0.5 to 0.7 of the height, which leaves
    // the upper half of the frame shaded, where the hint is.
    const QPointF from(frame.x + 0.4 * frame.w, frame.y + 0.5 * frame.h);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPointF(0.2 * frame.w, 0.2 * frame.h), Qt::NoButton,
         Qt::LeftButton);
    tw.redraw();
    ASSERT_TRUE(tw.has("zoom-box"));
    EXPECT_FALSE(tw.has("canvas-selection")) << "no handles while the box takes every press";
    const ui::Rect hint = tw.at("zoom-hint");
    // Inside the box the picture is not shaded, so a hint lying there would be bright in any case
    // and prove nothing.
    ASSERT_LT(hint.y + hint.h, from.y()) << "the hint lies in the band above the box";
    const QImage image = tw.w->draw_to_image();
    // The hint's rectangle is in logical pixels and the image in device pixels, so each coordinate
    // is multiplied by this ratio.
    const qreal k = image.devicePixelRatio();
    // The pill, centred in the row that spans the frame.
    int brightest = 0;
    // Only the middle quarter or so of the row is searched, from 0.37 to 0.63 of its width, to
    // stay on the pill and off the picture beside it.
    for (int y = int(hint.y * k); y < int((hint.y + hint.h) * k); ++y)
        for (int x = int((hint.x + 0.37 * hint.w) * k); x < int((hint.x + 0.63 * hint.w) * k); ++x)
            brightest = std::max(brightest, image.pixelColor(x, y).lightness());
    // Under the 45 % shading the white text would be at most about 140.
    EXPECT_GT(brightest, 200);
    // The button is let go so that the window is not closed in the middle of a drag.
    send(QEvent::MouseButtonRelease, from + QPointF(0.2 * frame.w, 0.2 * frame.h), Qt::LeftButton,
         Qt::NoButton);
}

}  // namespace
}  // namespace tavelin::app::test
