#include "input/paragraph_shape.h"

#include <gtest/gtest.h>

#include "ui/utf16.h"

namespace tavelin::app {
namespace {

constexpr float kLine = 20.0f;

ui::TextStyle style() {
    ui::TextStyle s;
    s.family = "Inter";
    s.size = 13.5f;
    return s;
}

void expect_same_glyphs(const ParagraphShape& a, const ParagraphShape& b) {
    ASSERT_EQ(a.rows(), b.rows());
    for (std::size_t r = 0; r < a.rows(); ++r) {
        EXPECT_EQ(a.row_start(r), b.row_start(r));
        const auto& ga = a.glyphs().rows.at(r).glyphs;
        const auto& gb = b.glyphs().rows.at(r).glyphs;
        ASSERT_EQ(ga.size(), gb.size());
        for (std::size_t g = 0; g < ga.size(); ++g) {
            EXPECT_EQ(ga[g].id, gb[g].id);
            EXPECT_FLOAT_EQ(ga[g].x, gb[g].x);
            EXPECT_FLOAT_EQ(ga[g].y, gb[g].y);
            EXPECT_FLOAT_EQ(ga[g].to, gb[g].to);
        }
    }
}

// Every edit keeps some words of the shape before it: the result must be what shaping the
// new text afresh gives, wherever the edit falls (in a ligature, next to a kerning pair, at a
// space, before a mark, pushing a word to the next row or pulling it back).
TEST(ParagraphShape, AnEditKeepingWordsGivesWhatAFreshShapeGives) {
    struct Edit {
        const char* before;
        const char* after;
    };
    const Edit edits[] = {
        {"office AVA waffle", "offfice AVA waffle"},
        {"office AVA waffle", "office AVAV waffle"},
        {"office AVA waffle", "office AVA waffles"},
        {"office AVA waffle", "officeAVA waffle"},
        {"office AVA waffle", "office A VA waffle"},
        {"office AVA waffle", "office \xCC\x81" "AVA waffle"},
        {"office AVA waffle", "office AVA\xCC\x81 waffle"},
        {"words wrap here when a row is full", "words wrap here when a row is fullest"},
        {"words wrap here when a row is fullest", "words wrap here when a row is full"},
        {"a a a a", "a a a a a"},
        {"caf\xC3\xA9 au lait", "caf\xC3\xA9s au lait"},
        {"   leading", "    leading"},
        {"trailing  ", "trailing   "},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.after);
        const auto was = ParagraphShape::make(e.before, style(), 160, kLine);
        const auto spliced = ParagraphShape::make(e.after, style(), 160, kLine, was.get());
        const auto fresh = ParagraphShape::make(e.after, style(), 160, kLine);
        EXPECT_TRUE(spliced->by_words());
        expect_same_glyphs(*spliced, *fresh);
    }
}

TEST(ParagraphShape, RightToLeftAndUnbreakableTextIsLaidOutWhole) {
    const char* texts[] = {
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D world",  // Hebrew, then Latin
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",  // wider than a row
        "tab\there",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const auto s = ParagraphShape::make(t, style(), 160, kLine);
        EXPECT_FALSE(s->by_words());
        EXPECT_GE(s->rows(), 1u);
    }
    EXPECT_GE(ParagraphShape::make(texts[1], style(), 160, kLine)->rows(), 2u);
}

// The caret before each character is found again at its own position, on every row of
// either form; past a wrapped row's end the caret stays on that row.
TEST(ParagraphShape, CaretPositionsAndHitsAgree) {
    const char* texts[] = {
        "words wrap here when a row is full of them, caf\xC3\xA9 e\xCC\x81t\xC3\xA9",
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D and more words to wrap this row",
        "",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const std::string text = t;
        const auto s = ParagraphShape::make(text, style(), 120, kLine);
        float last_y = 0.0f;
        for (std::size_t i = 0; i <= text.size(); i = ui::next_grapheme(text, i)) {
            const ui::Point at = s->pos_for(i, kLine);
            EXPECT_GE(at.y, last_y) << i;
            last_y = at.y;
            if (s->by_words()) {
                EXPECT_EQ(s->index_for({at.x + 0.1f, at.y + 1}, kLine), i) << i;
            }
            if (i == text.size()) break;
        }
        for (std::size_t r = 0; s->by_words() && r + 1 < s->rows(); ++r) {
            const std::size_t hit = s->index_for({1000.0f, r * kLine + 1}, kLine);
            EXPECT_LT(hit, s->row_start(r + 1));
            EXPECT_EQ(s->pos_for(hit, kLine).y, r * kLine);
        }
    }
}

}  // namespace
}  // namespace tavelin::app
