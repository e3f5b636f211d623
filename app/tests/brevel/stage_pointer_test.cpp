// The stage under the pointer: what a press takes, what each drag step writes, masks, drags
// against undo, and the composed picture of blending items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "brevel/blend_preview.h"
#include "brevel/clip_records.h"
#include "brevel/export_thread.h"
#include "brevel/open_tool.h"
#include "brevel/stage_state.h"
#include "brevel/stage_text.h"
#include "graphic/state.h"
#include "held_jobs.h"
#include "stage_fixture.h"
#include "tavelin/core/records/diagram.h"
#include "text/state.h"

namespace tavelin::app::test {
namespace {

// Points in these tests are written in frame pixels and shifted by this offset before they reach
// the pointer functions. The two axes differ so that a handler which mixed them up, or took window
// pixels for frame pixels, would miss its target.
constexpr ui::Point kOrigin{100, 50};

ui::Point window_at(float x, float y) {
    return kOrigin + ui::Point{x, y};
}

// Looks the clip up in the project on each call, so a check after an undo or a cancel reads the
// clip as it then stands. The clip "v" must still exist, because at() fails on a missing key.
core::MediaClip& video(Brevel& b) {
    return *b.project.clips.at("v").as<core::MediaClip>();
}

// Writes straight into the project instead of going through edit(), so the undo stack stays empty
// and a test can count just the steps its own drags make.
void place_video(Brevel& b, double x, double y, double scale) {
    video(b).transform.x = x;
    video(b).transform.y = y;
    video(b).transform.scale = scale;
}

// The default text style carries the graphic, and the whole is turned into JSON because that is
// the form in which text_clip takes a style.
core::Json graphic_style(core::Graphic g) {
    core::TextStyle style = core::default_text_style();
    style.graphic = g;
    return core::json::to_value(style);
}

// Each case presses on the clip's centre, moves once and releases. A total travel of 2.83 px, from
// (2, 2), leaves the clip alone, while 3 px along one axis moves it. Snapping is judged for each
// axis by itself, so one centre coordinate can land on a middle line while the other follows the
// pointer.
TEST(StagePointer, MovesStartAtThreePixelsAndSnapToTheMiddlePerAxis) {
    // The clip's centre sits at 0.3, 0.3: (288, 162) on the 960 × 540 frame; the middle lines
    // are 192 px to the right and 108 px down.
    struct Case {
        float dx, dy;
        double x, y;
        bool guide_x, guide_y, moved;
    };
    // The middle line is 192 px to the right: 187 and 197 are 5 px off and snap to 0.5, while 185
    // is 7 px off and stays where the pointer put it. Downwards the line is at 108, so 103 and 113
    // snap.
    const Case cases[] = {
        {2, 2, 0.3, 0.3, false, false, false},
        {3, 0, 0.3 + 3.0 / 960, 0.3, false, false, true},
        {0, -3, 0.3, 0.3 - 3.0 / 540, false, false, true},
        {187, 0, 0.5, 0.3, true, false, true},
        {185, 0, 0.3 + 185.0 / 960, 0.3, false, false, true},
        {100, 103, 0.3 + 100.0 / 960, 0.5, false, true, true},
        {197, 113, 0.5, 0.5, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        // A new stage for each case, so the undo count below starts from zero and no guide or drag
        // is left over from the case before.
        StageView s;
        place_video(s.b, 0.3, 0.3, 0.5);
        s.b.select_clip("v");
        const ui::Point press = window_at(288, 162);
        stage_pointer_down(s.b, press, 1, false);
        ASSERT_TRUE(s.b.stage->stage_drag);
        stage_pointer_move(s.b, press + ui::Point{c.dx, c.dy});
        EXPECT_DOUBLE_EQ(video(s.b).transform.x, c.x);
        EXPECT_DOUBLE_EQ(video(s.b).transform.y, c.y);
        EXPECT_EQ(s.b.stage->centre_guide_x, c.guide_x);
        EXPECT_EQ(s.b.stage->centre_guide_y, c.guide_y);
        EXPECT_EQ(s.b.stage->stage_drag->moved, c.moved);
        // This call stands for the release of the pointer. It ends the drag, clears the guides and
        // records one undo step if the drag moved something. A press that stayed under the
        // threshold leaves no step.
        finish_zoom_box(s.b);
        EXPECT_EQ(s.b.undo_stack.size(), c.moved ? 1u : 0u);
        EXPECT_FALSE(s.b.stage->centre_guide_x);
    }
}

// The new scale is the starting scale times the pointer's distance from the centre over the
// press's distance, and is then held between 0.05 and 10.
TEST(StagePointer, CornerScalesAreKeptInTheirRanges) {
    StageView s;
    place_video(s.b, 0.3, 0.3, 0.5);
    const ui::Point centre = window_at(288, 162);
    struct Case {
        float press, pointer;  // distances from the centre, px
        double scale;
    };
    // From 0.5, 200 / 100 gives 1.0. A pointer at 5000 would give 25 and is held at 10, and one at
    // 1 would give 0.005 and is held at 0.05. In the last case 0.5 px counts as 1, so 0.5 × 4 / 1
    // = 2.0.
    const Case cases[] = {{100, 200, 1.0},
                          {100, 50, 0.25},
                          {100, 5000, 10.0},
                          {100, 1, 0.05},
                          // Under 1 px from the centre the press counts as 1 px away.
                          {0.5f, 4, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // Starting the drag directly skips the hit test and the selection, so the press can stand
        // at a distance where no corner handle is, such as half a pixel from the centre.
        begin_stage_drag(s.b, "v", StageDragKind::CornerScale, centre + ui::Point{c.press, 0});
        stage_pointer_move(s.b, centre + ui::Point{c.pointer, 0});
        EXPECT_NEAR(video(s.b).transform.scale, c.scale, 1e-3);
        // Cancelling puts the scale back to 0.5. Without it each case would multiply the result of
        // the one before.
        ASSERT_TRUE(cancel_stage_drag(s.b));
    }

    // A text's corner changes its size only.
    s.b.project.clips.emplace("t", core::Clip(text_clip("t", s.b.project, "Hi")));
    set_text_size(s.b.project.clips.at("t"), 0.1f);
    const ui::Point middle = window_at(480, 270);
    // From a size of 0.1 with the press 100 px out, 200 px doubles it to 0.2, 1000 px would give
    // 1.0 and is held at 0.25, and 1 px would give 0.001 and is held at 0.015.
    const std::pair<float, float> sizes[] = {{200, 0.2f}, {1000, 0.25f}, {1, 0.015f}};
    for (auto [pointer, size] : sizes) {
        begin_stage_drag(s.b, "t", StageDragKind::CornerScale, middle + ui::Point{100, 0});
        stage_pointer_move(s.b, middle + ui::Point{pointer, 0});
        const core::Clip& t = s.b.project.clips.at("t");
        EXPECT_NEAR(effective_text_style(t)->size, size, 1e-6);
        EXPECT_DOUBLE_EQ(t.as<core::TextClip>()->transform.scale, 1.0);
        ASSERT_TRUE(cancel_stage_drag(s.b));
    }
}

TEST(StagePointer, TurnsSnapToQuarterTurnsAndWholeDegrees) {
    struct Case {
        double start, turn, result;
    };
    // A result 4° or less from a quarter turn goes onto it, so -94 becomes -90, while 85 and -175
    // are 5° away and stay. Other angles are rounded to whole degrees. The wrap comes before the
    // snap: -181 wraps to 179 and then snaps to 180, while 180 itself wraps to -180.
    const Case cases[] = {{0, 88, 90},    {0, 85, 85},   {0, -175, -175}, {170, 20, -170},
                          {0, 3.9, 0},    {0, 12.4, 12}, {45, 48, 90},    {-80, -14, -90},
                          {0, 180, -180}, {0, -181, 180}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(turned_rotation(c.start, c.turn), c.result) << c.start << " " << c.turn;
    // Past a half turn the angle comes in from the other side.
    const std::pair<double, double> wraps[] = {{-181, 179}, {181, -179}, {540, -180}, {-90, -90}};
    // The wrapped range takes in -180 but not +180, which is why 540, one and a half turns, comes
    // out as -180.
    for (auto [in, out] : wraps) EXPECT_DOUBLE_EQ(half_turn_degrees(in), out) << in;

    // Through the handle: the press straight above the centre, the pointer turned 88°.
    StageView s;
    place_video(s.b, 0.5, 0.5, 0.5);
    const ui::Point c = window_at(480, 270);
    begin_stage_drag(s.b, "v", StageDragKind::Rotate, c + ui::Point{0, -100});
    const double a = 88.0 * M_PI / 180.0;
    // Screen y grows downwards, so straight up is minus the cosine and a clockwise turn is
    // positive. The pointer stays 100 px from the centre, and the 88° turn is close enough to snap
    // to 90.
    stage_pointer_move(s.b, c + ui::Point{float(100 * std::sin(a)), float(-100 * std::cos(a))});
    EXPECT_DOUBLE_EQ(video(s.b).transform.rotation, 90.0);
    EXPECT_DOUBLE_EQ(video(s.b).transform.scale, 0.5);
}

// The angle is read from the centre to the pointer and doesn't depend on any earlier rotation, so
// only the pointer's place counts: straight up is 0, right is 90, straight down is -180 and left
// is -90.
TEST(StagePointer, GraphicsTurnFromStraightUp) {
    const ui::Point c{100, 100};
    struct Case {
        ui::Point p;
        bool shift;
        double degrees;
    };
    // The odd coordinates are points on a circle of radius 100 around the centre. For 20° the
    // point is 100 × sin 20° = 34.2 to the right and 100 × cos 20° = 93.97 up, which puts y at
    // 6.03.
    const Case cases[] = {
        {{100, 0}, false, 0},
        {{200, 100}, false, 90},
        {{100, 200}, false, -180},
        {{0, 100}, false, -90},
        // 20° right of up: a plain turn stays, Shift takes the 15° step.
        {{100 + 34.2f, 6.03f}, false, 20},
        {{100 + 34.2f, 6.03f}, true, 15},
        // 3° right of up is within reach of 0.
        {{105.23f, 0.137f}, false, 0},
    };
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(graphic_rotation(c, k.p, k.shift), k.degrees)
            << k.p.x << ", " << k.p.y << (k.shift ? " shift" : "");
}

TEST(StagePointer, GraphicCornersKeepTheOppositeCornerAndTheAspect) {
    StageView s;
    core::Graphic g;
    // Width and height are fractions of the frame's own width and height, so equal values of 0.2
    // mean 192 px by 108 px and not a square.
    g.w = 0.2f;
    g.h = 0.2f;
    s.b.project.clips.emplace("g", core::Clip(text_clip("g", s.b.project, "", graphic_style(g))));
    // 192 × 108 around the middle: the top-left corner stays at (384, 216).
    begin_stage_drag(s.b, "g", StageDragKind::GraphicCorner, window_at(576, 324), 0, 3);
    // From the held corner at (384, 216) to the pointer is 384 × 216 px, twice the old box, so
    // both fractions become 0.4. The centre has to move halfway with the corner, to (576, 324),
    // which is 0.6 of the frame on each axis.
    stage_pointer_move(s.b, window_at(768, 432));
    const core::Clip& clip = s.b.project.clips.at("g");
    auto style = effective_text_style(clip);
    EXPECT_NEAR(style->graphic->w, 0.4f, 1e-5);
    EXPECT_NEAR(style->graphic->h, 0.4f, 1e-5);
    EXPECT_NEAR(clip.as<core::TextClip>()->transform.x, 0.6, 1e-5);
    EXPECT_NEAR(clip.as<core::TextClip>()->transform.y, 0.6, 1e-5);

    // Onto the held corner: the short side stays 14 px.
    stage_pointer_move(s.b, window_at(384, 216));
    style = effective_text_style(s.b.project.clips.at("g"));
    EXPECT_NEAR(style->graphic->h * 540, 14.0, 1e-3);
    // Equal fractions mean that the 16:9 shape in pixels is kept: at 14 px high the box is still
    // about 24.9 px wide.
    EXPECT_NEAR(style->graphic->w / style->graphic->h, 1.0, 1e-5);

    // A turned graphic keeps its held corner where it was on screen.
    ItemGeometry turned;
    turned.graphic = true;
    turned.cx = 200, turned.cy = 200, turned.w = 100, turned.h = 50, turned.rotation = 30;
    const double th = 30 * M_PI / 180;
    // Turns an offset measured along the item's own axes into a point on screen, around whichever
    // centre the given geometry has. The same function then finds a corner before and after the
    // resize, although the centre moves.
    auto at = [&](float a, float b, const ItemGeometry& i) {
        return ui::Point{float(i.cx + a * std::cos(th) - b * std::sin(th)),
                         float(i.cy + a * std::sin(th) + b * std::cos(th))};
    };
    const ui::Point held = at(-50, -25, turned);
    // In the item's own axes the pointer is 150 × 75 px from the held corner at (-50, -25),
    // against a box of 100 × 50, so both factors are 1.5. Working in screen axes would give a
    // wrong size at 30°.
    const GraphicResize r = resize_graphic_corner(turned, 3, at(100, 50, turned));
    ItemGeometry after = turned;
    // The result holds factors for the old size and a new centre, so the width and height are
    // multiplied while the centre is replaced. Both are needed to find the held corner again.
    after.cx = r.centre.x, after.cy = r.centre.y, after.w *= r.kw, after.h *= r.kh;
    EXPECT_NEAR(r.kw, 1.5, 1e-4);
    EXPECT_NEAR(at(-after.w / 2, -after.h / 2, after).x, held.x, 1e-3);
    EXPECT_NEAR(at(-after.w / 2, -after.h / 2, after).y, held.y, 1e-3);
}

// A side handle uses just the pointer's coordinate along its own axis and keeps the edge opposite
// where it is, so the centre moves by half of the change in size.
TEST(StagePointer, GraphicSidesMoveOneEdge) {
    ItemGeometry g;
    g.graphic = true;
    g.cx = 200, g.cy = 100, g.w = 100, g.h = 40;
    // The left edge stays at 150 and the right one goes to 350, so the width grows from 100 to 200
    // and the centre goes to 250. The pointer's y of 130 has no effect on the height or on the
    // centre's y.
    GraphicResize r = resize_graphic_side(g, true, {350, 130});
    EXPECT_NEAR(r.kw, 2.0, 1e-5);
    EXPECT_EQ(r.kh, 1.0f);
    EXPECT_NEAR(r.centre.x, 250, 1e-3);
    EXPECT_NEAR(r.centre.y, 100, 1e-3);
    // The pointer is above the top edge at y = 80, so the height would turn negative. It is held
    // at 14 px instead, measured down from the edge that stays, which puts the centre at 87.
    r = resize_graphic_side(g, false, {0, 0});
    EXPECT_NEAR(r.kh * g.h, 14.0, 1e-4);
    EXPECT_NEAR(r.centre.y, 80 + 7, 1e-3);
}

TEST(StagePointer, LineEndsAndBends) {
    // line_end_target reports through these two flags which middle line the end has snapped to.
    bool gx = false, gy = false;
    // Shift: onto the nearest 45°, the length kept.
    auto q = line_end_target({100, 100}, {200, 110}, true, 960, 540, gx, gy);
    ASSERT_TRUE(q);
    // The pointer is about 6° off level, so the end goes onto the horizontal. Its distance from
    // the fixed end, about 100.5 px, is kept and not just the horizontal part of 100.
    EXPECT_NEAR(q->x, 100 + std::hypot(100.0, 10.0), 1e-3);
    EXPECT_NEAR(q->y, 100, 1e-3);
    q = line_end_target({100, 100}, {200, 190}, true, 960, 540, gx, gy);
    EXPECT_NEAR(q->x - 100, q->y - 100, 1e-3);
    EXPECT_FALSE(gx || gy);
    // Without Shift, the frame's middle lines within 6 px.
    q = line_end_target({100, 100}, {485, 300}, false, 960, 540, gx, gy);
    // 485 is 5 px from the middle line at 480 and goes onto it. 300 is 30 px from the one at 270
    // and stays, so only the first flag is set.
    EXPECT_EQ(q->x, 480.0f);
    EXPECT_EQ(q->y, 300.0f);
    EXPECT_TRUE(gx);
    EXPECT_FALSE(gy);
    // Never shorter than 6 px.
    EXPECT_FALSE(line_end_target({100, 100}, {104, 104}, false, 960, 540, gx, gy));

    // The bend is twice the pointer's offset from the line over the line's length: 20 px off a 100
    // px line gives 0.4. An offset of 4 px would give 0.08 and is taken as straight, so a line can
    // be flattened by hand. The sign tells the side.
    EXPECT_EQ(line_bend_for({0, 0}, {100, 0}, {50, 4}), 0.0f);
    EXPECT_NEAR(line_bend_for({0, 0}, {100, 0}, {50, 20}), 0.4f, 1e-6);
    EXPECT_NEAR(line_bend_for({0, 0}, {100, 0}, {50, -20}), -0.4f, 1e-6);

    // A dragged bend puts the curve's middle under the pointer.
    StageView s;
    core::Graphic line;
    line.kind = core::GKind::Line;
    // A level line of 0.2 × 960 = 192 px. With no height of its own, any change in y at the
    // curve's middle comes from the bend.
    line.dx = 0.2f;
    line.dy = 0;
    s.b.project.clips.emplace("l",
                              core::Clip(text_clip("l", s.b.project, "", graphic_style(line))));
    begin_stage_drag(s.b, "l", StageDragKind::LineBend, window_at(576, 270));
    stage_pointer_move(s.b, window_at(576, 300));
    const core::Clip& clip = s.b.project.clips.at("l");
    const auto g =
        canvas_item_geometry(*effective_text_style(clip)->graphic, 0, 0.5f, 0.5f, 960, 540);
    // These are the weights of a quadratic curve at its halfway point. With both ends at y = 270
    // the control point has to be at 330 to bring the middle to 300, which is why the bend needs
    // twice the pointer's offset.
    EXPECT_NEAR(0.25f * g.line_start.y + 0.5f * g.bend.y + 0.25f * g.line_end.y, 300, 1e-3);
    // Bending changes the graphic's shape and leaves the clip where it was placed.
    EXPECT_DOUBLE_EQ(clip.as<core::TextClip>()->transform.x, 0.5);
}

TEST(StagePointer, WhatAPointHits) {
    ItemGeometry box;
    box.cx = 100, box.cy = 100, box.w = 100, box.h = 60;
    ItemGeometry text = box;
    // Text can be hit up to 10 px outside its box, while the plain box ends exactly at its edge,
    // which counts as inside.
    text.text = true;
    ItemGeometry hollow = box;
    hollow.graphic = true;
    // An unfilled graphic is hit along its outline, so a press through its middle can reach what
    // is behind it.
    hollow.unfilled = true;
    ItemGeometry turned = box;
    turned.graphic = true;
    turned.rotation = 90;
    // A hollow frame too narrow for a 14 px band is hit everywhere inside.
    ItemGeometry narrow = hollow;
    narrow.w = 20;
    narrow.rotation = 30;
    ItemGeometry line;
    line.kind = ItemGeometry::Line;
    line.graphic = true;
    line.line_start = {0, 0};
    line.line_end = {200, 0};
    line.bend = {100, 0};
    struct Case {
        const char* name;
        // A reference to one of the geometries above, so these must outlive the table and keep
        // their values until the loop has run.
        const ItemGeometry& g;
        ui::Point p;
        bool hit;
    };
    // The boxes reach from 50 to 150 across and from 70 to 130 down. A hollow one is hit at x =
    // 137, 13 px in from the edge, but not at its centre. Turned by 90° the box is 60 wide and 100
    // tall, so (100, 150) lies on its edge and (140, 100) is 10 px past its side. A line is hit up
    // to 10 px from its stroke.
    const Case cases[] = {
        {"box edge", box, {150, 130}, true},
        {"past the box", box, {151, 100}, false},
        {"text margin", text, {160, 100}, true},
        {"past the margin", text, {161, 100}, false},
        {"graphic margin", hollow, {154, 100}, true},
        {"hollow middle", hollow, {100, 100}, false},
        {"hollow band", hollow, {137, 100}, true},
        {"turned tall", turned, {100, 150}, true},
        {"turned narrow", turned, {140, 100}, false},
        {"near the line", line, {100, 10}, true},
        {"off the line", line, {100, 11}, false},
        {"narrow frame middle", narrow, {100, 100}, true},
        {"narrow frame inside", narrow, {103, 95}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(stage_item_hit_test(c.g, c.p), c.hit) << c.name;
}

TEST(StagePointer, APressTakesTheMaskThenHandlesThenTheTopmostUnlockedItem) {
    StageView s;
    core::Mask mask;  // centred, half the clip's box: 480 × 270, its corner at (720, 405)
    (void)s.b.project.clips.at("v").set_extra("mask", core::json::to_value(mask));
    s.b.select_clip("v");
    // Advanced mode puts the mask within reach of the pointer here. With it off, the same press on
    // the middle further down moves the clip.
    s.b.advanced_mode = true;
    struct Case {
        ui::Point p;
        StageDragKind kind;
    };
    // The reach of the mask's corner is 10 px along each axis, so (730, 415) still takes it
    // although it is 14 px away in a straight line. At (731, 405) the press is past that reach and
    // outside the mask, and falls through to the clip. (953, 533) is 7 px in from the clip's own
    // corner on both axes.
    const Case cases[] = {
        {{480, 270}, StageDragKind::MaskMove}, {{730, 415}, StageDragKind::MaskCorner},
        {{731, 405}, StageDragKind::Move},     {{953, 533}, StageDragKind::CornerScale},
        {{480, 22}, StageDragKind::Rotate},
    };
    for (const Case& c : cases) {
        stage_pointer_down(s.b, window_at(c.p.x, c.p.y), 1, false);
        ASSERT_TRUE(s.b.stage->stage_drag) << c.p.x;
        EXPECT_EQ(s.b.stage->stage_drag->kind, c.kind) << c.p.x << ", " << c.p.y;
        // Each press is released before the next, so no case begins with the drag of the one
        // before still held.
        finish_zoom_box(s.b);
    }
    // With the mask tool closed in Simple mode the press moves the clip.
    s.b.advanced_mode = false;
    stage_pointer_down(s.b, window_at(480, 270), 1, false);
    EXPECT_EQ(s.b.stage->stage_drag->kind, StageDragKind::Move);
    finish_zoom_box(s.b);

    // A title over the clip is hit first; locked, the press reaches the clip under it.
    s.b.project.clips.emplace("t", core::Clip(text_clip("t", s.b.project, "Hello")));
    // With nothing selected, no mask or handle of a selected clip can take the press, and the
    // result depends on the stacking of the items alone.
    s.b.clear_selection();
    stage_pointer_down(s.b, window_at(480, 270), 1, false);
    EXPECT_EQ(s.b.selected_clip, "t");
    finish_zoom_box(s.b);
    for (auto& t : s.b.project.tracks)
        if (t.kind == core::TrackKind::Text) t.locked = true;
    s.b.clear_selection();
    stage_pointer_down(s.b, window_at(480, 270), 1, false);
    EXPECT_EQ(s.b.selected_clip, "v");
    ASSERT_TRUE(s.b.stage->stage_drag);
    EXPECT_EQ(s.b.stage->stage_drag->clip_id, "v");
    // Passing over a locked item is silent: the press puts up no message, whether it finds another
    // clip below or nothing at all.
    EXPECT_FALSE(s.b.pending_status);
    finish_zoom_box(s.b);

    // Everything under the pointer locked: the press passes over it and clears the selection.
    for (auto& t : s.b.project.tracks) t.locked = true;
    stage_pointer_down(s.b, window_at(480, 270), 1, false);
    EXPECT_FALSE(s.b.selected_clip);
    EXPECT_FALSE(s.b.stage->stage_drag);
    EXPECT_FALSE(s.b.pending_status);
}

TEST(StagePointer, ADoubleClickOnAnInfographicOpensItsEditorWithTheKeysInItsFirstField) {
    struct Case {
        const char* what;
        bool blank;
        std::uint8_t drawer, drawer_after;
        bool focus;
    };
    // The open drawer is compared as a plain byte, so the enum values are cast once here.
    const auto text = static_cast<std::uint8_t>(OpenTool::Text);
    const auto graphics = static_cast<std::uint8_t>(OpenTool::Infographic);
    const auto media = static_cast<std::uint8_t>(OpenTool::Media);
    for (const Case& c : {Case{"from the media drawer", false, media, text, true},
                          Case{"the infographic drawer stays", false, graphics, graphics, true},
                          Case{"all its words blank", true, media, media, false}}) {
        SCOPED_TRACE(c.what);
        StageView s;
        core::Diagram d = core::diagram_default_texts(core::DiagramKind::Flow);
        // Words made of spaces count as blank like empty ones. With no words left the double click
        // finds no field to focus, so it leaves the drawer as it was and asks for no focus.
        if (c.blank) {
            for (auto& t : d.texts) t = " ";
            for (auto& l : d.labels) l.clear();
        }
        core::Clip clip(text_clip("d", s.b.project, ""));
        // The diagram is stored in the style of a text clip whose own text is empty, which makes
        // it an ordinary text clip to the rest of the stage.
        clip.as<core::TextClip>()->style = core::diagram_style_entry(d);
        s.b.project.clips.emplace("d", std::move(clip));
        s.b.open_tool = c.drawer;
        // The diagram is drawn as its parts: a press on one of its boxes.
        const std::vector<LayerBox> boxes = preview_layer_boxes(s.b);
        // Line parts are skipped because a line is hit along its stroke. The centre of any other
        // part is a point inside it, whatever the layout of the diagram.
        const auto part = std::find_if(boxes.rbegin(), boxes.rend(), [](const LayerBox& b) {
            return b.id == "d" && b.geometry.kind != ItemGeometry::Line;
        });
        ASSERT_NE(part, boxes.rend());
        const ui::Point at = window_at(part->geometry.cx, part->geometry.cy);
        stage_pointer_down(s.b, at, 1, false);
        ASSERT_EQ(s.b.selected_clip, "d");
        finish_zoom_box(s.b);
        // A double click arrives as two presses, the second with a click count of 2. The first has
        // already selected the clip, and the second opens the drawer and arms no drag.
        stage_pointer_down(s.b, at, 2, false);
        EXPECT_EQ(s.b.selected_clip, "d");
        EXPECT_EQ(s.b.open_tool, c.drawer_after);
        EXPECT_EQ(s.b.graphic->infographic_focus_wanted, c.focus);
        EXPECT_FALSE(s.b.text->text_edit_focus_wanted) << "an infographic has no on-stage field";
        EXPECT_FALSE(s.b.stage->stage_drag);
    }
}

TEST(StagePointer, ADoubleClickEditsTextButArmsAMoveOnMedia) {
    StageView s;
    place_video(s.b, 0.25, 0.5, 0.4);
    s.b.project.clips.emplace("t", core::Clip(text_clip("t", s.b.project, "Hello")));
    s.b.project.clips.at("t").as<core::TextClip>()->transform.x = 0.75;
    struct Case {
        ui::Point p;
        int clicks;
        const char* selected;
        bool edits;
    };
    // The clip is 0.4 × 960 = 384 px wide around x = 240 and ends at 432, well short of the title
    // around 720, so each press can only hit one of them.
    const Case cases[] = {
        {{240, 270}, 2, "v", false},
        {{720, 270}, 1, "t", false},
        // The second press of a double click lands on the clip the first one selected.
        {{720, 270}, 2, "t", true},
    };
    for (const Case& c : cases) {
        // The request for focus stays set until something takes it, so it is cleared here to show
        // what each press does by itself.
        s.b.text->text_edit_focus_wanted = false;
        stage_pointer_down(s.b, window_at(c.p.x, c.p.y), c.clicks, false);
        EXPECT_EQ(s.b.selected_clip, c.selected) << c.p.x << " " << c.clicks;
        EXPECT_EQ(s.b.text->text_edit_focus_wanted, c.edits) << c.p.x << " " << c.clicks;
        // Editing and dragging exclude each other: a press that opens the text for typing must not
        // also arm a move, or the next small motion would shift the title.
        EXPECT_EQ(s.b.stage->stage_drag.has_value(), !c.edits) << c.p.x << " " << c.clicks;
        finish_zoom_box(s.b);
    }
    // All of these presses were released without moving, so selecting and opening text adds
    // nothing to undo.
    EXPECT_TRUE(s.b.undo_stack.empty());
}

TEST(StagePointer, APressOnAClipOfTheSelectionMovesTheWholeSelection) {
    StageView s;
    place_video(s.b, 0.25, 0.5, 0.4);
    s.b.project.clips.emplace("t", core::Clip(text_clip("t", s.b.project, "Hi")));
    s.b.project.clips.at("t").as<core::TextClip>()->transform.x = 0.8;
    s.b.select_clip("t");
    // The first clip of a selection is in selected_clip and the others are in selected_clips, so
    // this selection has two clips although the set holds one.
    s.b.selected_clips = {"v"};
    stage_pointer_down(s.b, window_at(240, 270), 1, false);
    // 96 px is a tenth of the frame's width and 54 px a tenth of its height, so both clips gain
    // 0.1 on each axis. The press on "v" must not reduce the selection to that clip, or the title
    // would stay behind.
    stage_pointer_move(s.b, window_at(240 + 96, 270 + 54));
    finish_zoom_box(s.b);
    EXPECT_NEAR(video(s.b).transform.x, 0.35, 1e-9);
    EXPECT_NEAR(s.b.project.clips.at("t").as<core::TextClip>()->transform.x, 0.9, 1e-9);
    EXPECT_NEAR(s.b.project.clips.at("t").as<core::TextClip>()->transform.y, 0.6, 1e-9);
    EXPECT_EQ(s.b.selected_clips.size(), 1u);
    // The release records the move of both clips together, so one undo takes back both.
    EXPECT_EQ(s.b.undo_stack.size(), 1u);
}

TEST(StagePointer, MasksMoveWithinTheClipAndResizeAboutTheirCentre) {
    StageView s;
    s.b.advanced_mode = true;
    s.b.select_clip("v");
    (void)s.b.project.clips.at("v").set_extra("mask", core::json::to_value(core::Mask{}));
    core::Clip& clip = s.b.project.clips.at("v");
    // At the playhead (1 s) the path stands at the mask's own centre.
    clip.replace_keyframes("maskX", {{0, 0.5}, {1, 0.5}, {5, 0.8}});
    clip.replace_keyframes("maskY", {{0, 0.5}});
    // The mask is stored with the clip as JSON, so it is read again for each check instead of
    // being kept from before the move.
    auto mask_now = [&] { return *read_clip_mask(s.b.project.clips.at("v")); };

    stage_pointer_down(s.b, window_at(480, 270), 1, false);
    ASSERT_EQ(s.b.stage->stage_drag->kind, StageDragKind::MaskMove);
    stage_pointer_move(s.b, window_at(480 + 96, 270 - 27));
    // The mask's centre is measured in the clip's own box, which fills the frame here: 96 / 960 is
    // +0.1 across and -27 / 540 is -0.05 down.
    EXPECT_NEAR(mask_now().x, 0.6, 1e-6);
    EXPECT_NEAR(mask_now().y, 0.45, 1e-6);
    const auto xs = s.b.project.clips.at("v").keyframes_of("maskX");
    ASSERT_EQ(xs.size(), 3u);
    // The whole path is shifted by the same 0.1, the key at 5 s included, so the motion keeps its
    // shape. Changing only the stored centre would not move a keyed mask, and changing one key
    // would bend the path.
    EXPECT_NEAR(xs[0].value, 0.6, 1e-6);
    EXPECT_NEAR(xs[1].value, 0.6, 1e-6);
    EXPECT_NEAR(xs[2].value, 0.9, 1e-6);
    EXPECT_NEAR(s.b.project.clips.at("v").keyframes_of("maskY")[0].value, 0.45, 1e-6);
    // Past the clip's edge the centre stops on it.
    stage_pointer_move(s.b, window_at(480 + 2000, 270 + 2000));
    EXPECT_EQ(mask_now().x, 1.0f);
    EXPECT_EQ(mask_now().y, 1.0f);
    finish_zoom_box(s.b);
    EXPECT_EQ(s.b.undo_stack.size(), 1u);
    // Brings the mask back to the middle, so that its corner is at (720, 405) again for the
    // presses below.
    s.b.undo();

    const ui::Point corner = window_at(720, 405);
    // The width is twice the pointer's distance from the centre over the clip's width. 840 is 360
    // px out, so 720 / 960 = 0.75. On the centre it would be 0 and is held at 0.02, and 2000 px
    // out would give 4.17 and is held at 2.
    const std::pair<ui::Point, float> sizes[] = {{window_at(480, 270), 0.02f},
                                                 {window_at(480 + 2000, 270), 2.0f},
                                                 {window_at(840, 405), 0.75f}};
    for (auto [p, w] : sizes) {
        stage_pointer_down(s.b, corner, 1, false);
        ASSERT_EQ(s.b.stage->stage_drag->kind, StageDragKind::MaskCorner);
        stage_pointer_move(s.b, p);
        EXPECT_NEAR(mask_now().w, w, 1e-5) << p.x;
        EXPECT_NEAR(mask_now().x, 0.5, 1e-6);
        ASSERT_TRUE(cancel_stage_drag(s.b));
    }
}

TEST(StagePointer, AHeldDragIsItsOwnStepBeforeAnyOtherChange) {
    StageView s;
    place_video(s.b, 0.3, 0.3, 0.5);
    s.b.select_clip("v");
    const ui::Point press = window_at(288, 162);

    // The release was lost: the next press keeps the first drag as a step of its own.
    stage_pointer_down(s.b, press, 1, false);
    stage_pointer_move(s.b, press + ui::Point{48, 0});
    // The second press finds the first drag still open, records it as a finished step and then
    // starts anew from where the clip now is. The 48 px already moved, 0.05 of the width, are
    // neither lost nor joined to the next drag.
    stage_pointer_down(s.b, press + ui::Point{48, 0}, 1, false);
    EXPECT_EQ(s.b.undo_stack.size(), 1u);
    ASSERT_TRUE(s.b.stage->stage_drag);
    EXPECT_NEAR(video(s.b).transform.x, 0.35, 1e-9);
    finish_zoom_box(s.b);

    // An edit while a drag is held: the drag first, then the edit, each undone alone.
    stage_pointer_down(s.b, press + ui::Point{48, 0}, 1, false);
    stage_pointer_move(s.b, press + ui::Point{96, 0});
    s.b.edit(
        [](core::Project& p) { p.clips.at("v").as<core::MediaClip>()->transform.opacity = 0.5; });
    EXPECT_FALSE(s.b.stage->stage_drag);
    // The steps are the first drag, the second drag and the opacity. edit() has to close the held
    // drag before it makes its own change, otherwise one undo would take back the opacity and the
    // move together.
    EXPECT_EQ(s.b.undo_stack.size(), 3u);
    s.b.undo();
    EXPECT_NEAR(video(s.b).transform.x, 0.4, 1e-9);
    EXPECT_EQ(video(s.b).transform.opacity, 1.0);

    // Undo while a drag is held takes the drag back first, then the step before it.
    stage_pointer_down(s.b, window_at(384, 162), 1, false);
    stage_pointer_move(s.b, window_at(384, 262));
    // One call does two things here: the 100 px downwards are dropped, which brings y back to 0.3,
    // and the finished drag before it is undone, which brings x from 0.4 back to 0.35.
    s.b.undo();
    EXPECT_FALSE(s.b.stage->stage_drag);
    EXPECT_NEAR(video(s.b).transform.x, 0.35, 1e-9);
    EXPECT_NEAR(video(s.b).transform.y, 0.3, 1e-9);
}

TEST(StagePointer, ADragMovesOnlyItsClipsAndIsUndoneInOneStep) {
    StageView s;
    place_video(s.b, 0.3, 0.3, 0.5);
    s.b.project.clips.emplace("t", core::Clip(text_clip("t", s.b.project, "Stays")));
    s.b.select_clip("v");
    // A copy and not a reference, because the clip's own transform is changed by the drag and has
    // to be compared with this one afterwards.
    const core::Transform start = video(s.b).transform;
    const ui::Point press = window_at(288, 162);
    stage_pointer_down(s.b, press, 1, false);
    stage_pointer_move(s.b, press + ui::Point{48, 0});
    // Work that lands while the drag is held (a probe, a job's result) is not wound back by
    // the next move.
    s.b.project.clips.at("t").as<core::TextClip>()->text = "Changed meanwhile";
    core::Asset probed;
    probed.id = "asset-2";
    s.b.project.assets.emplace(probed.id, probed);
    // Each move is counted from the press and not from the last step: 96 px gives 0.3 + 0.1 = 0.4,
    // where adding up 48 and 96 would give 0.45.
    stage_pointer_move(s.b, press + ui::Point{96, 0});
    stage_pointer_move(s.b, press + ui::Point{96, 54});
    EXPECT_EQ(s.b.project.clips.at("t").as<core::TextClip>()->text, "Changed meanwhile");
    EXPECT_TRUE(s.b.project.assets.contains("asset-2"));
    EXPECT_NEAR(video(s.b).transform.x, 0.4, 1e-9);
    EXPECT_NEAR(video(s.b).transform.y, 0.4, 1e-9);
    EXPECT_TRUE(s.b.undo_stack.empty()) << "no step before the release";
    finish_zoom_box(s.b);
    ASSERT_EQ(s.b.undo_stack.size(), 1u);
    s.b.undo();
    EXPECT_TRUE(video(s.b).transform == start);

    // Escape puts back the dragged clip and only it.
    stage_pointer_down(s.b, press, 1, false);
    stage_pointer_move(s.b, press + ui::Point{48, 0});
    s.b.project.clips.at("t").as<core::TextClip>()->text = "Kept";
    ASSERT_TRUE(cancel_stage_drag(s.b));
    EXPECT_TRUE(video(s.b).transform == start);
    EXPECT_EQ(s.b.project.clips.at("t").as<core::TextClip>()->text, "Kept");
}

// ---- The composed picture.

std::shared_ptr<const ui::Picture> solid(int w, int h, std::array<std::uint8_t, 4> bgra,
                                         ui::Picture::Format format = ui::Picture::Format::Bgra) {
    auto p = std::make_shared<ui::Picture>();
    // Each call takes a new id, even for equal pixels. The tests of the composite's cache rely on
    // this to stand for a newly decoded frame.
    p->id = ui::next_picture_id();
    p->width = w;
    p->height = h;
    p->format = format;
    // The four bytes are stored in the order given. The format only says how they are to be read
    // and converts nothing here.
    for (int i = 0; i < w * h; ++i) p->bytes.insert(p->bytes.end(), bgra.begin(), bgra.end());
    return p;
}

std::array<int, 4> pixel(const ui::Picture& p, int x, int y) {
    // Rows follow each other without padding, four bytes to a pixel, and x and y must be inside
    // the picture. The values come back as int so that a failed check prints numbers and not
    // characters.
    const std::uint8_t* b = &p.bytes[(std::size_t(y) * p.width + x) * 4];
    return {b[0], b[1], b[2], b[3]};
}

StageBlendItem whole_frame(std::shared_ptr<const ui::Picture> pic, media::BlendMode mode,
                           float W = 100, float H = 178) {
    StageBlendItem i;
    // The centre keeps its default, the middle of the frame. The item covers the whole frame only
    // if W and H are the size that is later passed to the composing call.
    i.picture = std::move(pic);
    i.w = W;
    i.h = H;
    i.blend = mode;
    return i;
}

TEST(StageLayers, WorkingSizesRoundingsAndTheNamesOfCopies) {
    struct Size {
        float W, H, scale;
        std::uint32_t w, h;
    };
    // The longer side, in device pixels, is held between 540 and 960 and the other follows the
    // aspect. 533.33 is raised to 540, so 300 becomes 303.75 and rounds to 304. 562.5 × 1000 at
    // scale 2 is 1125 × 2000 and comes down to 540 × 960.
    for (const Size& c : {Size{300, 533.33f, 1, 304, 540}, Size{562.5f, 1000, 2, 540, 960},
                          Size{960, 540, 2, 960, 540}, Size{100, 100, 1, 540, 540}})
        EXPECT_EQ(blur_working_size(c.W, c.H, c.scale), std::pair(c.w, c.h))
            << c.W << " " << c.scale;
    struct Round {
        double v, k, want;
    };
    // The value is multiplied by k, rounded and divided again, so k = 20 means steps of 0.05: 0.33
    // × 20 = 6.6 goes to 7, which is 0.35. Halves go away from zero, as -2.5 shows.
    for (const Round& c : {Round{20.3 + 10.4, 1, 31}, Round{0.33, 20, 0.35},
                           Round{0.12345, 1000, 0.123}, Round{-2.5, 1, -3}})
        EXPECT_DOUBLE_EQ(round_to(c.v, c.k), c.want) << c.v;
    // One clip can be on the stage as several elements at once, on its way out and with a blurred
    // copy behind it. The suffixes keep the four names apart.
    EXPECT_EQ(stage_layer_element_id("c1", false, false), "c1");
    EXPECT_EQ(stage_layer_element_id("c1", false, true), "c1:bg");
    EXPECT_EQ(stage_layer_element_id("c1", true, false), "c1:out");
    EXPECT_EQ(stage_layer_element_id("c1", true, true), "c1:out:bg");
}

TEST(StageLayers, AMovingClipGetsBlurSamplesOnlyWhileStoppedAndWithTheShutterOpen) {
    StageView s;
    core::Clip& clip = s.b.project.clips.at("v");
    (void)clip.set_extra("motionBlur", true);
    // Two different keys around the playhead keep the clip in motion there, without which there
    // would be nothing to blur.
    clip.set_keyframe("x", 0.0, 0.2);
    clip.set_keyframe("x", 2.0, 0.8);
    video(s.b).transform.rotation = 20.3;
    core::Mask mask;
    mask.x = 0.12345f;
    (void)clip.set_extra("mask", core::json::to_value(mask));
    // The turned clip leaves room: its blurred fill comes first, and never blurs its motion.
    auto only = [&] {
        const auto layers = stage_layers_at_playhead(s.b);
        EXPECT_EQ(layers.size(), 2u);
        // A lambda that returns a value can't use ASSERT, so a wrong count is reported above and
        // an empty layer is handed back. This keeps layers[1] from being read when it isn't there.
        if (layers.size() != 2) return StageMediaLayer{};
        EXPECT_EQ(layers[0].element_id, "v:bg");
        EXPECT_TRUE(layers[0].is_copy());
        EXPECT_TRUE(layers[0].blur_samples.empty());
        return layers[1];
    };
    const StageMediaLayer still = only();
    EXPECT_EQ(still.element_id, "v");
    EXPECT_FALSE(still.selected_under_tool);
    EXPECT_FALSE(still.blur_samples.empty());
    EXPECT_EQ(still.rotation, 20);
    ASSERT_TRUE(still.mask);
    EXPECT_FLOAT_EQ(still.mask->x, 0.123f);

    s.b.playing = true;
    EXPECT_TRUE(only().blur_samples.empty());
    // Playback is switched off again first, so that the missing samples in the next check come
    // from the closed shutter alone.
    s.b.playing = false;
    (void)s.b.project.clips.at("v").set_extra("shutterAngle", 0.0);
    EXPECT_TRUE(only().blur_samples.empty());

    // Selected under an open clip tool.
    s.b.select_clip("v");
    EXPECT_FALSE(only().selected_under_tool);
    s.b.context_tool = ContextTool::Speed;
    EXPECT_TRUE(only().selected_under_tool);
}

TEST(StageLayers, AMovingClipGetsSamplesByHowFarItMovesInWorkingPixels) {
    // The 960 × 540 frame at scale 1 is measured at 960 × 540; the shutter's half turn is open
    // for 1/60 s, so x moving k / 16 of the frame each second moves k working px.
    struct Case {
        double px;
        std::size_t samples;
    };
    // A clip moving 5 px while the shutter is open gets 4 samples, 30 px gets 12 and 100 px gets
    // 16. At 0.4 px the motion is too small to show and gets none.
    for (const Case& c : {Case{30, 12}, Case{5, 4}, Case{100, 16}, Case{0.4, 0}}) {
        StageView s;
        core::Clip& clip = s.b.project.clips.at("v");
        (void)clip.set_extra("motionBlur", true);
        // The keys are 2 s apart and differ by twice the slope, so x changes by one slope each
        // second. In 1/60 s that is 960 × px / 16 / 60, which is exactly px.
        const double slope = c.px / 16.0;
        clip.set_keyframe("x", 0.0, 0.5 - slope);
        clip.set_keyframe("x", 2.0, 0.5 + slope);
        // A straight stretch moves at one pace throughout.
        for (core::Keyframe& k : clip.base().keyframes->at("x")) k.extra.put("linear", true);
        // Starts at a count that no case expects, so if the layer "v" were missing, the case that
        // wants 0 would fail instead of passing by accident.
        std::size_t samples = 99;
        for (const StageMediaLayer& l : stage_layers_at_playhead(s.b))
            if (l.element_id == "v") samples = l.blur_samples.size();
        EXPECT_EQ(samples, c.samples) << c.px << " px";
    }
}

TEST(StageLayers, TheTurnTheFlashAndMaskCentresAreStoredRounded) {
    media::RenderLayer layer;
    layer.duration = 10;
    layer.rotation = 20.3;
    layer.transition =
        media::TransitionSide{0.0, 1.0, core::TransitionKind::Spin, media::Direction::Right, true};
    // The moment the spin has turned the copy 10.4 degrees.
    double lo = 0, hi = 0.5;
    // Halves the interval sixty times, down to the precision of a double. It relies on the turn
    // growing through the first half of the transition, with the moment looked for always between
    // lo and hi.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (media::transition_state_at(*layer.transition, mid).turn < 10.4 ? lo : hi) = mid;
    }
    StageMediaLayer l;
    evaluate_stage_layer(l, layer, lo);
    // The clip's rotation and the spin's turn are added before rounding: 20.3 + 10.4 = 30.7 gives
    // 31. Rounded apart they would give 20 + 10 = 30.
    EXPECT_EQ(l.rotation, 31);
    layer.transition->kind = core::TransitionKind::Flash;
    evaluate_stage_layer(l, layer, 0.165);  // a flash of 0.33
    EXPECT_FLOAT_EQ(l.flash, 0.35f);
    core::Mask m;
    m.x = 0.12345f;
    m.y = 0.98765f;
    m.w = 0.33333f;
    // The lists after the mask are its keys for x, y and scale. Left empty, the mask stands still
    // at its own centre and size.
    layer.mask = media::MovingMask{m, {}, {}, {}};
    evaluate_stage_layer(l, layer, 0.5);
    ASSERT_TRUE(l.mask);
    EXPECT_FLOAT_EQ(l.mask->x, 0.123f);
    EXPECT_FLOAT_EQ(l.mask->y, 0.988f);
    // Only the centre is rounded to thousandths. The size passes through as it is.
    EXPECT_FLOAT_EQ(l.mask->w, 0.33333f);
    // A keyed size grows the mask on the stage as in the export.
    layer.mask->scale = {{0.0, 2.0, false}};
    evaluate_stage_layer(l, layer, 0.5);
    ASSERT_TRUE(l.mask);
    // The scale key of 2 doubles the width from 0.33333. The next check compares it with what the
    // render layer's own mask function gives, so the stage and the export can't drift apart.
    EXPECT_FLOAT_EQ(l.mask->w, 0.66666f);
    EXPECT_FLOAT_EQ(l.mask->w, media::clip_mask_at(layer, 0.5)->w);
}

TEST(StageLayers, AStraightWipeShowsOnlyWhatItHasUncoveredAndAShapedOneTheWholeFrame) {
    media::RenderLayer layer;
    layer.duration = 10;
    StageMediaLayer l;
    evaluate_stage_layer(l, layer, 0.5);
    // Without a transition the rectangle keeps its default, which is the whole frame.
    EXPECT_EQ(l.reveal, media::RevealRect{});
    layer.transition =
        media::TransitionSide{0.0, 1.0, core::TransitionKind::Wipe, media::Direction::Right, false};
    const media::TransitionState st = media::transition_state_at(*layer.transition, 0.5);
    evaluate_stage_layer(l, layer, 0.5);
    EXPECT_GT(l.reveal.x1, 0.0f);
    EXPECT_LT(l.reveal.x1, 1.0f);
    // A wipe to the right uncovers from the left edge, so only x1 follows the transition. The
    // expected edge is taken from the transition's own state, which keeps the test independent of
    // its easing. The two checks before this one make sure that the frame is really cut part of
    // the way.
    EXPECT_EQ(l.reveal, (media::RevealRect{0, 0, std::clamp(st.reveal, 0.0f, 1.0f), 1}));
    layer.transition->kind = core::TransitionKind::ClockWipe;
    evaluate_stage_layer(l, layer, 0.5);
    // What a clock wipe uncovers is not a rectangle, so the layer must not be cut down to one.
    EXPECT_EQ(l.reveal, media::RevealRect{});
}

TEST(StageLayers, AClipSlidingInIsBoxedWhereTheSlideHasBroughtIt) {
    StageView s;
    // The new clip runs from 10 s to 20 s on the same track as "v", so at 10.25 its one-second
    // slide is a quarter done.
    core::MediaClip next = media_clip("w", video(s.b).track_id, 10, 10);
    next.transition_in = core::Json::parse(R"({"kind": "slide", "duration": 1})");
    s.b.project.clips.emplace("w", core::Clip(next));
    auto box_of = [&](const char* id) {
        for (const LayerBox& box : preview_layer_boxes(s.b))
            if (box.id == id) return std::optional(box.geometry);
        return std::optional<ItemGeometry>{};
    };
    // A quarter of the way in, smoothstep has brought it 0.15625 of the frame's width.
    s.b.playhead = 10.25;
    std::optional<ItemGeometry> g = box_of("w");
    ASSERT_TRUE(g);
    // Smoothstep at 0.25 is 3 × 0.0625 - 2 × 0.015625 = 0.15625. The clip still has 0.84375 of the
    // width to go, so its centre is at 1290 px, beyond the frame's right edge. The box must follow
    // the slide, because it is what a press is tested against.
    EXPECT_NEAR(g->cx, (0.5 + 0.84375) * 960, 1e-3) << "a left slide comes in from the right";
    EXPECT_NEAR(g->cy, 270, 1e-3);
    EXPECT_NEAR(g->w, 960, 1e-3);
    s.b.playhead = 11.0;
    g = box_of("w");
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->cx, 480, 1e-3) << "in place once the slide is over";

    s.b.project.clips.at("w").as<core::MediaClip>()->transition_in =
        core::Json::parse(R"({"kind": "fade", "duration": 1})");
    s.b.playhead = 10.5;
    for (const StageMediaLayer& l : stage_layers_at_playhead(s.b)) {
        if (l.element_id == "w") {
            EXPECT_NEAR(l.transform.opacity, 0.0, 1e-6) << "fading up from black";
        }
    }
}

TEST(StageLayers, FurtherMasksShowNearTheirKeyframesOnly) {
    media::RenderLayer layer;
    layer.duration = 10;
    core::Mask m;
    m.w = 0.25f;
    media::MovingMask keyed{m, {{2.0, 0.31234}, {5.0, 0.31234}}, {{2.0, 0.4}}, {}};
    media::MovingMask fixed{m, {}, {}, {}};
    // Three masks go in but at most two are shown, because the one without keys is left out at all
    // times tested.
    layer.more_masks = {fixed, keyed, keyed};
    struct Case {
        double t;
        std::size_t masks;
    };
    // The masks show from 0.3 s before their first key to 0.3 s after their last. With keys at 2 s
    // and 5 s that is from 1.7 to 5.3, the long stretch between the keys included.
    for (const Case& c : {Case{1.69, 0}, Case{1.7, 2}, Case{3.5, 2}, Case{5.3, 2}, Case{5.31, 0}}) {
        StageMediaLayer l;
        evaluate_stage_layer(l, layer, c.t);
        ASSERT_EQ(l.more_masks.size(), c.masks) << c.t;
        for (const core::Mask& shown : l.more_masks) {
            EXPECT_FLOAT_EQ(shown.x, 0.312f);
            EXPECT_FLOAT_EQ(shown.y, 0.4f);
            EXPECT_FLOAT_EQ(shown.w, 0.25f);
        }
    }
}

TEST(StageLayers, AClipsMasksAndSteadyingReachTheStageFromThePlanRounded) {
    StageView s;  // the playhead 1 s into "v"
    core::Clip& clip = s.b.project.clips.at("v");
    core::Mask mask;
    mask.x = 0.12345f;
    mask.w = 0.4f;
    (void)clip.set_extra("mask", core::json::to_value(mask));
    // A mask that moves reads its scale keys too.
    clip.set_keyframe("maskX", 0.0, 0.12345);
    clip.set_keyframe("maskScale", 0.0, 1.5);
    (void)clip.set_extra("moreMasks",
                         core::Json::parse(R"([{"shape": "rect"}, {"shape": "ellipse"}])"));
    // The further masks are keyed by number, counted from 1: maskX1 belongs to the first of them
    // and maskX2 to the second. Both keys are within 0.1 s of the playhead, close enough for the
    // masks to show.
    clip.set_keyframe("maskX1", 1.0, 0.45678);
    clip.set_keyframe("maskX2", 0.9, 0.7654321);
    (void)clip.set_extra("steady", core::Json::parse(R"({"zoom": 1.05})"));
    clip.set_keyframe("steadyX", 0.0, 0.123456);
    clip.set_keyframe("steadyY", 0.0, -0.00004);
    std::optional<StageMediaLayer> v;
    for (StageMediaLayer& l : stage_layers_at_playhead(s.b))
        if (l.element_id == "v") v = std::move(l);
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->mask);
    EXPECT_FLOAT_EQ(v->mask->x, 0.123f);
    // The stored width of 0.4 is multiplied by the scale key: 0.4 × 1.5 = 0.6.
    EXPECT_FLOAT_EQ(v->mask->w, 0.6f) << "sized by its scale keys, as the export draws it";
    ASSERT_EQ(v->more_masks.size(), 2u);
    EXPECT_FLOAT_EQ(v->more_masks[0].x, 0.457f);
    EXPECT_FLOAT_EQ(v->more_masks[1].x, 0.765f);
    ASSERT_TRUE(v->steady);
    // Shifts are rounded to four places, so 0.123456 becomes 0.1235 and -0.00004 becomes 0. The
    // zoom isn't rounded.
    EXPECT_DOUBLE_EQ(v->steady->x, 0.1235);
    EXPECT_DOUBLE_EQ(v->steady->y, 0.0);
    EXPECT_DOUBLE_EQ(v->steady->zoom, 1.05);
}

TEST(StageLayers, SteadyingIsRoundedAndAHeldFrameKeepsItsSourceTime) {
    media::RenderLayer layer;
    layer.start = 4;
    layer.duration = 6;
    layer.source_in = 3.25;
    layer.speed = 2;
    // In order these are the keys for the sideways shift, the downward shift and the turn, and
    // then the fixed zoom. The turn is rounded to two places, the shifts to four.
    layer.steady =
        media::SteadyData{{{0.0, 0.123456}}, {{0.0, -0.00004}}, {{0.0, 1.23456}}, 1.0734};
    StageMediaLayer l;
    evaluate_stage_layer(l, layer, 5);
    ASSERT_TRUE(l.steady);
    EXPECT_DOUBLE_EQ(l.steady->x, 0.1235);
    EXPECT_DOUBLE_EQ(l.steady->y, 0.0);
    EXPECT_DOUBLE_EQ(l.steady->turn, 1.23);
    EXPECT_DOUBLE_EQ(l.steady->zoom, 1.0734);
    // The source time is source_in plus the time into the clip times the speed: 3.25 + (5 - 4) × 2
    // = 5.25.
    EXPECT_DOUBLE_EQ(l.source_time, 5.25);
    evaluate_stage_layer(l, layer, 20);  // clamped to the clip's end
    // The clip ends at 4 + 6 = 10 s, so a time of 20 is read as 10 and gives 3.25 + 6 × 2 = 15.25,
    // and not a time past the material in use.
    EXPECT_DOUBLE_EQ(l.source_time, 15.25);
    // A still keeps showing the frame at source_in whatever the time and speed. The steadying is
    // dropped with it, although the layer still has its data.
    layer.still = true;
    for (double t : {4.0, 5.0, 9.9}) {
        evaluate_stage_layer(l, layer, t);
        EXPECT_DOUBLE_EQ(l.source_time, 3.25) << t;
        EXPECT_FALSE(l.steady);
    }
}

TEST(StageText, ShadowAndOutlineDrawNineBlackCopiesUnderTheText) {
    TitleLayer l;
    l.text = "Hello";
    l.style = core::default_text_style();
    struct Case {
        bool shadow, outline;
        std::size_t kids;
    };
    // The text itself is one child, a shadow adds one copy and an outline adds eight, so both
    // together make ten.
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 2}, Case{false, true, 9},
                          Case{true, true, 10}}) {
        l.style.shadow = c.shadow;
        l.style.outline = c.outline;
        EXPECT_EQ(stage_text_element(l, 960, 540).kids().size(), c.kids) << c.shadow << c.outline;
    }
}

TEST(StageText, TheSpokenWordIsDrawnInTheHighlightColoursOnlyWhenItIsFound) {
    TitleLayer l;
    l.text = "one two\nthree";
    l.style = core::default_text_style();
    l.style.highlight = "#FFE600";
    struct Case {
        std::optional<std::uint32_t> word;
        std::size_t start, len;  // len 0: no run
    };
    // Start and length count characters in the whole text. The line break separates words like a
    // space, so "three" begins at 8. An index past the last word gives no run, just as no index
    // does.
    for (const Case& c :
         {Case{0, 0, 3}, Case{1, 4, 3}, Case{2, 8, 5}, Case{3, 0, 0}, Case{std::nullopt, 0, 0}}) {
        l.active_word = c.word;
        const auto run = spoken_word_run(l);
        if (c.len == 0) {
            EXPECT_FALSE(run) << c.word.value_or(99);
            continue;
        }
        ASSERT_TRUE(run) << *c.word;
        EXPECT_EQ(run->start, c.start) << *c.word;
        EXPECT_EQ(run->len, c.len) << *c.word;
        EXPECT_EQ(run->color, std::optional(ui::Color::rgb(0xFFE600)));
        EXPECT_FALSE(run->background);
    }
    // The box colour alone: the word keeps the text colour on a box.
    l.style.highlight.reset();
    l.style.highlight_box = "#FF3399";
    l.active_word = 1;
    ASSERT_TRUE(spoken_word_run(l));
    EXPECT_FALSE(spoken_word_run(l)->color);
    EXPECT_EQ(spoken_word_run(l)->background, std::optional(ui::Color::rgb(0xFF3399)));
    // No highlight in the style: a word index alone colours nothing.
    l.style.highlight_box.reset();
    EXPECT_FALSE(spoken_word_run(l));
}

TEST(StageText, EveryCopyIsSetInTheTitlesFontWithLinesAsTheHandleBoxMeasuresThem) {
    TitleLayer l;
    l.text = "Two\nlines";
    l.style = core::default_text_style();
    l.style.font = "bebas";
    l.style.shadow = true;
    l.style.outline = false;
    const BuiltinFont& bebas = builtin_font_table()[builtin_font_index("bebas")];
    const ui::Box b = stage_text_element(l, 960, 540);
    ASSERT_EQ(b.kids().size(), 2u);
    // The copies underneath have to match the text in font, weight and line height. If one
    // differed, its lines would break or sit elsewhere and the shadow would no longer lie behind
    // the letters.
    for (const ui::AnyElement& kid : b.kids()) {
        const ui::TextDelta& t = kid->style.text;
        EXPECT_EQ(t.family.value_or(""), std::string(bebas.family));
        EXPECT_EQ(t.weight.value_or(0), int(bebas.weight));
        // Baselines 1.15 engine sizes apart.
        EXPECT_TRUE(t.line_height == ui::line_px(1.15f * live_text_lines(l, 960, 540).px));
    }
}

// Pixels with ink (alpha above 40) left and right of the middle column of a w px wide picture.
std::pair<int, int> ink_beside_middle(const std::vector<std::uint8_t>& pixels, std::uint32_t w) {
    std::pair<int, int> ink{0, 0};
    // i counts pixels, so i * 4 + 3 is a pixel's alpha byte and i % w its column. The sums of both
    // halves are gathered in one pass.
    for (std::size_t i = 0; i * 4 + 3 < pixels.size(); ++i)
        if (pixels[i * 4 + 3] > 40) (i % w < w / 2 ? ink.first : ink.second)++;
    return ink;
}

TEST(StageText, ATypedTitleShowsOnlyTheLettersTypedSoFarUnlessItIsBeingEdited) {
    StageView s;
    core::TextStyle style = core::default_text_style();
    style.anim_in = core::Anim::Typewriter;  // 8 letters: 0.4 s
    style.size = 0.15f;
    // Two words of equal length, set around the middle, put four letters in each half of the
    // picture. The space between them isn't counted as a letter.
    s.b.project.clips.emplace(
        "t", core::Clip(text_clip("t", s.b.project, "MMMM MMMM", core::json::to_value(style))));
    auto halves = [&](double t) {
        s.b.playhead = t;
        const auto layers = stage_title_layers(s.b, t);
        EXPECT_EQ(layers.size(), 1u);
        return ink_beside_middle(rasterize_text_layers(*s.b.text_renderer, 480, 270, layers), 480);
    };
    const auto whole = halves(1.0);
    ASSERT_GT(whole.first, 100);
    ASSERT_GT(whole.second, 100);
    // At 0.2 s of the 0.4 s four letters have been typed, which is the whole first word and
    // nothing of the second, so the right half must be empty.
    const auto half = halves(0.2);
    EXPECT_GT(half.first, whole.first / 2);
    EXPECT_EQ(half.second, 0);
    EXPECT_EQ(halves(0.0), std::pair(0, 0));
    // The clip being typed into shows whole.
    s.b.selected_clip = "t";
    // While the clip is being edited, the same moment must show all letters, because someone
    // typing has to see the whole text wherever the playhead stands.
    s.b.text->text_edit = TextState::TextEdit{"t", {}, false};
    EXPECT_EQ(halves(0.2), whole);

    // The export draws the same letters at the same moment.
    s.b.project.clips.erase("v");
    auto settings =
        build_export_settings(s.b.project, "/tmp/out.mp4", 360, 0, ExportFormat::Mp4, 1, {});
    ASSERT_TRUE(settings.draw);
    auto exported = [&](double t) {
        // The canvas starts fully transparent, so the alpha counted afterwards comes from what
        // draw adds.
        std::vector<std::uint8_t> canvas(std::size_t(settings.width) * settings.height * 4, 0);
        settings.draw(canvas, settings.width, settings.height, t);
        return ink_beside_middle(canvas, settings.width);
    };
    const auto out_half = exported(0.2);
    EXPECT_GT(out_half.first, 0);
    EXPECT_EQ(out_half.second, 0);
    EXPECT_GT(exported(1.0).second, 0);
}

TEST(StageText, ACaptionPoppingItsWordsCountsTheWordsShownSoFar) {
    StageView s;
    core::CaptionClip c;
    c.id = "cap";
    c.track_id = test::track_of_kind(s.b.project, core::TrackKind::Text);
    c.start = 2.0;
    c.duration = 3.0;
    for (auto [text, at] :
         {std::pair{"one", 0.0}, std::pair{"two", 0.5}, std::pair{"three", 1.0}}) {
        core::CaptionWord w;
        w.text = text;
        // Word times count from the start of the clip and not from the start of the project.
        w.start = at;
        w.end = at + 0.4;
        c.words.push_back(std::move(w));
    }
    c.style = core::Json{{"animIn", "popwords"}};
    s.b.project.clips.emplace(c.id, core::Clip(c));
    const auto layers = stage_title_layers(s.b, 2.59);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].reveal_mode, RevealMode::CaptionWords);
    // 2.59 is 0.59 s into the caption: "one" is fully shown and "two", which began 0.09 s earlier,
    // is halfway through its pop. The whole part counts finished words and the fraction is how far
    // the next has come.
    EXPECT_NEAR(layers[0].reveal, 1.5f, 1e-4);
    // Without the pop the words show whole.
    s.b.project.clips.at("cap").as<core::CaptionClip>()->style = core::Json::object();
    EXPECT_EQ(stage_title_layers(s.b, 2.59)[0].reveal_mode, RevealMode::None);
}

