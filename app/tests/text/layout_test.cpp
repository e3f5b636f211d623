#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "text/glyph_raster.h"
#include "text/text_layout.h"
#include "text/text_renderer.h"

namespace tavelin::app {
namespace {

const TextRenderer& R() {
    return measuring_renderer();
}

TEST(TextSize, FollowsTheShorterOfOnePointSixWidthsAndTheHeight) {
    core::TextStyle s;
    s.size = 0.05f;
    EXPECT_NEAR(base_text_size(s, 1, 1080, 1920), 86.4f, 1e-3);
    EXPECT_NEAR(1.15f * base_text_size(s, 1, 1080, 1920), 99.36f, 1e-3);
    EXPECT_NEAR(base_text_size(s, 1, 1920, 1080), 54.0f, 1e-3);
}

TEST(TextFit, AWordTwiceTheRoomDrawsAtHalfSize) {
    TitleLayer l;
    l.text = "MMMMMMMM";
    l.style.size = 0.5f;
    const FontFace& f = R().display_font("inter-black");
    // With H the shorter of 1.6 W and H, P0 is 100 px whatever the width.
    const float H = 200, P0 = 100;
    const float word = R().shape_run(f, l.text, P0, P0, 0).width;
    // The frame width at which that one word is twice 0.88 W.
    const float W = word / 1.76f;
    ASSERT_EQ(base_text_size(l.style, 1, W, H), P0);
    EXPECT_NEAR(text_fit_scale(l, W, H), 0.5f, 1e-4);
    l.style.size = 0.05f;
    // The widest word decides, not the widest line: a long line of short words fits as is.
    l.text = "a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h";
    EXPECT_EQ(text_fit_scale(l, 1080, 1920), 1.0f);
}

TEST(LineBreaking, HardBreaksEmptyLinesAndWrapping) {
    const FontFace& f = R().display_font("inter-black");
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\n\nb", {"a", "", "b"}}, {"a\n", {"a"}}, {"x\r\ny", {"x", "y"}}, {"  ", {""}},
        {"one  two", {"one two"}},
    };
    for (const Case& c : cases) EXPECT_EQ(R().layout_lines(f, c.text, 50, 1e6f), c.lines) << c.text;
    // Three words of which two fit together: two lines, the first with one space.
    const float two = R().shape_run(f, "wide wide", 50, 50, 0).width;
    EXPECT_EQ(R().layout_lines(f, "wide wide wide", 50, two + 1),
              (std::vector<std::string>{"wide wide", "wide"}));
}

// Greedy breaking, measured on whole lines: every line of more than one word fits the width,
// and the next line's first word would not have fitted after it. Kerned pairs across the
// spaces, fallback letters and words wider than the width all keep the rule.
TEST(LineBreaking, EachLineTakesAsManyWordsAsFitMeasuredWhole) {
    const FontFace& f = R().display_font("inter-black");
    const char* texts[] = {
        "AVATAR Wave To Yes TAVOLA AWAY VA AV AV AV AV AV Ta Te To Tu Wo We Yo",
        "the quick brown fox jumps over the lazy dog again and again and again today",
        "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E mixed "
        "\u0939\u093F\u0928\u094D\u0926\u0940 words here \u0915\u093F\u0924\u093E\u092C",
        "Supercalifragilisticexpialidocious is a word wider than the room, then small ones",
    };
    for (const char* text : texts)
        for (float wrap : {90.37f, 173.5f, 260.1f, 411.9f, 733.3f}) {
            const auto lines = R().layout_lines(f, text, 50, wrap);
            std::vector<std::string> words;
            for (std::string_view w : text_words(text)) words.emplace_back(w);
            std::size_t next = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const auto in_line = text_words(lines[i]);
                ASSERT_FALSE(in_line.empty()) << text;
                next += in_line.size();
                if (in_line.size() > 1) {
                    EXPECT_LE(R().shape_run(f, lines[i], 50, 50, 0).width, wrap)
                        << lines[i] << " at " << wrap;
                }
                if (i + 1 < lines.size()) {
                    EXPECT_GT(R().shape_run(f, lines[i] + " " + words[next], 50, 50, 0).width, wrap)
                        << lines[i] << " + " << words[next] << " at " << wrap;
                }
            }
            EXPECT_EQ(next, words.size()) << text;
            // Asked again, the same lines.
            EXPECT_EQ(R().layout_lines(f, text, 50, wrap), lines);
        }
}

