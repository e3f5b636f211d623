/*
 * Sends pointer and wheel input to small trees in a test window and checks which handlers ran, in
 * what order, and where boxes or pixels ended up. Each test draws a frame, sends its input, and
 * draws again where the result shows in bounds or colours. Handlers write into local variables
 * captured by reference, so these are declared before the harness that holds the tree. Several
 * tests also count renders, to tell a repaint of the existing tree from a new call of the render
 * function.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "ui/frame.h"

namespace tavelin::ui {
namespace {

using Log = std::vector<std::string>;

// Two overlapping siblings inside a parent: "top" is painted last, so it is hit first.
AnyElement overlapping(Log& log, bool top_stops) {
    // "under" covers 0 to 100 on both axes and "top" 50 to 150, so 75, 75 hits both while 20, 20
    // hits just "under". The flag is captured by value because handlers run after this function
    // has returned; the log belongs to the caller and can be held by reference.
    return div()
        .id("parent")
        .size(full())
        .on_down(MouseButton::Left,
                 [&](const MouseDownEvent&, Window&) { log.push_back("parent"); })
        .child(div().id("under").absolute().left(px(0)).top(px(0)).size(px(100)).on_down(
            MouseButton::Left, [&](const MouseDownEvent&, Window&) { log.push_back("under"); }))
        .child(div().id("top").absolute().left(px(50)).top(px(50)).size(px(100)).on_down(
            MouseButton::Left, [&, top_stops](const MouseDownEvent&, Window& w) {
                log.push_back("top");
                // The entry is logged before this call: stopping keeps the press from handlers
                // still to come, not from the one that stops it.
                if (top_stops) w.stop_propagation();
            }));
}

TEST(Mouse, PressesBubbleOverEveryHitboxByZOrder) {
    Log log;
    test::Harness h([&](Window&, Ctx<test::TestView>&) { return overlapping(log, false); });
    h.frame();
    h.press({75, 75});
    // Siblings that are not ancestors are reached too, topmost first.
    EXPECT_EQ(log, (Log{"top", "under", "parent"}));
}

// Stopping in "top" silences a sibling and the parent alike. The second press misses "top" and
// shows that the other two still listen.
TEST(Mouse, StopPropagationKeepsThePressFromASibling) {
    Log log;
    test::Harness h([&](Window&, Ctx<test::TestView>&) { return overlapping(log, true); });
    h.frame();
    h.press({75, 75});
    EXPECT_EQ(log, (Log{"top"}));
    log.clear();
    h.press({20, 20});
    EXPECT_EQ(log, (Log{"under", "parent"}));
}

// The overlay has no handler that stops the press; occluding is enough to shield the button from
// both presses and hover.
TEST(Mouse, AnOccludingOverlayBlocksPressesAndHoverBelow) {
    Log log;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(
            div()
                .size(full())
                .child(div()
                           .id("button")
                           .size(px(50))
                           .hover({.bg = Color::rgb(0xff0000)})
                           .on_down(MouseButton::Left, [&](const MouseDownEvent&,
                                                           Window&) { log.push_back("button"); }))
                .child(deferred(
                    AnyElement(div().id("overlay").occlude().absolute().left(px(0)).top(px(0)).size(
                        px(200))),
                    2)));
    });
    h.frame();
    h.move({10, 10});
    h.press({10, 10});
    EXPECT_TRUE(log.empty());
    QImage img = h.frame();
    // Neither the button at rest nor the overlay sets a background, so a hovered button would show
    // red here.
    EXPECT_TRUE(test::near_color(test::pixel(img, 10, 10), Qt::black));
}

// A floating layer placed inside a clipping, scrolling frame stands outside it: it is drawn
// and takes presses where the frame would have cut it away.
TEST(Mouse, AFloatingLayerIsNotCutByTheFrameItStandsIn) {
    Log log;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        Box frame = div();
        frame.size(px(50)).relative();
        // The qualified name is needed because the local Box hides the function called frame.
        ui::frame(frame);
        // The layer starts at y = 60, below the frame's 50 px, and reaches to 100. The point 20,
        // 80 used below is thus inside the layer but outside the frame.
        frame.child(div().relative().h(px(200)).child(deferred(
            AnyElement(div()
                           .absolute()
                           .left(px(0))
                           .top(px(60))
                           .size(px(40))
                           .bg(Color::rgb(0xff0000))
                           .on_down(MouseButton::Left, [&](const MouseDownEvent&,
                                                           Window&) { log.push_back("menu"); })),
            1)));
        return AnyElement(div().size(full()).child(std::move(frame)));
    });
    QImage img = h.frame();
    EXPECT_TRUE(test::near_color(test::pixel(img, 20, 80), Qt::red));
    h.press({20, 80});
    EXPECT_EQ(log, Log{"menu"});
}

// The boxes meet at x = 50, so a press at 10 and a release at 60 belong to different elements, and
// neither may count it as a click.
TEST(Mouse, ClickNeedsPressAndReleaseOnTheSameElement) {
    int a = 0, b = 0;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(div()
                              .row()
                              .items(Align::Start)
                              .child(div().id("a").size(px(50)).on_click(
                                  [&](const ClickEvent&, Window&) { ++a; }))
                              .child(div().id("b").size(px(50)).on_click(
                                  [&](const ClickEvent&, Window&) { ++b; })));
    });
    h.frame();
    h.click({10, 10});
    EXPECT_EQ(a, 1);
    h.press({10, 10});
    h.release({60, 10});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

// The third click follows just as quickly but 20 px away on both axes, so the count starts again
// at 1. The position matters as well as the time.
TEST(Mouse, ClickCountRisesForQuickPressesInOnePlace) {
    std::vector<int> counts;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(div().id("a").size(px(50)).on_click(
            [&](const ClickEvent& e, Window&) { counts.push_back(e.click_count); }));
    });
    h.frame();
    h.click({10, 10});
    h.click({10, 10});
    h.click({30, 30});
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}

// What the platform sends for a double click: the second press is followed by a double-click
// event of its own before the release.
TEST(Mouse, ThePlatformsDoubleClickEventIsNotAThirdPress) {
    std::vector<int> clicks, downs;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(
            div()
                .id("a")
                .size(px(50))
                .on_down(MouseButton::Left,
                         [&](const MouseDownEvent& e, Window&) { downs.push_back(e.click_count); })
                .on_click([&](const ClickEvent& e, Window&) { clicks.push_back(e.click_count); }));
    });
    h.frame();
    h.click({10, 10});
    h.press({10, 10});
    // Sent by hand, since press() is used for the second press itself. Had this event counted as
    // another press, downs would gain a third entry and the second click would not report 2.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                    Qt::LeftButton, {});
    h.send(dbl);
    h.release({10, 10});
    EXPECT_EQ(downs, (std::vector<int>{1, 2}));
    EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
}

// One release reaches both elements: "b" as the one under the pointer, and "a" through its outside
// handler, in that order. The ordinary up handler of "a" stays silent because the pointer has left
// it.
TEST(Mouse, UpOutsideReachesElementsNotUnderThePointer) {
    Log log;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(
            div()
                .row()
                .items(Align::Start)
                .child(div()
                           .id("a")
                           .size(px(50))
                           .on_up(MouseButton::Left,
                                  [&](const MouseUpEvent&, Window&) { log.push_back("a up"); })
                           .on_up_outside(
                               MouseButton::Left,
                               [&](const MouseUpEvent&, Window&) { log.push_back("a outside"); }))
                .child(div().id("b").size(px(50)).on_up(
                    MouseButton::Left,
                    [&](const MouseUpEvent&, Window&) { log.push_back("b up"); })));
    });
    h.frame();
    h.press({10, 10});
    h.release({60, 10});
    EXPECT_EQ(log, (Log{"b up", "a outside"}));
    log.clear();
    // The handlers were registered for the left button, so a right press and release on the very
    // same spot must log nothing.
    h.press({10, 10}, Qt::RightButton);
    h.release({10, 10}, Qt::RightButton);
    EXPECT_TRUE(log.empty());
}

TEST(Mouse, RootHearsMovesWhileAButtonIsHeldEvenOverAStopper) {
    std::vector<Point> root_moves;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(div()
                              .id("root")
                              .size(full())
                              .on_move([&](const MouseMoveEvent& e, Window&) {
                                  // This filter leaves out the first move, made with no button
                                  // down, so the test makes no claim about whether that one
                                  // arrives.
                                  if (e.pressed) root_moves.push_back(e.position);
                              })
                              .child(div().id("stopper").size(px(100)).on_move(
                                  [](const MouseMoveEvent&, Window& w) { w.stop_propagation(); })));
    });
    h.frame();
    h.move({10, 10});
    h.press({10, 10});
    h.move({20, 20});
    h.release({20, 20});
    // The held move is seen once although the child stops it. A drag that began elsewhere can
    // therefore be followed from the root.
    EXPECT_EQ(root_moves, (std::vector<Point>{{20, 20}}));
}

// A payload type of its own, so that a drop can be matched by type and its value read back.
struct Chip {
    int n;
};

// The source spans 0 to 50 and the target 50 to 100. The target also accepts int, which must not
// fire for a Chip, and a press that turned into a drag must not end as a click on the source.
TEST(Mouse, DragStartsPastTheThresholdAndDropsTypedPayloads) {
    Log log;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(
            div()
                .row()
                .items(Align::Start)
                .child(div()
                           .id("source")
                           .size(px(50))
                           .draggable<Chip>(Chip{7}, [](const Chip&, Window&) { return AnyView{}; })
                           .on_click([&](const ClickEvent&, Window&) { log.push_back("click"); }))
                .child(
                    div()
                        .id("target")
                        .size(px(50))
                        .on_drag_over<Chip>(
                            [&](const Chip&, Point, Window&) { log.push_back("over"); })
                        .on_drop<Chip>([&](const Chip& c, Point, Window&) {
                            log.push_back("drop " + std::to_string(c.n));
                        })
                        .on_drop<int>([&](const int&, Point, Window&) { log.push_back("int"); })));
    });
    h.frame();
    // Under the threshold: still a click.
    h.press({10, 10});
    // Three pixels of travel is not yet a drag.
    h.move({13, 10});
    h.release({13, 10});
    EXPECT_EQ(log, (Log{"click"}));
    log.clear();
    h.press({10, 10});
    // Twenty pixels start the drag, still above the source, so "over" is not logged until the next
    // move enters the target at 70.
    h.move({30, 10});
    h.move({70, 10});
    h.release({70, 10});
    EXPECT_EQ(log, (Log{"over", "drop 7"}));
}

TEST(Mouse, WheelScrollsTheInnermostAreaThatCanMoveThenTheOuter) {
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        // The inner area holds 4 * 30 = 120 px in 100 and can move 20. The outer one holds 100 +
        // 10 * 50 = 600 px in 300.
        Box inner = div().id("inner").col().h(px(100)).scroll_y();
        for (int i = 0; i < 4; ++i) inner.child(div().id(ElementId("in", i)).h(px(30)));
        Box outer = div().id("outer").col().h(px(300)).scroll_y().child(std::move(inner));
        for (int i = 0; i < 10; ++i) outer.child(div().id(ElementId("out", i)).h(px(50)));
        return AnyElement(div().col().child(std::move(outer)));
    });
    h.frame();
    h.wheel({10, 10}, -120);  // three lines down
    h.frame();
    // One wheel step asks for 60 px. The inner area takes the 20 it can, and the other 40 are
    // dropped rather than handed to the outer area in the same step.
    EXPECT_EQ(h.bounds("in-0").y, -20);   // inner could move 20 px only
    EXPECT_EQ(h.bounds("out-0").y, 100);  // outer untouched
    h.wheel({10, 10}, -120);
    h.frame();
    // With the inner area at its end, the whole step goes to the outer one: 100 - 60 = 40. The
    // inner rows travel along, from -20 to -80.
    EXPECT_EQ(h.bounds("out-0").y, 40);
    EXPECT_EQ(h.bounds("in-0").y, -80);
}

TEST(Mouse, AFrameClipsWhatItHoldsScrollsItAndTakesNoPressOutsideIt) {
    Log log;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        // Five rows of 40 px make 200 px in a frame of 100, so half of the content lies beyond the
        // lower edge, where "under" begins.
        Box frame = div().id("frame").col().h(px(100));
        ui::frame(frame);
        for (int i = 0; i < 5; ++i)
            frame.child(div()
                            .id(ElementId("row", i))
                            .h(px(40))
                            .on_click([&log, i](const ClickEvent&, Window&) {
                                // The loop index is captured by value, as the loop is over by the
                                // time a click arrives.
                                log.push_back("row " + std::to_string(i));
                            }));
        Box under = div().id("under").h(px(200)).on_click(
            [&](const ClickEvent&, Window&) { log.push_back("under"); });
        return AnyElement(div().col().child(std::move(frame)).child(std::move(under)));
    });
    h.frame();
    EXPECT_EQ(h.bounds("frame").h, 100);
    // Row 3 lies at 120..160, under the frame's bottom: only what is drawn there is clicked.
    h.click({10, 150});
    EXPECT_EQ(log, (Log{"under"}));
    log.clear();
    h.wheel({10, 50}, -120);
    h.frame();
    EXPECT_EQ(h.bounds("row-0").y, -60);
    // After 60 px of scrolling, row 3 covers 60 to 100 and can be clicked inside the frame.
    h.click({10, 90});
    EXPECT_EQ(log, (Log{"row 3"}));
    // Scrolled to its end, the last row's bottom meets the frame's.
    for (int i = 0; i < 5; ++i) h.wheel({10, 50}, -120);
    h.frame();
    // The five steps ask for far more than the 40 px that were left. The offset stops at 100, so
    // row 4, at 160 to 200 in the content, ends at 100.
    EXPECT_EQ(h.bounds("row-4").y + h.bounds("row-4").h, 100);
}

TEST(Mouse, WhatFillsAFrameKeepsItsOwnScrolling) {
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        // The list may be smaller than its content and takes what the head leaves: 120 - 20 = 100
        // px for 300 px of rows. If the panel grew to fit those rows, the frame would scroll
        // instead and carry the head away.
        Box list = div().id("list").col().flex1().scroll_y();
        for (int i = 0; i < 10; ++i) list.child(div().id(ElementId("row", i)).h(px(30)));
        Box panel = div().id("panel").col().flex1().child(div().id("head").h(px(20)));
        panel.child(std::move(list));
        Box frame = div().id("frame").col().h(px(120));
        ui::frame(frame).child(std::move(panel));
        return AnyElement(div().col().child(std::move(frame)));
    });
    h.frame();
    EXPECT_EQ(h.bounds("panel").h, 120);
    h.wheel({10, 60}, -120);
    h.frame();
    // The list moved inside the panel; the panel's head stayed where it was.
    EXPECT_EQ(h.bounds("head").y, 0);
    EXPECT_EQ(h.bounds("row-0").y, 20 - 60);
}

TEST(Mouse, AViewReadingItsScrollHandleIsDrawnAgainWhenTheWheelMovesIt) {
    ScrollHandle scroll;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        Box list = div().id("list").col().h(px(100)).scroll_y(scroll);
        for (int i = 0; i < 10; ++i) list.child(div().h(px(30)));
        // A marker placed from the handle as the view renders, as a scrollbar's thumb is.
        Box marker = div().id("marker").absolute().right(px(0)).w(px(4)).h(px(10)).top(
            px(-scroll.offset() / 2));
        return AnyElement(div().col().relative().child(std::move(list)).child(std::move(marker)));
    });
    h.frame();
    EXPECT_EQ(h.bounds("marker").y, 0);
    // No refresh() is called here: the marker's position is computed during rendering, so it can
    // only change if the wheel itself causes a new render. The offset becomes -60, and half of
    // that, negated, is 30.
    h.wheel({10, 50}, -120);
    h.frame();
    EXPECT_EQ(h.bounds("marker").y, 30);
}

// The scroll area is given no handle and its Box is built anew at each render, so the offset has
// to be kept between frames under the id.
TEST(Mouse, ScrollOffsetByIdSurvivesRerenders) {
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        Box list = div().id("list").col().h(px(100)).scroll_y();
        for (int i = 0; i < 10; ++i) list.child(div().id(ElementId("row", i)).h(px(30)));
        return AnyElement(div().col().child(std::move(list)));
    });
    h.frame();
    // A pixel delta is applied as it stands, 45 px, without the conversion from wheel steps to
    // lines.
    h.wheel({10, 10}, 0, QPoint(0, -45));
    h.window->refresh();
    h.frame();
    EXPECT_EQ(h.renders(), 2);
    EXPECT_EQ(h.bounds("row-0").y, -45);
}

// The offset lives as long as the id keeps appearing, not as long as the box scrolls. In the first
// case the box stays as "list" but does not scroll for one frame, and returns to -45; in the
// second the id is missing from that frame, and the list starts again at 0.
TEST(Mouse, AnAreaThatStopsScrollingForAFrameKeepsItsOffsetButOneGoneForAFrameDoesNot) {
    struct Case {
        bool keep_id;
        float row0;
    };
    for (const Case c : {Case{true, -45}, Case{false, 0}}) {
        bool scrolls = true;
        test::Harness h([&](Window&, Ctx<test::TestView>&) {
            Box list = div().col().h(px(100));
            if (scrolls || c.keep_id) list.id("list");
            if (scrolls) list.scroll_y();
            for (int i = 0; i < 10; ++i) list.child(div().id(ElementId("row", i)).h(px(30)));
            return AnyElement(div().col().child(std::move(list)));
        });
        h.frame();
        h.wheel({10, 10}, 0, QPoint(0, -45));
        h.window->refresh();
        h.frame();
        // Makes sure the offset was in place before the gap; otherwise the case expecting 0 would
        // pass without having scrolled. ASSERT ends the test here, since the rest would mean
        // nothing.
        ASSERT_EQ(h.bounds("row-0").y, -45);
        scrolls = false;
        h.window->refresh();
        h.frame();
        scrolls = true;
        h.window->refresh();
        h.frame();
        EXPECT_EQ(h.bounds("row-0").y, c.row0) << c.keep_id;
    }
}

TEST(Mouse, HoverStyleRepaintsWithoutRender) {
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(div().size(full()).child(div()
                                                       .id("b")
                                                       .size(px(50))
                                                       .bg(Color::rgb(0x0000ff))
                                                       .hover({.bg = Color::rgb(0xff0000)})));
    });
    QImage before = h.frame();
    EXPECT_TRUE(test::near_color(test::pixel(before, 10, 10), Qt::blue));
    h.move({10, 10});
    QImage hovered = h.frame();
    EXPECT_TRUE(test::near_color(test::pixel(hovered, 10, 10), Qt::red));
    h.move({100, 100});
    QImage after = h.frame();
    EXPECT_TRUE(test::near_color(test::pixel(after, 10, 10), Qt::blue));
    // Two colour changes were drawn, yet the tree was built just once: the hover style is applied
    // while painting.
    EXPECT_EQ(h.renders(), 1);
}

TEST(Mouse, HoverCallbacksFireOnEnterAndLeave) {
    std::vector<bool> seen;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(div().size(full()).child(
            div().id("b").size(px(50)).on_hover([&](bool on, Window&) { seen.push_back(on); })));
    });
    h.frame();
    h.move({10, 10});
    // A move within the box must not report entering a second time.
    h.move({20, 20});
    h.move({100, 100});
    // Lets pending events run before the log is read.
    h.pump(20);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// The pointer stays still while the layout moves a box under it and away again: the hover
// style, the hover callbacks and the cursor follow the frames, not only the moves.
TEST(Mouse, HoverFollowsABoxThatALayoutChangeMovesUnderAStillPointer) {
    // Captured by reference, so a new value takes effect at the next render: at 100 the box is
    // clear of the pointer, at 0 it covers it.
    float left = 100;
    std::vector<bool> seen;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(
            div().size(full()).child(div()
                                         .id("b")
                                         .absolute()
                                         .left(px(left))
                                         .top(px(0))
                                         .size(px(50))
                                         .bg(Color::rgb(0x0000ff))
                                         .hover({.bg = Color::rgb(0xff0000)})
                                         .cursor(Cursor::PointingHand)
                                         .on_hover([&](bool on, Window&) { seen.push_back(on); })));
    });
    h.frame();
    h.move({10, 10});
    h.move({12, 12});
    h.pump();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(h.window->qwindow()->cursor().shape(), Qt::ArrowCursor);

    left = 0;
    h.window->refresh();
    QImage under = h.frame();
    EXPECT_TRUE(test::near_color(test::pixel(under, 10, 10), Qt::red));
    // Colour and cursor are already right after the frame, whereas the callback is waited for
    // below because it may arrive later.
    EXPECT_EQ(h.window->qwindow()->cursor().shape(), Qt::PointingHandCursor);
    ASSERT_TRUE(h.wait_until([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    // Moves inside the box after that change nothing.
    h.move({14, 14});
    h.move({10, 10});

    left = 100;
    h.window->refresh();
    QImage away = h.frame();
    // Checked at the box's new place: it must be blue again, so the hover style did not travel
    // with the box.
    EXPECT_TRUE(test::near_color(test::pixel(away, 110, 10), Qt::blue));
    EXPECT_EQ(h.window->qwindow()->cursor().shape(), Qt::ArrowCursor);
    ASSERT_TRUE(h.wait_until([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A scroll moves the rows without a new render: the same boxes land elsewhere, and the one
// now under the still pointer is the hovered one.
TEST(Mouse, HoverFollowsRowsScrolledUnderAStillPointer) {
    std::vector<std::pair<int, bool>> seen;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        Box list = div().id("list").col().h(px(100)).scroll_y();
        for (int i = 0; i < 10; ++i)
            list.child(
                div().id(ElementId("row", i)).h(px(30)).on_hover([&seen, i](bool on, Window&) {
                    seen.emplace_back(i, on);
                }));
        return AnyElement(div().col().child(std::move(list)));
    });
    h.frame();
    h.move({10, 10});
    ASSERT_TRUE(h.wait_until([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}}));
    // After 45 px, the pointer at y = 10 is over content position 55, which lies in row 1 (30 to
    // 60).
    h.wheel({10, 10}, 0, QPoint(0, -45));
    h.frame();
    ASSERT_TRUE(h.wait_until([&] { return seen.size() == 3; }));
    // Entering the new row is reported before leaving the old one, so code that tracks the hovered
    // row must not clear it on just any leave.
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {0, false}}));
    EXPECT_EQ(h.renders(), 1);
}

TEST(Mouse, ClickHandlerUpdatingTheViewRerendersWithTheNewState) {
    // Stands in for view state: the width follows it, 50 px at first and 60 after one click.
    int clicks = 0;
    test::Harness h([&](Window&, Ctx<test::TestView>& cx) {
        return AnyElement(div().size(full()).child(
            div()
                .id("b")
                .w(px(50 + clicks * 10))
                .h(px(20))
                .on_click([&, weak = cx.weak(), app = &cx.app()](const ClickEvent&, Window& w) {
                    // The context is a parameter of the render call and the click comes later, so
                    // the handler keeps a weak handle to the view and a pointer to the app instead
                    // of using cx.
                    weak.update(
                        *app,
                        [&](test::TestView&, Ctx<test::TestView>& c) {
                            ++clicks;
                            // Without this the counter would rise but nothing would ask for a new
                            // render, and the width would stay at 50.
                            c.notify();
                        },
                        &w);
                })));
    });
    h.frame();
    h.click({10, 10});
    EXPECT_EQ(h.renders(), 1);  // notify schedules, never renders synchronously
    h.frame();
    EXPECT_EQ(h.renders(), 2);
    EXPECT_EQ(h.bounds("b").w, 60);
}

}  // namespace
}  // namespace tavelin::ui