TEST(StageText, TextTooWideForTheFrameShrinksToFitByItsWidestWord) {
    TitleLayer l;
    l.text = "Unbelievable";
    l.style = core::default_text_style();
    l.style.size = 0.5f;
    // With the frame wide enough the size comes from H alone, so the word's width is fixed.
    const float H = 200, W1 = 400;
    const float fit = text_fit_scale(l, W1, H);
    ASSERT_LT(fit, 1.0f);
    // The scale is 0.88 of the frame's width over the widest word's width, so dividing back gives
    // that width at full size without having to measure the font here.
    const float widest = 0.88f * W1 / fit;
    // A frame of widest / 1.76 leaves room for 0.88 / 1.76 = 0.5 of the word. With widest / 0.8
    // the ratio is 1.1, and the scale stops at 1 because text is only ever shrunk.
    EXPECT_NEAR(text_fit_scale(l, widest / 1.76f, H), 0.5f, 1e-4f);
    EXPECT_EQ(text_fit_scale(l, widest / 0.8f, H), 1.0f);
    // A line of short words wraps rather than shrinks.
    l.text = "a b c d e f g h i j k l m n o p";
    EXPECT_EQ(text_fit_scale(l, W1, H), 1.0f);
}

TEST(BlendPreview, SizesFollowTheShownFrameWithinLimits) {
    struct Case {
        float W, H;
        double scale;
        std::uint32_t w, h;
    };
    // The longer side times the scale is held between 540 and 960. 178 is raised to 540, which
    // makes 100 into 303, and 394 × 700 at 1.5 is 591 × 1050 and comes down to 540 × 960. 700 is
    // within the limits and stays.
    const Case cases[] = {{100, 178, 1, 303, 540},
                          {1920, 1080, 2, 960, 540},
                          {700, 394, 1, 700, 394},
                          {394, 700, 1.5, 540, 960},
                          {1, 1, 1, 540, 540}};
    for (const Case& c : cases) {
        const auto [w, h] = blend_preview_size(c.W, c.H, c.scale);
        EXPECT_EQ(w, c.w) << c.W << " × " << c.H;
        EXPECT_EQ(h, c.h) << c.W << " × " << c.H;
    }
}

