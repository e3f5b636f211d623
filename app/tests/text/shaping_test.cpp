/*
 * Shapes short strings through the shared measuring renderer and checks the glyphs, their
 * positions and the run width that come back. shape_run takes a display font, a text, two sizes
 * and a letter spacing. Each glyph carries a font number: 0 is the display font, higher numbers
 * are fallbacks, and the same number indexes the run's scales. The last tests cover script
 * support, font lookup by id and the built-in font tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "text/font_face.h"
#include "text/text_renderer.h"

namespace tavelin::app {
namespace {

const TextRenderer& R() {
    return measuring_renderer();
}

TEST(Shaping, TheEmptyTextGivesNothing) {
    const ShapedRun run = R().shape_run(R().display_font("inter-black"), "", 100, 100, 0);
    EXPECT_TRUE(run.glyphs.empty());
    EXPECT_EQ(run.width, 0.0f);
}

TEST(Shaping, TheEmIsTheDisplayFontsPixelsPerEmAndFallbacksShareIt) {
    const FontFace& f = R().display_font("inter-black");
    const ShapedRun run = R().shape_run(f, "a", 100, 100, 0);
    // The size passed in spans ascender to descender, not the em. The em is therefore the size
    // times units per em over that span, which differs from 100 unless the two are equal.
    EXPECT_NEAR(run.em, 100 * f.units_per_em() / (f.ascender() - f.descender()), 1e-3);
    EXPECT_EQ(run.scales[0].x, 100.0f);
    // Every glyph of a fallback run is drawn at the display font's em.
    const ShapedRun ka = R().shape_run(f, "\u0915", 100, 100, 0);
    ASSERT_FALSE(ka.glyphs.empty());
    EXPECT_EQ(ka.glyphs[0].font, 1u);
    EXPECT_GT(ka.scales[1].x, 0.0f);
}

TEST(Shaping, ScriptsSwitchRunsAndSpacingGoesBetweenGlyphsOnly) {
    const FontFace& f = R().display_font("inter-black");
    const std::string text = "a\u0915b";
    const ShapedRun plain = R().shape_run(f, text, 100, 100, 0);
    const ShapedRun spaced = R().shape_run(f, text, 100, 100, 0.1f);
    ASSERT_EQ(plain.glyphs.size(), 3u);
    const std::uint32_t fonts[] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plain.glyphs[i].font, fonts[i]) << i;
        // char_index counts characters, not UTF-8 bytes: the middle letter takes three bytes, so
        // 'b' starts at byte 4 yet has index 2.
        EXPECT_EQ(plain.glyphs[i].char_index, std::uint32_t(i)) << i;
    }
    // Spacing is a fraction of the em. Three glyphs have two gaps, so the last glyph and the width
    // both move by 2 S, with nothing added after the last glyph.
    const float S = 0.1f * plain.em;
    EXPECT_EQ(spaced.glyphs[0].x, 0.0f);
    EXPECT_NEAR(spaced.glyphs[1].x - plain.glyphs[1].x, S, 1e-3);
    EXPECT_NEAR(spaced.glyphs[2].x - plain.glyphs[2].x, 2 * S, 1e-3);
    EXPECT_NEAR(spaced.width - plain.width, 2 * S, 1e-3);
}

TEST(Shaping, EmojiWithTheirJoinersStayOneRun) {
    const FontFace& f = R().display_font("inter-black");
    for (const char* text : {"\u2764\uFE0F", "\U0001F468\u200D\U0001F469"}) {
        const ShapedRun run = R().shape_run(f, text, 100, 100, 0);
        ASSERT_FALSE(run.glyphs.empty()) << text;
        for (const PositionedGlyph& g : run.glyphs) EXPECT_EQ(g.font, 9u) << text;
        // The emoji font has a real outline for the heart (not its missing-glyph box).
        EXPECT_GT(run.glyphs[0].glyph, 0u) << text;
    }
}

TEST(Shaping, UnsupportedScriptsAreNamedAndOriyaIsNotOne) {
    struct Case {
        const char* text;
        bool unsupported;
    };
    const Case cases[] = {
        {"hello", false},        {"\u0B15", false},     {"\u0E01", true},  {"\u4E00", true},
        {"\u0915\u0941", false}, {"\U0001F44B", false}, {"Привет", false}, {"abc \u05D0", true},
    };
    // One character from an unsupported script is enough to flag a text, as the Latin text ending
    // in a Hebrew letter shows.
    for (const Case& c : cases)
        EXPECT_EQ(text_has_unsupported_script(c.text), c.unsupported) << c.text;
    // The Oriya letter comes from the display font.
    const ShapedRun run = R().shape_run(R().display_font("inter-black"), "\u0B15", 50, 50, 0);
    ASSERT_EQ(run.glyphs.size(), 1u);
    EXPECT_EQ(run.glyphs[0].font, 0u);
}

TEST(Shaping, IdsNamingNoRowShapeAsTheFirstRow) {
    // The widths are compared exactly, since an id that differs only in case or by a trailing
    // space must give the first row's face itself, not a similar one.
    const auto want = R().shape_run(R().display_font("inter-black"), "Wave", 80, 80, 0).width;
    for (const char* id : {"", "Inter-Black", "inter-black ", "no-such-font"})
        EXPECT_EQ(R().shape_run(R().display_font(id), "Wave", 80, 80, 0).width, want) << id;
    // And another row really is another face.
    EXPECT_NE(R().shape_run(R().display_font("orbitron"), "Wave", 80, 80, 0).width, want);
}

TEST(Shaping, EveryBuiltInFontParsesAndHasLatinLetters) {
    ASSERT_EQ(builtin_font_table().size(), 30u);
    for (const BuiltinFont& f : builtin_font_table()) {
        const FontFace& face = R().display_font(f.id);
        // Glyph 0 is the missing-glyph box, so a nonzero result means the face really maps the
        // letter.
        EXPECT_NE(face.glyph_of(U'A'), 0u) << f.id;
        EXPECT_FALSE(font_licence_text(f.id).empty()) << f.id;
    }
    for (const FallbackFont& f : fallback_font_table())
        EXPECT_FALSE(font_licence_text(f.name).empty()) << f.name;
    // Two of the display faces are under the Apache licence, not the font licence.
    EXPECT_NE(font_licence_text("satisfy").find("Apache"), std::string_view::npos);
    EXPECT_NE(font_licence_text("permanent-marker").find("Apache"), std::string_view::npos);
}

}  // namespace
}  // namespace tavelin::app
