// A frame repaints only what changed since the last one; the picture must equal a whole
// repaint of the same tree, pixel for pixel.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness.h"
#include "ui/measuring_canvas.h"

namespace tavelin::ui {
namespace {

// The values that tests change between frames; everything else in the tree is fixed. The defaults
// matter: inner_h of 40 fits its 50 px clipping parent, and tall_h of 600 runs far past the bottom
// of a 300 px window.
struct Scene {
    std::string label = "Hello";
    float left = 10.0f;
    float inner_h = 40.0f;
    float tall_h = 600.0f;
    std::string tall_label = "row";
};

// The tree depends on nothing but s, so equal scenes in two harnesses must give equal pictures.
// Several sizes and positions are fractions, such as top 10.5 and width 90.25, so that edges cover
// pixels partly and a careless partial repaint would blend them twice.
AnyElement scene(const Scene& s) {
    Box rows = div().id("rows").col().scroll_y().absolute().left(px(220)).top(px(10)).w(px(150)).h(
        px(120));
    // Twenty rows of 18.5 px make 370 px of content in a 120 px box, which leaves enough to
    // scroll, and every second row starts in the middle of a pixel.
    for (int i = 0; i < 20; ++i)
        rows.child(div()
                       .h(px(18.5f))
                       .bg(Color::rgb(i % 2 ? 0x223344 : 0x334455))
                       .child(text("Row " + std::to_string(i))));
    return AnyElement(
        div()
            .size(full())
            .bg(Color::rgb(0x101418))
            .child(div()
                       .id("button")
                       .absolute()
                       .left(px(s.left))
                       .top(px(10.5f))
                       .w(px(90.25f))
                       .h(px(30))
                       .radius(8)
                       .bg(Color::rgb(0x2C3F63))
                       .border(1, Color::rgb(0x5A6B8C))
                       .hover({.bg = Color::rgb(0x7C5CFF), .text_color = Color::rgb(0x000000)})
                       .text_color(Color::rgb(0xECEEF3))
                       .center()
                       .child(text(s.label)))
            .child(div()
                       .absolute()
                       .left(px(10))
                       .top(px(60))
                       .w(px(120))
                       .h(px(50))
                       .radius(12)
                       .clip()
                       .bg(Color::rgb(0x303030))
                       .child(div()
                                  .w(px(100))
                                  .h(px(s.inner_h))
                                  .radius(6)
                                  .bg(Gradient{90, Color::rgb(0xff0000), 0, Color::rgb(0x0000ff),
                                               100})))
            .child(std::move(rows))
            .child(div()
                       .absolute()
                       .left(px(140))
                       .top(px(150))
                       .w(px(70))
                       .h(px(s.tall_h))
                       .radius(14)
                       .border(1.5f, Color::rgb(0x7C5CFF))
                       .bg(Color::rgb(0x1C1F25))
                       .child(div().h(px(60)))
                       .child(text(s.tall_label))));
}

class Repaint : public ::testing::Test {
protected:
    // Declared before h, whose callback reads it through this whenever the view runs. A change to
    // s shows only after a refresh.
    Scene s;
    test::Harness h{[this](Window&, Ctx<test::TestView>&) { return scene(s); }};