TEST(BlendPreview, NormalItemsComeBackAsTheyWereAndTheCacheIsLeftAlone) {
    BlendPreviewCache cache;
    std::vector<std::shared_ptr<const ui::Picture>> retired;
    auto out =
        render_blend_preview({whole_frame(solid(4, 4, {1, 2, 3, 255}), media::BlendMode::Normal)},
                             100, 178, 1, cache, retired);
    ASSERT_EQ(out.size(), 1u);
    // The picture is still 4 px wide and not 303, so nothing was composed. Without a blending item
    // the stage can draw the pictures directly.
    EXPECT_EQ(out[0].picture->width, 4);
    EXPECT_FALSE(cache.picture);
    EXPECT_TRUE(render_blend_preview({}, 100, 178, 1, cache, retired).empty());
}

TEST(BlendPreview, LayersBlendOverBlackAndTheBottomBlendIsIgnored) {
    BlendPreviewCache cache;
    std::vector<std::shared_ptr<const ui::Picture>> retired;
    const auto grey = solid(8, 8, {128, 128, 128, 255});
    const auto half =
        solid(8, 8, {0, 64, 255, 255}, ui::Picture::Format::Rgba);  // R 0, G 64, B 255
    // Multiply at the bottom draws normally over black; multiply over it scales by the top.
    auto out = render_blend_preview({whole_frame(grey, media::BlendMode::Multiply),
                                     whole_frame(half, media::BlendMode::Multiply)},
                                    100, 178, 1, cache, retired);
    ASSERT_EQ(out.size(), 1u);
    const ui::Picture& p = *out[0].picture;
    EXPECT_EQ(p.width, 303);
    EXPECT_EQ(p.height, 540);
    // The composite replaces all the items with one that has the shown size of the frame, whatever
    // its own pixel size. Its blend is Normal because the blending is already in its pixels.
    EXPECT_EQ(out[0].w, 100.0f);
    EXPECT_EQ(out[0].blend, media::BlendMode::Normal);
    // BGRA: blue 128 × 255, green 128 × 64, red 128 × 0.
    EXPECT_EQ(pixel(p, 150, 270), (std::array<int, 4>{128, 32, 0, 255}));

    // A layer covering the left half only: black stays black under it elsewhere.
    StageBlendItem left = whole_frame(solid(2, 2, {200, 200, 200, 255}), media::BlendMode::Screen);
    left.cx = 0.25f;
    left.w = 50;
    BlendPreviewCache other;
    out = render_blend_preview({left, whole_frame(grey, media::BlendMode::Screen)}, 100, 178, 1,
                               other, retired);
    const ui::Picture& q = *out[0].picture;
    // At x = 300 the lower layer is absent, and screening the grey over black leaves 128.
    EXPECT_EQ(pixel(q, 300, 270)[0], 128);
    // Screen multiplies the inverses: 255 - 200 = 55 and 255 - 128 = 127. With the 127 added for
    // rounding, 7112 / 255 is 27 in whole numbers, which leaves 228.
    EXPECT_EQ(pixel(q, 10, 270)[0], 255 - (55 * 127 + 127) / 255);
}