TEST(LineBreaking, ATinyScaleBreaksFewerLines) {
    // Below 0.05 the layout size shrinks with the scale.
    const FontFace& f = R().display_font("inter-black");
    const std::string text = "the quick brown fox jumps over the lazy dog again and again";
    core::TextStyle s;
    auto lines_at = [&](float scale) {
        const float P0 = base_text_size(s, scale, 1080, 1920);
        return R().layout_lines(f, text, P0 / std::max(scale, 0.05f), 0.88f * 1080).size();
    };
    EXPECT_GT(lines_at(1.0f), 1u);
    EXPECT_EQ(lines_at(0.5f), lines_at(1.0f));
    EXPECT_LT(lines_at(0.04f), lines_at(1.0f));
}

TEST(Measuring, TheEmptyBoxAndStylesWithoutOne) {
    TitleLayer l;
    l.text = "a long text that has no box at all";
    EXPECT_FALSE(R().measure_text(l, 1080, 1920));
    l.text = "";
    l.style.background = "#000000";
    const auto box = R().measure_text(l, 1080, 1920);
    ASSERT_TRUE(box);
    const float P0 = 86.4f;
    EXPECT_NEAR(box->first * 1080, 0.7f * P0, 1e-2);
    EXPECT_NEAR(box->second * 1920, 0.24f * P0, 1e-2);
    l.style.box_min = std::numeric_limits<float>::quiet_NaN();
    const auto nan_box = R().measure_text(l, 1080, 1920);
    ASSERT_TRUE(nan_box);
    EXPECT_NEAR(nan_box->first, box->first, 1e-6);
}

TEST(GlyphRaster, CoverageSumsToTheOutlinesArea) {
    auto area = [](const std::vector<OutlineOp>& ops) {
        AreaRaster r(0, 0, 40, 40);
        r.outline(ops, 0, 40, 1, 1);
        float sum = 0, total = 0;
        for (std::uint32_t y = 0; y < r.rows(); ++y)
            for (std::uint32_t x = 0; x < r.stride(); ++x) {
                sum += r.cells()[y * r.stride() + x];
                total += std::min(std::abs(sum), 1.0f);
            }
        return total;
    };
    auto op = [](OutlineOp::Kind k, std::initializer_list<float> xy) {
        OutlineOp o;
        o.kind = k;
        int i = 0;
        for (auto it = xy.begin(); it != xy.end(); it += 2, ++i) o.x[i] = *it, o.y[i] = *(it + 1);
        return o;
    };
    // A 10.5 × 7.25 square off the pixel grid.
    const std::vector<OutlineOp> square = {
        op(OutlineOp::Move, {3.3f, 5.1f}), op(OutlineOp::Line, {13.8f, 5.1f}),
        op(OutlineOp::Line, {13.8f, 12.35f}), op(OutlineOp::Line, {3.3f, 12.35f})};
    EXPECT_NEAR(area(square), 10.5f * 7.25f, 0.05f);
    // A circle of radius 12 from four cubic quarters.
    const float c = 20, r = 12, k = 0.5522847f * r;
    const std::vector<OutlineOp> circle = {
        op(OutlineOp::Move, {c + r, c}),
        op(OutlineOp::Cubic, {c + r, c + k, c + k, c + r, c, c + r}),
        op(OutlineOp::Cubic, {c - k, c + r, c - r, c + k, c - r, c}),
        op(OutlineOp::Cubic, {c - r, c - k, c - k, c - r, c, c - r}),
        op(OutlineOp::Cubic, {c + k, c - r, c + r, c - k, c + r, c})};
    EXPECT_NEAR(area(circle), float(M_PI) * r * r, 0.01f * float(M_PI) * r * r);
}

}  // namespace
}  // namespace tavelin::app