    // The frame as repainted after a change, checked against a whole repaint of the same tree.
    void expect_same_as_whole(const std::string& what) {
        // A deep copy, so the picture does not depend on what later frames paint.
        const QImage partial = h.frame().copy();
        // Taken before the whole repaint below, which replaces the timing of the last frame.
        const auto timing = h.window->last_frame_timing();
        EXPECT_FALSE(timing.whole) << what;
        h.window->repaint(Window::Repaint::Whole);
        const QImage whole = h.frame();
        EXPECT_TRUE(h.window->last_frame_timing().whole);
        EXPECT_TRUE(partial == whole) << what;
        // The window is 400 by 300, so a rectangle of that area would mean that everything was
        // painted again even though the frame was not marked whole.
        for (const Rect& r : timing.painted) EXPECT_LT(r.w * r.h, 400 * 300) << what;
    }
    // Alters the scene and asks for a new frame; the painting itself happens in the next
    // h.frame().
    void change(std::function<void(Scene&)> f) {
        f(s);
        h.window->refresh();
    }
};

TEST_F(Repaint, ChangedPartsMatchAWholeRepaint) {
    // The first frame has no earlier one to compare with and is painted whole. It has to come
    // first so that the later frames can be partial.
    h.frame();
    ASSERT_TRUE(h.window->last_frame_timing().whole);

    // The label is centred, so a text of another width also moves its beginning, and the old
    // glyphs have to be cleared on both sides.
    change([](Scene& s) { s.label = "Help me"; });
    expect_same_as_whole("label text");
    change([](Scene& s) { s.label = "Hello"; });
    expect_same_as_whole("label text back");

    // Point (40, 25) is inside the button, which spans x 10 to 100.25 and y 10.5 to 40.5. The
    // scene stays the same here; only the hover style changes.
    h.move({40, 25});
    expect_same_as_whole("hover in");
    h.move({5, 200});
    expect_same_as_whole("hover out");

    // Each step changes how much of the edge pixels the button covers, even where it moves by less
    // than one pixel.
    for (float left : {10.3f, 10.8f, 11.25f, 10.0f}) {
        change([left](Scene& s) { s.left = left; });
        expect_same_as_whole("moved to " + std::to_string(left));
    }

    // At 70 px the child is cut by the 50 px parent with its rounded corners, at 45.5 its lower
    // edge falls inside a pixel, and at 10 the parent's background has to come back where the
    // child was.
    for (float inner : {70.0f, 45.5f, 10.0f, 40.0f}) {
        change([inner](Scene& s) { s.inner_h = inner; });
        expect_same_as_whole("clipped child " + std::to_string(inner) + " high");
    }

    // The pointer is over the list, which spans x 220 to 370 and y 10 to 130. Scrolling back by
    // less than before leaves the list at a position it has not been painted at.
    h.wheel({260, 50}, -120);
    expect_same_as_whole("scrolled down");
    h.wheel({260, 50}, 60);
    expect_same_as_whole("scrolled back a little");
}

TEST_F(Repaint, NothingChangedPaintsNothing) {
    const QImage first = h.frame().copy();
    // The view runs again and builds an equal tree, so the comparison of the two frames must find
    // nothing to paint.
    h.window->refresh();
    const QImage again = h.frame();
    EXPECT_TRUE(h.window->last_frame_timing().painted.empty());
    EXPECT_TRUE(first == again);
}

TEST_F(Repaint, OnlyTheChangedLabelIsPainted) {
    h.frame();
    change([](Scene& s) { s.label = "Help"; });
    h.frame();
    const auto& painted = h.window->last_frame_timing().painted;
    ASSERT_EQ(painted.size(), 1u);
    // Around the label, clear of the other boxes.
    EXPECT_GE(painted[0].x, 0);
    // The button ends at x 100.25 and y 40.5, so these limits allow some 10 px around it, yet stay
    // clear of the box that starts at y 60 and the tall one at x 140.
    EXPECT_LE(painted[0].right(), 111);
    EXPECT_GE(painted[0].y, 0);
    EXPECT_LE(painted[0].bottom(), 51);
}

// A rounded box taller than the window, painted again only around a changed child, and then
// growing: it must look as it does drawn whole in a window that holds all of it.
TEST_F(Repaint, TallRoundedBoxPaintedInPartsMatchesItDrawnWhole) {
    // At 900 px high this window holds the whole box: it starts at y 150 and ends at 770 even when
    // 620 px tall. The part that the normal window shows is then cut out for comparison.
    auto reference = [](const Scene& s) {
        test::Harness big([&s](Window&, Ctx<test::TestView>&) { return scene(s); }, {400, 900});
        return big.frame().copy(0, 0, 400, 300);
    };
    h.frame();
    // The label lies below a 60 px spacer, around y 210, so the repainted part is in the middle of
    // the box, away from its round corners.
    change([](Scene& s) { s.tall_label = "changed row"; });
    QImage img = h.frame().copy();
    EXPECT_FALSE(h.window->last_frame_timing().whole);
    EXPECT_TRUE(img == reference(s));
    // At 620 the bottom edge stays out of view. At 121.5 it rises to y 271.5, so the round lower
    // corners appear, and at 140 it moves down to 290.
    for (float tall : {620.0f, 121.5f, 140.0f}) {
        change([tall](Scene& s) { s.tall_h = tall; });
        img = h.frame().copy();
        EXPECT_TRUE(img == reference(s)) << tall;
    }
}

// Repainted well inside its rounded, bordered edges, a translucent box is filled plainly
// there; the picture must still be the one its whole outline gives.
TEST(RepaintBox, ATranslucentBoxRepaintedInsideItsEdgesLooksAsDrawnWhole) {
    // The view reads this by reference, so a new text takes effect at the next refresh.
    std::string label = "one";
    test::Harness h([&label](Window&, Ctx<test::TestView>&) {
        return AnyElement(div()
                              .size(full())
                              .bg(Color::rgb(0x101418))
                              .child(div()
                                         .absolute()
                                         .left(px(20.5f))
                                         .top(px(10.25f))
                                         .w(px(300))
                                         .h(px(200))
                                         .radius(12)
                                         .border(2, Color::rgb(0x5A6B8C))
                                         .bg(Color::rgba(0x7C5CFF80))
                                         .opacity(0.8f)
                                         .p(px(40))
                                         .child(text(label))));
    });
    h.frame();
    // The texts get longer and then shorter, so both new and abandoned places are repainted.
    // Filling a translucent box twice in either would make it visibly denser.
    for (const char* next : {"two", "three words", "x"}) {
        SCOPED_TRACE(next);
        label = next;
        h.window->refresh();
        const QImage partial = h.frame().copy();
        const auto painted = h.window->last_frame_timing().painted;
        ASSERT_FALSE(painted.empty());
        for (const Rect& r : painted) {
            // The corner radius is 12, and one more pixel leaves room for softened edges. Damage
            // that starts beyond 13 px is past the rounded corners at the left and top, which is
            // the case this test is about.
            EXPECT_GE(r.x, 20.5f + 13);
            EXPECT_GE(r.y, 10.25f + 13);
        }
        h.window->repaint(Window::Repaint::Whole);
        EXPECT_TRUE(partial == h.frame());
    }
}

TEST(RepaintCanvas, CanvasesPaintAgainUnlessTheirPartsAreUnchanged) {
    // Count how often each canvas is painted; the callbacks hold references to them.
    int plain = 0, keyed = 0;
    uint64_t key = 1;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        auto fill = [](Color c, int& count) {
            return [c, &count](Rect r, std::any&, Painter& p) {
                ++count;
                p.quad(r, {}, c);
            };
        };
        // Apart, so that repainting one never reaches the pixels of the other.
        return AnyElement(
            div()
                .size(full())
                .gap(px(20))
                .child(canvas(nullptr, fill(Color::rgb(0xff0000), plain)).w(px(50)).h(px(50)))
                .child(canvas(nullptr, fill(Color::rgb(0x00ff00), keyed))
                           .parts(key)
                           .w(px(50))
                           .h(px(50))));
    });
    h.frame();
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(keyed, 1);
    // Plain has no parts, so it is painted again with the new frame. Keyed gives the same key as
    // before and keeps its pixels.
    h.window->repaint();
    h.frame();
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(keyed, 1);
    const auto painted = h.window->last_frame_timing().painted;
    ASSERT_EQ(painted.size(), 1u);
    // The first canvas ends at x 50 and the second begins at 70, after the 20 px gap, so one
    // rectangle ending by 52 covers the first alone.
    EXPECT_LE(painted[0].right(), 52);