TEST(BlendPreview, RepeatsAreAveragedAndBarsPaintedOverTheWhole) {
    BlendPreviewCache cache;
    std::vector<std::shared_ptr<const ui::Picture>> retired;
    StageBlendItem dot =
        whole_frame(solid(1, 1, {255, 255, 255, 255}), media::BlendMode::Normal, 100, 100);
    dot.w = dot.h = 10;  // 54 px in the 540 × 540 picture
    // Offsets are fractions of the frame, so the second copy is centred on the right edge and only
    // its left half is in the picture, from about 513 px on.
    dot.repeats = {{0, 0}, {0.5, 0}};
    auto out = render_blend_preview({dot}, 100, 100, 1, cache, retired);
    const ui::Picture& p = *out[0].picture;
    // Each copy covers its spot in one of the two samples: (255 + 1) / 2.
    EXPECT_EQ(pixel(p, 270, 270)[0], 128);
    EXPECT_EQ(pixel(p, 530, 270)[0], 128);
    EXPECT_EQ(pixel(p, 100, 100)[0], 0);

    StageBlendItem white =
        whole_frame(solid(2, 2, {255, 255, 255, 255}), media::BlendMode::Normal, 100, 100);
    StageBlendItem top = white;
    top.blend = media::BlendMode::Darken;
    top.bars = StageBars{core::FilmBarRatio::Scope239, 1.0f};
    out = render_blend_preview({white, top}, 100, 100, 1, cache, retired);
    const ui::Picture& b = *out[0].picture;
    // Darkening white with white changes nothing, so the black rows can only come from the bars.
    // They belong to the top item but are opaque over everything below it.
    EXPECT_EQ(pixel(b, 270, 2), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(b, 270, 270), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(BlendPreview, TheSamePicturesReuseTheCompositeAndNewOnesRetireIt) {
    BlendPreviewCache cache;
    std::vector<std::shared_ptr<const ui::Picture>> retired;
    auto a = solid(4, 4, {10, 10, 10, 255}), b = solid(4, 4, {20, 20, 20, 255});
    // The items are built anew on each call, so reuse of the composite rests on equal pictures and
    // settings and not on the same vector being passed in.
    auto items = [&](std::shared_ptr<const ui::Picture> top) {
        return std::vector<StageBlendItem>{whole_frame(a, media::BlendMode::Normal),
                                           whole_frame(std::move(top), media::BlendMode::Screen)};
    };
    const auto first = render_blend_preview(items(b), 100, 178, 1, cache, retired)[0].picture;
    const auto again = render_blend_preview(items(b), 100, 178, 1, cache, retired)[0].picture;
    EXPECT_EQ(first, again);
    EXPECT_TRUE(retired.empty());
    // A new picture with the same pixels (a new decoded frame) is a new composite.
    const auto fresh =
        render_blend_preview(items(solid(4, 4, {20, 20, 20, 255})), 100, 178, 1, cache, retired)[0]
            .picture;
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh->id, first->id);
    ASSERT_EQ(retired.size(), 1u);
    // The replaced composite is handed to the caller through the list instead of just being let
    // go, because the window may still be drawing it.
    EXPECT_EQ(retired[0], first);
    // The cache holds its sources, so their ids can't name another picture meanwhile.
    EXPECT_EQ(cache.sources.size(), 2u);
    // A moved box is a change too.
    auto moved = items(b);
    moved[1].cx = 0.4f;
    EXPECT_NE(render_blend_preview(moved, 100, 178, 1, cache, retired)[0].picture, fresh);
}

TEST(BlendPreview, TheStageComposesOffTheWindowsThreadOneCompositeAtATime) {
    StageView s;
    // Background jobs are held back until run() is called, which lets the test look at the stage
    // while a composite is still waiting to be made.
    HeldJobs held(s.b);
    std::vector<StageBlendItem> items{
        whole_frame(solid(4, 4, {10, 10, 10, 255}), media::BlendMode::Normal),
        whole_frame(solid(4, 4, {20, 20, 20, 255}), media::BlendMode::Screen)};
    // Nothing is composed in the render: the items stand as they are until the first comes.
    auto shown = stage_blend_preview(s.b, items, 100, 178);
    ASSERT_EQ(held.purposes(), std::vector<std::string>{"blend preview"});
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(s.b.stage->blend_preview.picture);
    // New pictures while one is being made start no second one.
    items[1].picture = solid(4, 4, {30, 30, 30, 255});
    EXPECT_EQ(stage_blend_preview(s.b, items, 100, 178).size(), 2u);
    // The newer pictures are not queued. They are picked up by the first call after the running
    // composite is done, so quick changes can't pile up work.
    EXPECT_EQ(held.jobs.size(), 1u);

    held.run();
    // The finished picture is delivered through the event loop, so running the job isn't enough
    // and the loop has to turn until the composing flag is cleared.
    ASSERT_TRUE(s.f.pump_until([&] { return !s.b.stage->blend_preview.composing; }));
    const auto first = s.b.stage->blend_preview.picture;
    ASSERT_TRUE(first);
    // The last composite stands while the one for the newer pictures is made.
    shown = stage_blend_preview(s.b, items, 100, 178);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].picture, first);
    // This call returned the old composite and, seeing that its pictures were out of date, also
    // started the next job.
    ASSERT_EQ(held.jobs.size(), 1u);
    held.run();
    ASSERT_TRUE(s.f.pump_until([&] { return !s.b.stage->blend_preview.composing; }));
    shown = stage_blend_preview(s.b, items, 100, 178);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].picture, first);
    // Shows that the newer top picture was used: 255 - 10 = 245 and 255 - 30 = 225 give 39. The
    // earlier one with 20 would have given 29.
    EXPECT_EQ(pixel(*shown[0].picture, 270, 270)[0], 255 - (245 * 225 + 127) / 255);
    EXPECT_TRUE(held.jobs.empty()) << "the same items reuse it";
    EXPECT_NE(
        std::find(s.b.stage->images_to_release.begin(), s.b.stage->images_to_release.end(), first),
        s.b.stage->images_to_release.end());
}

}  // namespace
}  // namespace tavelin::app::test
