/*
 * Draws small element trees through the test harness and checks the finished picture at chosen
 * points, so that a broken paint rule shows as a wrong colour. A test gives the Harness a function
 * that builds the tree, asks for a frame as a QImage, then reads points of it with pixel and
 * near_color. Tests that need one styled box share draw(); the others build their own tree. Where
 * a tree paints no background the expected colour is black, which tells cut-away or unpainted
 * places from painted ones. Assets and pointer moves must be set before the frame that is meant to
 * show them.
 */
#include <gtest/gtest.h>

#include <map>

#include "harness.h"

namespace tavelin::ui {
namespace {

using test::near_color;
using test::pixel;

// A frame of one 100x100 box at (20, 20) on a black window.
QImage draw(std::function<void(Box&)> style, Size size = {140, 140}) {
    // The callback captures style by reference, which holds because the harness draws its frame
    // and is gone before draw() returns. The box covers 20 to 120 on both axes, so points near 21
    // and 119 lie just inside its edges.
    test::Harness h(
        [&](Window&, Ctx<test::TestView>&) {
            Box b = div().id("b").absolute().left(px(20)).top(px(20)).w(px(100)).h(px(100));
            style(b);
            return AnyElement(div().size(full()).child(std::move(b)));
        },
        size);
    return h.frame();
}

// Boxes out of sight are left out of paint, but an unclipped one still paints what overflows
// it into view, through any depth; a clipped one does not.
TEST(Paint, OutOfSightBoxesStillPaintWhatOverflowsIntoView) {
    test::Harness h([](Window&, Ctx<test::TestView>&) {
        auto above = [](float left, bool clipped) {
            // The outer box spans y -50 to -40, wholly above the window. The red box starts 60 px
            // below that, at y 10, and ends at y 30, so it is visible only if painting goes on
            // through two parents that have nothing in view.
            Box b = div().absolute().left(px(left)).top(px(-50)).w(px(20)).h(px(10));
            if (clipped) b.clip();
            return b.child(
                div().child(div().absolute().top(px(60)).left(px(0)).w(px(20)).h(px(20)).bg(
                    Color::rgb(0xff0000))));
        };
        // The two columns cover x 0 to 20 and x 40 to 60, so each sample below reads just one of
        // them: unclipped at x 10, clipped at x 50.
        return AnyElement(div().size(full()).child(above(0, false)).child(above(40, true)));
    });
    QImage img = h.frame();
    EXPECT_TRUE(near_color(pixel(img, 10, 20), Qt::red));
    EXPECT_TRUE(near_color(pixel(img, 50, 20), Qt::black));
}

TEST(Paint, PerCornerRadiiCutOnlyTheirCorners) {
    QImage img = draw([](Box& b) {
        // The four radii run clockwise from the top left. With radius 40 the top-left circle is
        // centred on (60, 60), and (22, 22) is about 54 px away, so it is cut. With radius 10 the
        // bottom-left circle is centred on (30, 110): (21, 119) is about 12.7 px away and cut,
        // (24, 116) about 8.5 px away and kept.
        b.bg(Color::rgb(0xff0000)).radius(Corners<float>{40, 0, 0, 10});
    });
    EXPECT_TRUE(near_color(pixel(img, 22, 22), Qt::black));   // top-left, round
    EXPECT_TRUE(near_color(pixel(img, 118, 21), Qt::red));    // top-right, square
    EXPECT_TRUE(near_color(pixel(img, 118, 118), Qt::red));   // bottom-right, square
    EXPECT_TRUE(near_color(pixel(img, 21, 119), Qt::black));  // bottom-left, small round
    EXPECT_TRUE(near_color(pixel(img, 24, 116), Qt::red));
    EXPECT_TRUE(near_color(pixel(img, 70, 70), Qt::red));
}

TEST(Paint, HugeRadiusMakesAPillAndClipsChildren) {
    // A radius larger than the box has to shrink to half its short side, here 20 px. The green
    // child has square corners, so black at (1, 1) and (98, 38) proves that clipping follows the
    // round outline and not the rectangle. Green at (3, 20) proves that the ends still reach
    // nearly to the edge.
    test::Harness h([](Window&, Ctx<test::TestView>&) {
        return AnyElement(div().size(full()).child(
            div().absolute().left(px(0)).top(px(0)).w(px(100)).h(px(40)).radius(9999).clip().child(
                div().size(full()).bg(Color::rgb(0x00ff00)))));
    });
    QImage img = h.frame();
    EXPECT_TRUE(near_color(pixel(img, 1, 1), Qt::black));
    EXPECT_TRUE(near_color(pixel(img, 98, 38), Qt::black));
    EXPECT_TRUE(near_color(pixel(img, 20, 20), Qt::green));
    EXPECT_TRUE(near_color(pixel(img, 3, 20), Qt::green));
}

TEST(Paint, BordersPerSideAndDashed) {
    // The border lies inside the box: 4 px on the left cover x 20 to 24 and on the right x 116 to
    // 120. No background is set, so the middle stays black.
    QImage ring = draw([](Box& b) { b.border(4, Color::rgb(0x0000ff)); });
    EXPECT_TRUE(near_color(pixel(ring, 21, 70), Qt::blue));
    EXPECT_TRUE(near_color(pixel(ring, 118, 70), Qt::blue));
    EXPECT_TRUE(near_color(pixel(ring, 70, 70), Qt::black));

    // Edges are listed top, right, bottom, left, so the 6 belongs to the bottom and covers y 114
    // to 120. A zero width must leave its side unpainted.
    QImage bottom = draw([](Box& b) { b.border({0, 0, 6, 0}, Color::rgb(0x0000ff)); });
    EXPECT_TRUE(near_color(pixel(bottom, 70, 117), Qt::blue));
    EXPECT_TRUE(near_color(pixel(bottom, 70, 21), Qt::black));
    EXPECT_TRUE(near_color(pixel(bottom, 21, 70), Qt::black));

    // The scan runs along y 21, inside the 2 px top border, and keeps 4 px away from both corners,
    // where the sides meet. Its 92 samples hold about 46 lit and 46 dark ones and some 15 changes.
    // The limits are looser, so the phase of the pattern and softened dash ends do not matter.
    QImage dashed = draw([](Box& b) { b.border(2, Color::rgb(0xffffff), Stroke::Dashed); });
    int on = 0, off = 0, changes = 0;
    bool last = false;
    for (int x = 24; x < 116; ++x) {
        bool lit = pixel(dashed, static_cast<float>(x), 21).red() > 128;
        (lit ? on : off)++;
        // The first sample has no neighbour to differ from, so it is not counted as a change.
        if (x > 24 && lit != last) ++changes;
        last = lit;
    }
    EXPECT_GT(on, 20);
    EXPECT_GT(off, 20);
    EXPECT_GE(changes, 10);  // dashes of 6 px with gaps of 6 px
    EXPECT_TRUE(near_color(pixel(dashed, 70, 70), Qt::black));
}

TEST(Paint, GradientsFollowTheCssAngle) {
    // Sample points sit 1 px inside the box, where the colour is close to the end stop but not
    // equal to it; hence limits of 220 and 35 and not exact colours.
    struct Case {
        float deg;
        Point start, end;  // where the first and the last colour lie
    };
    // Angle 0 points up and angles grow clockwise. At 200 degrees the direction is about (-0.34,
    // 0.94), down and slightly left, so the colours start at the top-right corner. The gradient
    // line is then about 128 px long, and (119, 21) lies about 1 % along it.
    const Case cases[] = {
        {180, {70, 21}, {70, 119}},   // top to bottom
        {0, {70, 119}, {70, 21}},     // bottom to top
        {90, {21, 70}, {119, 70}},    // left to right
        {45, {21, 119}, {119, 21}},   // corner to corner
        {200, {119, 21}, {21, 119}},  // top-right corner to bottom-left
    };
    for (const auto& c : cases) {
        QImage img = draw([&](Box& b) {
            b.bg(Gradient{c.deg, Color::rgb(0xff0000), 0, Color::rgb(0x0000ff), 100});
        });
        QColor s = pixel(img, c.start.x, c.start.y), e = pixel(img, c.end.x, c.end.y);
        EXPECT_GT(s.red(), 220) << c.deg;
        EXPECT_LT(s.blue(), 35) << c.deg;
        EXPECT_GT(e.blue(), 220) << c.deg;
        EXPECT_LT(e.red(), 35) << c.deg;
        // The centre of the box is halfway along the gradient line at whatever angle, so red and
        // blue are mixed evenly there.
        QColor mid = pixel(img, 70, 70);
        EXPECT_NEAR(mid.red(), 128, 12) << c.deg;
    }
    // Stops at percentages: solid first colour up to 40 %.
    QImage stops = draw([](Box& b) {
        b.bg(Gradient{180, Color::rgb(0xff0000), 40, Color::rgb(0x0000ff), 60});
    });
    // The box starts at y 20 and is 100 px high, so y 55 is at 35 %, before the first stop, and y
    // 85 is at 65 %, past the second. Both must be solid.
    EXPECT_TRUE(near_color(pixel(stops, 70, 55), Qt::red, 10));
    EXPECT_TRUE(near_color(pixel(stops, 70, 85), Qt::blue, 10));
}

TEST(Paint, BlurredShadowsWithNegativeSpreadStayNarrower) {
    // A white box on a white ground covers 50 to 150 on both axes, so darkness in the picture can
    // come only from the shadow.
    auto shadowed = [](float spread) {
        test::Harness h(
            [spread](Window&, Ctx<test::TestView>&) {
                return AnyElement(
                    div()
                        .size(full())
                        .bg(Color::rgb(0xffffff))
                        .child(div()
                                   .absolute()
                                   .left(px(50))
                                   .top(px(50))
                                   .size(px(100))
                                   .bg(Color::rgb(0xffffff))
                                   .shadows({{0, 10, 15, spread, Color::rgba(0x000000ff)}})));
            },
            {200, 200});
        return h.frame();
    };
    // Moved down by 10 and shrunk by 3 on each side, the shadow's shape covers x 53 to 147 and
    // ends at y 157. Point (100, 158) is therefore right at its blurred edge. At x 47 the sample
    // is 6 px from that shape but only 3 px from the one without spread, which must be darker
    // there.
    QImage neg = shadowed(-3), zero = shadowed(0);
    // Below the box the shadow shows; far away and under the box it does not.
    EXPECT_LT(pixel(neg, 100, 158).red(), 200);
    EXPECT_TRUE(near_color(pixel(neg, 100, 195), Qt::white, 8));
    EXPECT_TRUE(near_color(pixel(neg, 100, 140), Qt::white, 2));
    // Beside the box, a negative spread leaves it lighter than no spread.
    EXPECT_GT(pixel(neg, 47, 100).red(), pixel(zero, 47, 100).red() + 10);
    // Blurred, not a hard edge: darkness falls off gradually.
    EXPECT_LT(pixel(neg, 100, 152).red(), pixel(neg, 100, 162).red());
    EXPECT_LT(pixel(neg, 100, 162).red(), pixel(neg, 100, 170).red());
}

TEST(Paint, SubtreeOpacityMultiplies) {
    // Over black, red at 0.5 gives about 128. In the second box the parent's 0.5 and the child's
    // own 0.5 multiply to 0.25, which gives about 64.
    test::Harness h([](Window&, Ctx<test::TestView>&) {
        return AnyElement(div()
                              .size(full())
                              .child(div().opacity(0.5f).w(px(50)).h(px(50)).child(
                                  div().size(full()).bg(Color::rgb(0xff0000))))
                              .child(div().opacity(0.5f).w(px(50)).h(px(50)).child(
                                  div().opacity(0.5f).size(full()).bg(Color::rgb(0xff0000)))));
    });
    QImage img = h.frame();
    EXPECT_NEAR(pixel(img, 25, 25).red(), 128, 3);
    EXPECT_NEAR(pixel(img, 75, 25).red(), 64, 3);
}

// An asset source held in memory, so a test decides exactly which names exist.
class MapAssets : public AssetSource {
public:
    std::map<std::string, std::string> files;
    std::vector<uint8_t> load(std::string_view path) const override {
        auto it = files.find(std::string(path));
        // An unknown path yields no bytes and no error; the missing icon further down relies on
        // this.
        if (it == files.end()) return {};
        return {it->second.begin(), it->second.end()};
    }
    std::vector<std::string> list(std::string_view prefix) const override {
        std::vector<std::string> out;
        // The map is sorted by key, so the names come out in alphabetical order.
        for (auto& [k, v] : files)
            if (k.starts_with(prefix)) out.push_back(k);
        return out;
    }
};

TEST(Paint, IconsAreOneColourMasksInTheTextColourUnlessTheyHaveTheirOwn) {
    auto assets = std::make_shared<MapAssets>();
    // The left half drawn in blue: only its shape counts.
    assets->files["icons/half.svg"] =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
        R"(<rect x="0" y="0" width="10" height="20" fill="#0000ff"/></svg>)";
    // The icon name "half" stands for the asset "icons/half.svg". The row places the first icon at
    // x 0 to 40, the second at 40 to 80 and the missing one from 80. The drawing's 20 units are
    // scaled to 40 px, so its filled half is 20 px wide in each.
    test::Harness h([](Window&, Ctx<test::TestView>&) {
        return AnyElement(div()
                              .size(full())
                              .row()
                              .items(Align::Start)
                              .child(div()
                                         .id("button")
                                         .text_color(Color::rgb(0x00ff00))
                                         .hover({.text_color = Color::rgb(0xff0000)})
                                         .child(icon("half", 40, 40))
                                         .child(icon("half", 40, 40).color(Color::rgb(0xffffff))))
                              .child(div().id("after").child(icon("missing", 40, 40))));
    });
    // The tree holds icon names only, so the source has to be set before the frame that draws
    // them.
    h.app.set_asset_source(assets);
    QImage img = h.frame();
    // Point 10 is in the filled half of the inheriting icon, 30 in its empty half, and 50 in the
    // filled half of the icon with its own colour. Blue in any of them would mean that the file's
    // colour got through.
    EXPECT_TRUE(near_color(pixel(img, 10, 20), Qt::green));
    EXPECT_TRUE(near_color(pixel(img, 30, 20), Qt::black));
    EXPECT_TRUE(near_color(pixel(img, 50, 20), Qt::white));
    // A missing icon keeps its box and draws nothing.
    EXPECT_EQ(h.bounds("after"), (Rect{80, 0, 40, 40}));
    EXPECT_TRUE(near_color(pixel(img, 90, 20), Qt::black));
    // Hover recolours the inherited icon only.
    h.move({10, 20});
    QImage hov = h.frame();
    EXPECT_TRUE(near_color(pixel(hov, 10, 20), Qt::red));
    EXPECT_TRUE(near_color(pixel(hov, 50, 20), Qt::white));
    // The view function ran once for both frames: hover changes the style at paint time and does
    // not rebuild the tree.
    EXPECT_EQ(h.renders(), 1);
}

TEST(Paint, CanvasQuadsAndPathsSeeTheirBoundsAfterEveryPrepaint) {
    std::vector<std::string> order;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        // Each canvas logs both of its stages under its name, so the single order list shows how
        // the stages of different canvases interleave.
        auto c = [&](const char* name) {
            return canvas(
                [&order, name](Rect, Window&) {
                    order.push_back(std::string("prepaint ") + name);
                    // This value is what the paint callback receives as st. The any_cast there
                    // throws if the state is lost or of another type.
                    return std::any(7);
                },
                [&order, name](Rect r, std::any& st, Painter& p) {
                    order.push_back(std::string("paint ") + name);
                    EXPECT_EQ(std::any_cast<int>(st), 7);
                    p.quad(r, Corners<float>::all(0), Color::rgb(0xff0000), Edges<float>::all(2),
                           Color::rgb(0x0000ff));
                    // The triangle has its right angle at the top-left corner and legs of 10 px.
                    // It is drawn after the quad, so at (2.5, 2.5), where x + y is 5 and so less
                    // than 10, green covers the red fill.
                    p.path(PathBuilder()
                               .move_to({r.x, r.y})
                               .line_to({r.x + 10, r.y})
                               .line_to({r.x, r.y + 10})
                               .close()
                               .fill(),
                           Color::rgb(0x00ff00));
                });
        };
        return AnyElement(div()
                              .size(full())
                              .child(c("a").w(px(50)).h(px(50)))
                              .child(deferred(AnyElement(c("overlay").w(px(50)).h(px(50))), 2)));
    });
    QImage img = h.frame();
    // Prepaint finishes for the whole tree before painting begins, and deferred content comes last
    // in both stages.
    EXPECT_EQ(order, (std::vector<std::string>{"prepaint a", "prepaint overlay", "paint a",
                                               "paint overlay"}));
    EXPECT_TRUE(near_color(pixel(img, 25, 25), Qt::red));
    // The border is 2 px wide, so y 49 falls in its bottom side, which covers y 48 to 50.
    EXPECT_TRUE(near_color(pixel(img, 25, 49), Qt::blue));
    EXPECT_TRUE(near_color(pixel(img, 2.5f, 2.5f), Qt::green, 40));
}

}  // namespace
}  // namespace tavelin::ui