    // The key is read when the view runs, so the change needs a refresh to be seen. The colour is
    // the same as before: the key alone decides whether to paint.
    key = 2;
    h.window->refresh();
    const QImage img = h.frame();
    EXPECT_EQ(keyed, 2);
    EXPECT_TRUE(test::near_color(test::pixel(img, 95, 25), Qt::green));
}

TEST(RepaintCanvas, AMeasuringCanvasSeesItsParentsBoundsAndNeverRepaints) {
    std::vector<Rect> seen;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(div().size(full()).child(
            div()
                .absolute()
                .left(px(30))
                .top(px(40))
                .w(px(120))
                .h(px(60))
                .bg(Color::rgb(0x2C3F63))
                .child(measuring_canvas([&seen](Rect r, Window&) { seen.push_back(r); }))));
    });
    const QImage first = h.frame().copy();
    // The canvas has no size of its own here, yet it is given its parent's rectangle.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Rect{30, 40, 120, 60}));
    h.window->repaint();
    EXPECT_TRUE(first == h.frame());
    // It was measured again in the second frame although nothing was painted, so code that follows
    // a box's position is kept up to date without costing a repaint.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(h.window->last_frame_timing().painted.empty());
}

TEST(RepaintCanvas, PartsListedBySideOnlyPaintWhereTheyChanged) {
    // One 40 px stripe per colour, side by side from x 0 to 120.
    std::vector<Color> colours{Color::rgb(0xff0000), Color::rgb(0x00ff00), Color::rgb(0x0000ff)};
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(div().size(full()).child(
            canvas(nullptr,
                   [&colours](Rect r, std::any&, Painter& p) {
                       for (size_t i = 0; i < colours.size(); ++i)
                           p.quad({r.x + 40.0f * i, r.y, 40, r.h}, {}, colours[i]);
                   })
                .parts([&colours](Rect r, const std::any&, std::vector<PaintItem>& out) {
                    // The listed rectangles must match what the paint callback draws, and each key
                    // must take in all that its stripe's look depends on, here the colour. A
                    // change left out of the key would leave old pixels standing.
                    for (size_t i = 0; i < colours.size(); ++i)
                        out.push_back(
                            {{r.x + 40.0f * i, r.y, 40, r.h}, PaintKey().add(colours[i]).value()});
                })
                .w(px(120))
                .h(px(30))));
    });
    h.frame();
    // Stripe 1 covers x 40 to 80. The damage may reach 2 px further on each side, but no more of
    // the neighbouring stripes.
    colours[1] = Color::rgb(0xffffff);
    h.window->refresh();
    const QImage img = h.frame().copy();
    const auto painted = h.window->last_frame_timing().painted;
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_GE(painted[0].x, 38);
    EXPECT_LE(painted[0].right(), 82);
    h.window->repaint(Window::Repaint::Whole);
    EXPECT_TRUE(img == h.frame());
    EXPECT_TRUE(test::near_color(test::pixel(img, 60, 15), Qt::white));
}

