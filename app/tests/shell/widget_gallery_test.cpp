// The gallery: every widget drawn in each state, compared with a picture the test draws
// from the widgets' own numbers (size, radius, fill, border, icon colour).
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "shell/icon_assets.h"
#include "shell/tooltips.h"
#include "ui/harness.h"
#include "ui/text.h"
#include "widget_gallery.h"

namespace tavelin::app {
namespace {

using ui::Rect;
using ui::test::pixel;

// Keeps the alpha, so a translucent colour must still go through over() before it can be compared
// with a pixel.
QColor qc(ui::Color c) {
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

// Straight colour `over` with its alpha laid on an opaque `under`.
QColor over(QColor top, QColor under) {
    // With alpha 36/255, as in accent_tint, about 14 % of the top colour and 86 % of the lower one
    // remain. The result is opaque.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a),
                            top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

// Signed distance from p to a rounded rectangle's outline (negative inside).
double rounded_distance(Rect b, double r, double px, double py) {
    // A radius above half the shorter side would make the straight parts negative; a box 34 px
    // high therefore has at most 17.
    r = std::min<double>(r, std::min(b.w, b.h) / 2);
    // Symmetry folds the point into one quadrant, and qx and qy are measured from the centre of
    // that corner's circle. In a 34 × 34 box with radius 6, the middle gives -11 for both and a
    // distance of -11 - 6 = -17; the square's corner gives 6 for both and hypot(6, 6) - 6, about
    // 2.5, which is outside.
    const double qx = std::abs(px - (b.x + b.w / 2)) - (b.w / 2 - r);
    const double qy = std::abs(py - (b.y + b.h / 2)) - (b.h / 2 - r);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - r;
}

// The expected drawing of one box. Without a fill the background shows through, and a border of 0
// means none. The content rectangles are in window coordinates, like the bounds they are derived
// from, and not relative to the box.
struct Look {
    float radius = 0;
    std::optional<QColor> fill;
    float border = 0;
    QColor border_colour;
    // Left out of the comparison: the label or the icon.
    std::vector<Rect> content;
};

// Compares every pixel of the box and a ring around it with the expected picture, allowing
// 1.25 px at each anti-aliased outline and tol per channel.
void expect_look(const QImage& img, Rect b, const Look& look, QColor behind, const char* what,
                 float ring = 3, int tol = 8) {
    // Mismatches are counted and just the first is described, so a wrong widget gives one readable
    // failure and not one per pixel.
    int bad = 0;
    std::string first;
    for (float y = std::floor(b.y - ring); y < b.bottom() + ring; ++y) {
        for (float x = std::floor(b.x - ring); x < b.right() + ring; ++x) {
            // Distances are taken at the pixel's centre, half a pixel in from its top left.
            const double cx = x + 0.5, cy = y + 0.5;
            bool skip = false;
            for (const Rect& c : look.content)
                if (c.contains({float(cx), float(cy)})) skip = true;
            // Around the outline, distances between -1.25 and 1.25 are left out, since such pixels
            // mix two colours by an amount that depends on the rasteriser. A border adds a second
            // band around its inner edge.
            const double d = rounded_distance(b, look.radius, cx, cy);
            if (std::abs(d) < 1.25 || (look.border > 0 && std::abs(d + look.border) < 1.25))
                skip = true;
            // The rail starts at (0, 0), so its ring begins at -3, where the picture has no
            // pixels.
            if (skip || x < 0 || y < 0) continue;
            QColor want = behind;
            if (d < 0) {
                // A translucent fill is blended with the background first, because the picture
                // holds the blended result.
                QColor inside = look.fill ? over(*look.fill, behind) : behind;
                want =
                    look.border > 0 && d > -look.border ? over(look.border_colour, behind) : inside;
            }
            QColor got = pixel(img, x, y);
            if (!ui::test::near_color(got, want, tol)) {
                if (bad++ == 0)
                    first = std::to_string(int(x)) + "," + std::to_string(int(y)) + " got " +
                            got.name().toStdString() + " want " + want.name().toStdString();
            }
        }
    }
    EXPECT_EQ(bad, 0) << what << ": first at " << first;
}

// The most inked pixel of an icon box: the icon's own colour where it covers a pixel fully.
QColor ink(const QImage& img, Rect r, QColor bg) {
    // Distance is the sum of the three channel differences. On black, a half covered white pixel
    // scores about 384 and a full one 765, so the full one wins. The rectangle must hold nothing
    // but the glyph and bg, or another shape may be picked. Starting at -1 accepts the first pixel
    // even when it equals bg, and an empty rectangle returns bg.
    QColor best = bg;
    int best_d = -1;
    for (float y = r.y; y < r.bottom(); ++y)
        for (float x = r.x; x < r.right(); ++x) {
            QColor c = pixel(img, x, y);
            int d = std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) +
                    std::abs(c.blue() - bg.blue());
            if (d > best_d) best_d = d, best = c;
        }
    return best;
}

// An 18 px icon in a 34 px box starts (34 - 18) / 2 = 8 px in.
Rect centred(Rect b, float w, float h) {
    return {b.x + (b.w - w) / 2, b.y + (b.h - h) / 2, w, h};
}

// Draws the gallery once per test and keeps the picture in img; the tests look widgets up in h by
// id. scroll is declared before h because the view function held by h reads it: members are built
// in this order and destroyed in reverse, so the handle outlives the harness.
class Gallery : public ::testing::Test {
protected:
    Gallery()
        : h([this](ui::Window&, ui::Ctx<ui::test::TestView>&) { return gallery::view(scroll); },
            gallery::kSize) {
        // Set before the first frame, so that the icons can be found when the widgets are first
        // drawn.
        h.app.set_asset_source(icon_assets());
        // This picture is dropped. Its render fills in the scroll range, and the refresh makes the
        // next frame() render the view again, now with a thumb. frame() alone may repaint without
        // rendering, as the hover test shows.
        h.frame();
        // The thumb reads the list's scroll range from the frame before.
        h.window->refresh();
        img = h.frame();
    }
    ui::ScrollHandle scroll;
    ui::test::Harness h;
    QImage img;
    const QColor black = Qt::black;
};

QColor hex(uint32_t v) {
    return qc(rgb(v));
}
QColor hexa(uint32_t v) {
    return qc(rgba(v));
}

// Fixed dimensions are compared exactly. The toolbar button's width and the card's height are
// lower limits, since their content may make them larger.
TEST_F(Gallery, BoundsOfTheFixedSizes) {
    EXPECT_EQ(h.bounds("rail-simple").w, 76);
    EXPECT_EQ(h.bounds("rail-advanced").w, 72);
    for (const char* id : {"template-sample", "export-retry", "brand-reset-confirm", "redo"})
        EXPECT_EQ(h.bounds(id).h, 34) << id;
    for (const char* id : {"icon-on", "icon-off"}) {
        EXPECT_EQ(h.bounds(id).w, 34) << id;
        EXPECT_EQ(h.bounds(id).h, 34) << id;
    }
    EXPECT_GE(h.bounds("ctx-split").w, 64);
    EXPECT_EQ(h.bounds("logo").w, 100);
    EXPECT_GE(h.bounds("start-blank").h, 190);
}

TEST_F(Gallery, ButtonsAndChipsMatchTheirNumbers) {
    // The area left out reaches 2 px into the padding on each side, for glyphs that overhang, and
    // stops 4 px short of top and bottom. In a button 120 × 34 with padding 16 it is 92 × 26,
    // starting at (14, 4), so the fill is still compared around it.
    auto text_area = [](Rect b, float pad_x) {
        return Rect{b.x + pad_x - 2, b.y + 4, b.w - 2 * pad_x + 4, b.h - 8};
    };
    Rect sec = h.bounds("template-sample");
    expect_look(img, sec, {6, std::nullopt, 0, {}, {text_area(sec, 16)}}, black, "secondary");
    Rect pri = h.bounds("export-retry");
    expect_look(img, pri, {6, hex(palette::accent), 0, {}, {text_area(pri, 16)}}, black, "primary");
    Rect dan = h.bounds("brand-reset-confirm");
    expect_look(img, dan, {6, hex(palette::danger), 0, {}, {text_area(dan, 16)}}, black, "danger");
    // The secondary button's icon keeps the bright colour while its label is muted.
    Rect icon{sec.x + 16, sec.y + 8, 18, 18};
    // The icon starts after the 16 px padding and (34 - 18) / 2 = 8 px down. Its tolerance is 10
    // and the label's is 30, because thin letter strokes seldom cover a whole pixel and so look
    // paler.
    EXPECT_TRUE(ui::test::near_color(ink(img, icon, black), hex(palette::text_bright), 10));
    // The label starts 8 px after the icon and ends at the right padding.
    Rect label{icon.right() + 8, sec.y + 6, sec.right() - 16 - icon.right() - 8, 22};
    EXPECT_TRUE(ui::test::near_color(ink(img, label, black), hex(palette::text_muted), 30));

    // The first entry spells out std::pair because the element type is deduced from it; the braced
    // entries after it then convert to that type.
    for (auto [id, selected] :
         {std::pair{"chip-on", true}, {"chip-off", false}, {"option-on", true}}) {
        Rect c = h.bounds(id);
        // The selected fill carries alpha, hence hexa() here and rgb-based hex() for the opaque
        // colours.
        Look look{7,
                  selected ? hexa(palette::accent_tint) : hex(palette::raised),
                  1,
                  selected ? hex(palette::accent) : hex(palette::border),
                  {Rect{c.x + 9, c.y + 4, c.w - 18, c.h - 8}}};
        expect_look(img, c, look, black, id);
    }
}

TEST_F(Gallery, IconButtonsToolbarButtonsAndTheRail) {
    Rect on = h.bounds("icon-on"), off = h.bounds("icon-off");
    expect_look(img, on, {6, std::nullopt, 0, {}, {centred(on, 18, 18)}}, black, "icon on");
    EXPECT_TRUE(
        ui::test::near_color(ink(img, centred(on, 18, 18), black), hex(palette::text_muted), 6));
    EXPECT_TRUE(
        ui::test::near_color(ink(img, centred(off, 18, 18), black), hex(palette::text_dim), 6));
    Rect tool_off = h.bounds("ctx-off");
    Rect tool_icon{tool_off.x + (tool_off.w - 20) / 2, tool_off.y + 6, 20, 20};
    EXPECT_TRUE(ui::test::near_color(ink(img, tool_icon, black), hex(palette::text_dim), 6));

    Rect rail = h.bounds("rail-simple");
    // The box is taken 1 px narrower than the rail, so the border column at its right lies 0.5 px
    // outside the outline and falls in the band left out. The next check reads that column by
    // itself, at 180 px down, below the buttons.
    expect_look(img, {rail.x, rail.y, rail.w - 1, rail.h},
                {0, hex(palette::panel), 0, {}, {Rect{rail.x + 6, rail.y + 8, rail.w - 12, 150}}},
                black, "rail");
    // Its right edge is the 1 px border.
    EXPECT_TRUE(ui::test::near_color(pixel(img, rail.right() - 0.5f, rail.y + 180),
                                     hex(palette::border), 4));
    Rect active = h.bounds("rail-media"), idle = h.bounds("rail-audio");
    const QColor panel = hex(palette::panel);
    // The button lies on the rail, so the colour behind it is the panel's and not black. The area
    // left out spans the full width, which leaves strips of 8 px at top and bottom for comparing
    // the fill.
    expect_look(
        img, active,
        {6, hex(palette::surface), 0, {}, {Rect{active.x, active.y + 8, active.w, active.h - 16}}},
        panel, "active rail button");
    Rect active_icon{active.x + (active.w - 22) / 2, active.y + 10, 22, 22};
    EXPECT_TRUE(ui::test::near_color(ink(img, active_icon, hex(palette::surface)),
                                     hex(palette::text_bright), 6));
    Rect idle_icon{idle.x + (idle.w - 22) / 2, idle.y + 10, 22, 22};
    EXPECT_TRUE(ui::test::near_color(ink(img, idle_icon, panel), hex(palette::text_muted), 6));
    // In the advanced rail the icon is 18 px instead of 22 and sits 2 px from the top instead of
    // 10. This button is the active one, so its icon is measured against the surface colour.
    Rect compact = h.bounds("rail-text");
    Rect compact_icon{compact.x + (compact.w - 18) / 2, compact.y + 2, 18, 18};
    EXPECT_TRUE(ui::test::near_color(ink(img, compact_icon, hex(palette::surface)),
                                     hex(palette::text_bright), 6));
    EXPECT_LT(compact.h, active.h);
}

TEST_F(Gallery, NavigationStartCardsLogoPlaceholderAndThumb) {
    Rect nav = h.bounds("nav-home");
    expect_look(
        img, nav,
        {6, hex(palette::surface), 0, {}, {Rect{nav.x + 10, nav.y + 6, nav.w - 20, nav.h - 12}}},
        black, "active nav");
    Rect plain = h.bounds("start-blank");
    // Icon tile and texts start 25 px in, 1 px of border plus 24 of padding, so an inset of 22
    // leaves them out with 3 px to spare. The tile is compared separately below.
    expect_look(img, plain,
                {16,
                 hex(palette::panel),
                 1,
                 hex(palette::border),
                 {Rect{plain.x + 22, plain.y + 22, plain.w - 44, plain.h - 44}}},
                black, "plain card");
    // The plain card's icon tile: 44 × 44, radius 12, surface colour, inside border and padding.
    Rect tile{plain.x + 25, plain.y + 25, 44, 44};
    expect_look(img, tile, {12, hex(palette::surface), 0, {}, {centred(tile, 20, 20)}},
                hex(palette::panel), "tile");
    Rect featured = h.bounds("start-short");
    // With a ring of 0 the gradient around the tile is not compared, and the background sample
    // matters just in the cut corners. A tolerance of 14 covers the gradient's change between the
    // sample and those corners.
    Rect ftile{featured.x + 25, featured.y + 25, 44, 44};
    // Over the card's gradient, which changes slowly across the tile.
    expect_look(img, ftile, {12, hex(palette::accent), 0, {}, {centred(ftile, 20, 20)}},
                pixel(img, ftile.x - 2, ftile.y + 22), "featured tile", 0, 14);
    // The badge sits 1 rem from the top and right edges.
    EXPECT_TRUE(ui::test::near_color(ink(img, {featured.right() - 40, featured.y + 16, 20, 14},
                                         pixel(img, featured.right() - 60, featured.y + 40)),
                                     hex(palette::accent_light), 60));
    // The featured gradient: violet near the top, the panel colour from 60 % down.
    EXPECT_TRUE(ui::test::near_color(pixel(img, featured.x + featured.w / 2, featured.bottom() - 8),
                                     hex(palette::panel), 4));

    // The point (1, 1) is about 38 px from the corner circle's centre at (28, 28), beyond its 28
    // px radius, so black must show there.
    Rect logo = h.bounds("logo");
    EXPECT_TRUE(ui::test::near_color(pixel(img, logo.x + 1, logo.y + 1), black, 4))
        << "the 28 px corner is cut";
    EXPECT_TRUE(ui::test::near_color(pixel(img, logo.x + 50, logo.y + 3), hex(0x24213A), 10));
    // Pieces of 62 px from (19, 19): the top triangle near its upright side, the bar's tip.
    EXPECT_TRUE(ui::test::near_color(pixel(img, logo.x + 22, logo.y + 30), hex(0x6E4BFF), 20));
    EXPECT_TRUE(ui::test::near_color(pixel(img, logo.x + 40, logo.y + 50), hex(0xC04CF5), 20));
    // The lower piece mirrors the upper one: the drawing spans 19 to 81, and 30 and 70 are both 11
    // px from its ends.
    EXPECT_TRUE(ui::test::near_color(pixel(img, logo.x + 22, logo.y + 70), hex(0xFF6A6A), 20));

    Rect ph = h.bounds("placeholder");
    // The gradient runs from the lighter grey at the top left to the darker one at the bottom
    // right, so opposite corners are sampled 1 px inside.
    EXPECT_TRUE(ui::test::near_color(pixel(img, ph.x + 1, ph.y + 1), hex(0x3A3A3A), 6));
    EXPECT_TRUE(
        ui::test::near_color(pixel(img, ph.right() - 1, ph.bottom() - 1), hex(0x1C1C1C), 6));

    // 150 px over 1350 px of scroll: 150 × 150 / 1500 = 15, raised to 28, at the top.
    Rect thumb = h.bounds("thumb"), area = h.bounds("list-area");
    EXPECT_EQ(thumb.h, 28);
    EXPECT_EQ(thumb.w, 6);
    EXPECT_EQ(thumb.y, area.y);
    EXPECT_EQ(thumb.right(), area.right() - 2);
    // The thumb touches the top of its area and ends 2 px before its right edge, so the usual ring
    // of 3 would take in black beyond the panel.
    expect_look(img, thumb, {3, hex(palette::text_dim), 0, {}, {}}, hex(palette::panel), "thumb",
                0);
}

// Moves the pointer over three widgets and takes a new picture each time. The render count is read
// first and compared last, which proves that hover styles are applied while painting, without
// calling the view function again.
TEST_F(Gallery, HoverRepaintsWithoutARender) {
    const int renders = h.renders();
    Rect opt = h.bounds("option-on");
    // 3 px in from the left edge is inside the chip but clear of its label.
    h.move({opt.x + 3, opt.y + opt.h / 2});
    QImage hovered = h.frame();
    expect_look(hovered, opt,
                {7,
                 hexa(palette::accent_tint),
                 1,
                 hex(palette::border_strong),
                 {Rect{opt.x + 9, opt.y + 4, opt.w - 18, opt.h - 8}}},
                black, "hovered selected option chip");

    Rect tool = h.bounds("ctx-split");
    h.move({tool.x + 3, tool.bottom() - 3});
    hovered = h.frame();
    Rect icon{tool.x + (tool.w - 20) / 2, tool.y + 6, 20, 20};
    // The icon ends at 6 + 20 = 26 px, and the second rectangle runs from there to 3 px above the
    // bottom. The surface fill is therefore compared above the icon and beside it.
    expect_look(hovered, tool,
                {6,
                 hex(palette::surface),
                 0,
                 {},
                 {icon, Rect{tool.x, icon.bottom(), tool.w, tool.h - 26 - 3}}},
                black, "hovered toolbar button");
    EXPECT_TRUE(ui::test::near_color(ink(hovered, icon, hex(palette::surface)),
                                     hex(palette::text_muted), 6));
    Rect label{tool.x + 4, icon.bottom() + 2, tool.w - 8, tool.bottom() - icon.bottom() - 8};
    EXPECT_TRUE(ui::test::near_color(ink(hovered, label, hex(palette::surface)),
                                     hex(palette::text_bright), 40));

    // The icon is text_muted under the pointer just as it is when idle; the hover changes what
    // lies behind it.
    Rect idle = h.bounds("rail-audio");
    h.move({idle.x + 3, idle.y + 3});
    hovered = h.frame();
    Rect idle_icon{idle.x + (idle.w - 22) / 2, idle.y + 10, 22, 22};
    EXPECT_TRUE(ui::test::near_color(ink(hovered, idle_icon, hex(palette::surface)),
                                     hex(palette::text_muted), 6));
    EXPECT_EQ(h.renders(), renders);

    // For a person to look at, and for the check of the same gallery on a real screen.
    const char* asked = std::getenv("TAVELIN_GALLERY_PNG");
    // Qt picks the format from the file name's ending, so a path given in the variable needs one
    // it can write. The saved picture is the fixture's, taken before the pointer moved.
    const auto out = asked ? std::filesystem::path(asked)
                           : std::filesystem::path(TAVELIN_BINARY_DIR) / "widget-gallery.png";
    EXPECT_TRUE(img.save(QString::fromStdString(out.string())));
}

// The tip's box: found by its border colour on a column right of the widget.
std::optional<float> tip_top(const QImage& img, float x) {
    // The image height counts device pixels while pixel() is called with window coordinates, hence
    // the division. Without a match the result is empty, which the caller uses to tell that the
    // tip is not up yet.
    for (float y = 0; y < img.height() / img.devicePixelRatio(); ++y)
        if (ui::test::near_color(pixel(img, x, y), hex(palette::border_strong), 6)) return y;
    return std::nullopt;
}

TEST(GalleryTip, RedoTipRisesBelowNinetyPixels) {
    struct Case {
        float pointer_y;
        float shift;
    };
    // The two positions lie on either side of the limit: at 90 the tip keeps its place, at 91 it
    // moves up by kTipShift. The button spans 70 to 104, so both are over it.
    for (Case c : {Case{90, 0}, Case{91, kTipShift}}) {
        ui::ScrollHandle none;
        ui::test::Harness h(
            [](ui::Window&, ui::Ctx<ui::test::TestView>&) {
                return ui::AnyElement(
                    ui::div()
                        .size(ui::full())
                        .child(gallery::at(
                            20, 70, ui::AnyElement(secondary_button("redo", "redo", "Redo")))));
            },
            {400, 300});
        h.app.set_asset_source(icon_assets());
        h.frame();
        Rect b = h.bounds("redo");
        ASSERT_TRUE(b.contains({25, c.pointer_y}));
        h.move({25, c.pointer_y});
        const float column = 25 + 110;
        // The tip does not appear with the pointer move, so frames are drawn until its border is
        // found at x = 135.
        ASSERT_TRUE(h.wait_until([&] { return tip_top(h.frame(), column).has_value(); }))
            << c.pointer_y;
        const QImage img = h.frame();
        EXPECT_EQ(*tip_top(img, column), c.pointer_y + ui::kTooltipGap - c.shift) << c.pointer_y;
        // Its width is the rewritten text's, with padding and border: the glyph became words.
        ui::TextStyle style;
        style.family = kInter;
        style.size = 12;
        // The style must equal the tip's own for the widths to agree. 16 is 8 px of padding on
        // each side and 2 is the two borders.
        const float want = ui::shape_line("Redo (Ctrl+Shift+Z)", style).width() + 16 + 2;
        float right = column;
        // 3 px below the tip's top the row is past the border. The scan then runs right to the
        // first near-black pixel, stopping at the window's width of 400, and the tip's left edge
        // is the pointer's x of 25.
        const float top = *tip_top(img, column) + 3;
        while (right < 400 && !ui::test::near_color(pixel(img, right, top), Qt::black, 4)) ++right;
        EXPECT_NEAR(right - 25, want, 2) << c.pointer_y;
    }
}

}  // namespace
}  // namespace tavelin::app
