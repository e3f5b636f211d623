#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "graphic/draw_graphic.h"
#include "graphic/line_shape.h"
#include "text/draw_text.h"
#include "text/text_renderer.h"

namespace tavelin::app {
namespace {

using Canvas = std::vector<std::uint8_t>;

Canvas blank(std::uint32_t W, std::uint32_t H) {
    return Canvas(std::size_t(W) * H * 4, 0);
}

std::uint8_t alpha(const Canvas& c, std::uint32_t W, std::uint32_t x, std::uint32_t y) {
    return c[(std::size_t(y) * W + x) * 4 + 3];
}

std::size_t ink(const Canvas& c) {
    std::size_t n = 0;
    for (std::size_t i = 3; i < c.size(); i += 4) n += c[i] != 0;
    return n;
}

TitleLayer line_layer(float reveal) {
    TitleLayer l;
    l.x = 0.1f;
    l.y = 0.5f;
    l.accent_reveal = reveal;
    return l;
}

TEST(LineShape, ThicknessFollowsTheShorterSide) {
    // 0.006 of 1080 is 6.48 px; a straight line across is that thick.
    Canvas c = blank(1080, 1920);
    draw_line_shape(c, c.size(), 1080, 1920, line_layer(1), {0.8f, 0, 0, false, false},
                    {255, 255, 255});
    int rows = 0;
    for (std::uint32_t y = 940; y < 980; ++y) rows += alpha(c, 1080, 540, y) > 127;
    EXPECT_NEAR(rows, 6.48, 1.0);
    Canvas small = blank(300, 333);
    draw_line_shape(small, small.size(), 300, 333, line_layer(1), {0.8f, 0, 0, false, false},
                    {255, 255, 255});
    rows = 0;
    for (std::uint32_t y = 150; y < 183; ++y) rows += alpha(small, 300, 150, y) > 127;
    EXPECT_NEAR(rows, 2, 1);
}

TEST(LineShape, DrawsItselfOnAndItsHeadOnlyAtTheEnd) {
    const core::LineShape arrow{0.8f, 0, 0, false, true};
    auto right_end = [&](float reveal) {
        Canvas c = blank(1080, 1920);
        draw_line_shape(c, c.size(), 1080, 1920, line_layer(reveal), arrow, {255, 255, 255});
        std::uint32_t last = 0;
        for (std::uint32_t x = 0; x < 1080; ++x)
            if (alpha(c, 1080, x, 960) > 0) last = x;
        // The head's sides reach 0.6 × 5 thicknesses off the line: 22 px before the tip,
        // about 13 px above it.
        bool head = false;
        for (std::uint32_t y = 935; y < 954; ++y) head = head || alpha(c, 1080, 950, y) > 0;
        return std::pair{last, head};
    };
    EXPECT_EQ(right_end(0).first, 0u);
    EXPECT_NEAR(double(right_end(0.5f).first), 108 + 0.5 * 864, 6);
    EXPECT_FALSE(right_end(0.97f).second);
    EXPECT_TRUE(right_end(0.98f).second);
    // Under a pixel draws nothing, head included.
    Canvas c = blank(100, 100);
    draw_line_shape(c, c.size(), 100, 100, line_layer(1), {0.005f, 0, 0, false, true},
                    {255, 255, 255});
    EXPECT_EQ(ink(c), 0u);
}

struct HeadCase {
    std::uint32_t W, H;
    double thickness, head;
};

// CTest names each case by its frame rather than its bytes.
void PrintTo(const HeadCase& c, std::ostream* os) {
    *os << c.W << "x" << c.H;
}

class LineHead : public ::testing::TestWithParam<HeadCase> {};

TEST_P(LineHead, ReachesFiveThicknessesBackFromTheTip) {
    const HeadCase& c = GetParam();
    Canvas canvas = blank(c.W, c.H);
    draw_line_shape(canvas, canvas.size(), c.W, c.H, line_layer(1), {0.8f, 0, 0, false, true},
                    {255, 255, 255});
    // Off the shaft only the head's sides have ink, and the farthest back of it is the round cap
    // half a thickness beyond a side's end.
    const double tip = 0.9 * c.W, mid = 0.5 * c.H;
    double back = tip;
    for (std::uint32_t y = 0; y < c.H; ++y) {
        if (std::abs(y + 0.5 - mid) < c.thickness) continue;
        for (std::uint32_t x = 0; x < c.W; ++x)
            if (alpha(canvas, c.W, x, y) > 127) back = std::min(back, x + 0.5);
    }
    EXPECT_NEAR(tip - back, c.head + c.thickness / 2, 1.5);
}

INSTANTIATE_TEST_SUITE_P(FrameSizes, LineHead,
                         ::testing::Values(HeadCase{1080, 1920, 6.48, 32.4},
                                           HeadCase{1920, 1080, 6.48, 32.4},
                                           HeadCase{300, 333, 2, 10}));

TEST(LineShape, BendBowsClockwiseAndDashesAreWholeSegments) {
    Canvas c = blank(1000, 1000);
    TitleLayer l = line_layer(1);
    draw_line_shape(c, c.size(), 1000, 1000, l, {0.8f, 0, 0.25f, false, false}, {255, 255, 255});
    // The middle of an 800 px line bent by 0.25 lies 100 px below it.
    std::uint32_t lowest = 0;
    for (std::uint32_t y = 0; y < 1000; ++y)
        if (alpha(c, 1000, 500, y) > 127) lowest = y;
    EXPECT_NEAR(double(lowest), 600.0, 5.0);
    const auto P = sample_quadratic_curve({0, 0}, {50, 100}, {100, 0}, 2);
    ASSERT_EQ(P.size(), 3u);
    EXPECT_FLOAT_EQ(P[1].y, 50.0f);
    Canvas dashed = blank(1000, 1000), solid = blank(1000, 1000);
    draw_line_shape(dashed, dashed.size(), 1000, 1000, l, {0.8f, 0, 0, true, false},
                    {255, 255, 255});
    draw_line_shape(solid, solid.size(), 1000, 1000, l, {0.8f, 0, 0, false, false},
                    {255, 255, 255});
    EXPECT_LT(ink(dashed), ink(solid) * 0.7);
    EXPECT_GT(ink(dashed), ink(solid) * 0.3);
}

struct Graphics : ::testing::Test {
    std::unique_ptr<TextRenderer> r = load_builtin_fonts();