TEST(DamagedRects, ItemsWithoutAnEqualOneInTheOtherFrame) {
    const Rect vp{0, 0, 500, 500};
    // Items are equal when both rectangle and key are. b_moved has b's key in another place, so it
    // does not pair with b, and the old and the new place are both damaged.
    const PaintItem a{{0, 0, 10, 10}, 1}, b{{100, 100, 10, 10}, 2}, b_moved{{300, 300, 10, 10}, 2};
    // A mere change of order among items that do not overlap damages nothing.
    EXPECT_TRUE(damaged_rects({a, b}, {b, a}, vp).empty());
    EXPECT_EQ(damaged_rects({a, b}, {a, b_moved}, vp).size(), 2u);
    // The same item twice: one of them going away is a change.
    EXPECT_EQ(damaged_rects({a, a}, {a}, vp), (std::vector<Rect>{a.rect}));
    // Matching ends are set aside first; what lies between still pairs in any order.
    const PaintItem c{{200, 0, 10, 10}, 3}, d{{0, 400, 10, 10}, 4};
    EXPECT_TRUE(damaged_rects({a, b, c, d, a}, {a, c, b, d, a}, vp).empty());
    EXPECT_TRUE(damaged_rects({a, b, a, c}, {a, a, b, c}, vp).empty());
    // Only b has no partner: a pairs at both ends, and c is found in between although its position
    // in the list has shifted.
    EXPECT_EQ(damaged_rects({a, b, c, a}, {a, c, a}, vp), (std::vector<Rect>{b.rect}));
    EXPECT_EQ(damaged_rects({a, c}, {a, b_moved, c}, vp), (std::vector<Rect>{b_moved.rect}));
    // Outside the window nothing is damaged; overlapping damage becomes one rectangle.
    EXPECT_TRUE(damaged_rects({}, {{{600, 0, 10, 10}, 3}}, vp).empty());
    // The keys differ, so both rectangles are damaged. They overlap between 10 and 20, and the one
    // that encloses both runs from 0 to 30.
    EXPECT_EQ(damaged_rects({{{0, 0, 20, 20}, 4}}, {{{10, 10, 20, 20}, 5}}, vp),
              (std::vector<Rect>{{0, 0, 30, 30}}));
}

}  // namespace
}  // namespace tavelin::ui