    Canvas draw(const core::Graphic& g, TitleLayer l = {}, std::uint32_t W = 800,
                std::uint32_t H = 800) {
        Canvas c = blank(W, H);
        l.style.graphic = g;
        draw_text_element(*r, c, c.size(), W, H, {l});
        return c;
    }
};

core::Graphic rect(float w, float h) {
    core::Graphic g;
    g.w = w;
    g.h = h;
    g.fill = "#ff0000";
    return g;
}

TEST_F(Graphics, ARedFillReadsBackBlueFirst) {
    const Canvas c = draw(rect(0.5f, 0.5f));
    const std::size_t mid = (std::size_t(400) * 800 + 400) * 4;
    EXPECT_EQ((std::array<int, 4>{c[mid], c[mid + 1], c[mid + 2], c[mid + 3]}),
              (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(Graphics, RoundOneMakesPillEnds) {
    core::Graphic g = rect(0.5f, 0.125f);  // 400 × 100 px
    g.round = 1;
    const Canvas pill = draw(g);
    // 50 px in from the left end the pill is full height; at its very corner it is empty.
    EXPECT_EQ(alpha(pill, 800, 250, 352), 255);
    EXPECT_EQ(alpha(pill, 800, 202, 352), 0);
    g.round = 0;
    EXPECT_EQ(alpha(draw(g), 800, 202, 352), 255);
}

TEST_F(Graphics, DrawOnShowsTheOutlineFirstThenTheFill) {
    core::Graphic g = rect(0.5f, 0.5f);
    g.stroke = "#ffffff";
    TitleLayer l;
    l.draw = 0.5f;
    const Canvas half = draw(g, l);
    EXPECT_EQ(alpha(half, 800, 400, 400), 0);  // no fill yet
    EXPECT_GT(alpha(half, 800, 300, 200), 0);  // the top edge from the left
    EXPECT_EQ(alpha(half, 800, 300, 600), 0);  // the bottom edge comes later
    l.draw = 0.8f;
    // Half strength: 128 of 255, give or take the rasteriser's rounding.
    EXPECT_NEAR(alpha(draw(g, l), 800, 400, 400), 128, 1);
    l.draw = 1;
    EXPECT_EQ(alpha(draw(g, l), 800, 400, 400), 255);
    // Without a stroke the draw-on outline takes the fill colour.
    g.stroke.reset();
    l.draw = 0.3f;
    const Canvas outline = draw(g, l);
    EXPECT_EQ(alpha(outline, 800, 400, 400), 0);
    EXPECT_GT(alpha(outline, 800, 300, 200), 0);
}

TEST_F(Graphics, RotationTurnsAboutTheCentreAndScaleGrows) {
    core::Graphic g = rect(0.5f, 0.125f);
    g.rotation = 90;
    TitleLayer l;
    l.scale = 2;
    const Canvas c = draw(g, l, 800, 800);
    // A 400 × 100 box turned a quarter and doubled: 200 wide, 800 tall about the centre.
    EXPECT_EQ(alpha(c, 800, 400, 50), 255);
    EXPECT_EQ(alpha(c, 800, 250, 400), 0);
    EXPECT_EQ(alpha(c, 800, 320, 400), 255);
}

TEST_F(Graphics, ADashedOutlineDrawingItselfOnShowsNoDashes) {
    core::Graphic g = rect(0.5f, 0.5f);  // 400 × 400 px from (200, 200)
    g.fill.reset();
    g.stroke = "#ffffff";
    g.round = 0;
    g.dashed = true;
    auto gaps_along_top = [&](float part) {
        TitleLayer l;
        l.draw = part;
        const Canvas c = draw(g, l);
        int gaps = 0;
        for (std::uint32_t x = 210; x < 590; ++x) gaps += alpha(c, 800, x, 200) == 0;
        return gaps;
    };
    // Half drawn: the top edge whole and the rest to come; once drawn, the dashes.
    EXPECT_EQ(gaps_along_top(0.5f), 0);
    EXPECT_GT(gaps_along_top(1), 50);
}

struct GrowCase {
    float scale;
    double start, end;  // the line's ink along its row, in frame pixels
};

void PrintTo(const GrowCase& c, std::ostream* os) {
    *os << "scale " << c.scale;
}

class LineGrowth : public ::testing::TestWithParam<GrowCase> {};

TEST_P(LineGrowth, AScaledLineGrowsFromItsStart) {
    auto r = load_builtin_fonts();
    core::Graphic g;
    g.kind = core::GKind::Line;
    g.dx = 0.3f;
    g.dy = 0;
    g.stroke = "#ffffff";
    TitleLayer l;
    l.x = 0.2f;
    l.scale = GetParam().scale;
    l.style.graphic = g;
    Canvas c = blank(800, 800);
    draw_text_element(*r, c, c.size(), 800, 800, {l});
    std::uint32_t first = 800, last = 0;
    for (std::uint32_t x = 0; x < 800; ++x)
        if (alpha(c, 800, x, 400) > 127) first = std::min(first, x), last = x;
    // Round caps reach half the scaled thickness (6.4 px) beyond either end.
    const double cap = 3.2 * GetParam().scale;
    EXPECT_NEAR(first + 0.5, GetParam().start - cap, 2);
    EXPECT_NEAR(last + 0.5, GetParam().end + cap, 2);
}

INSTANTIATE_TEST_SUITE_P(Scales, LineGrowth,
                         ::testing::Values(GrowCase{1, 160, 400}, GrowCase{2, 160, 640},
                                           GrowCase{0.5f, 160, 280}));

TEST_F(Graphics, OpacityAboveOneCountsAsOne) {
    TitleLayer l;
    l.opacity = 0.5f;
    const Canvas half = draw(rect(0.5f, 0.5f), l);
    EXPECT_EQ(alpha(half, 800, 400, 400), 128);
    l.opacity = 1.5f;
    EXPECT_EQ(alpha(draw(rect(0.5f, 0.5f), l), 800, 400, 400), 255);
}

TEST_F(Graphics, AnArrowHasItsHeadAndADashedShaft) {
    core::Graphic g;
    g.kind = core::GKind::Line;
    g.dx = 0.6f;
    g.dy = 0;
    g.stroke = "#ffffff";
    g.dashed = true;
    g.head_end = true;
    TitleLayer l;
    l.x = 0.2f;
    const Canvas c = draw(g, l);
    // The head is wider than the shaft near its tip.
    int head_rows = 0, shaft_rows = 0;
    for (std::uint32_t y = 340; y < 460; ++y) {
        head_rows += alpha(c, 800, 620, y) > 0;
        shaft_rows += alpha(c, 800, 200, y) > 0;
    }
    EXPECT_GT(head_rows, 2 * std::max(shaft_rows, 1));
    // Dashes leave gaps along the shaft.
    int gaps = 0;
    for (std::uint32_t x = 170; x < 560; ++x) gaps += alpha(c, 800, x, 400) == 0;
    EXPECT_GT(gaps, 50);
}

TEST_F(Graphics, ALabelKeepsItsPixelSizeOnAnyBox) {
    auto label_rows = [&](float w, float h) {
        core::Graphic g = rect(w, h);
        g.fill.reset();
        TitleLayer l;
        l.text = "I";
        l.style.outline = false;
        const Canvas c = draw(g, l);
        int rows = 0;
        for (std::uint32_t y = 0; y < 800; ++y) rows += alpha(c, 800, 400, y) > 127;
        return rows;
    };
    EXPECT_NEAR(label_rows(0.3f, 0.12f), label_rows(0.9f, 0.9f), 2);
}

TEST_F(Graphics, HugeAndNonsenseValuesDrawWithoutHugeSurfaces) {
    core::Graphic g;
    g.kind = core::GKind::Line;
    g.thick = 1e6f;
    TitleLayer l;
    draw(g, l);
    g.dx = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ink(draw(g, l)), 0u);
    core::Graphic big = rect(1e6f, 1e6f);
    big.stroke = "#ffffff";
    big.thick = 1e6f;
    draw(big, l);
}

}  // namespace
}  // namespace tavelin::app
