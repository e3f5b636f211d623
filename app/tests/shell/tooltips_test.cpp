/*
 * Checks the tooltip texts, their lookup by widget id and the rewriting of Mac key glyphs into
 * words. The table keeps glyphs in its texts, so a text from tooltip_text_for_id still has to pass
 * through shortcut_glyphs_to_words before it reads as words.
 */
#include "shell/tooltips.h"

#include <gtest/gtest.h>

namespace tavelin::app {
namespace {

TEST(Tooltips, GlyphsBecomeWords) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain text, ünïcode → kept", "plain text, ünïcode → kept"},
        {"Redo (Ctrl+\u21E7Z)", "Redo (Ctrl+Shift+Z)"},
        {"\u2318\u2325\u21E7\u232B", "Ctrl+Alt+Shift+Backspace"},
        // Other three-byte characters that share the first byte stay as they are.
        {"\u2212 \u2190 \u21E6", "\u2212 \u2190 \u21E6"},
        // A cut-off glyph at the end is copied byte for byte.
        {std::string("a\xE2\x8C"), std::string("a\xE2\x8C")},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(shortcut_glyphs_to_words(in), out) << in;
    // Each ⌫ grows from 3 bytes to 9: past the first reservation, still written out whole.
    std::string many;
    // 20 glyphs make 60 bytes of input and 180 bytes of output.
    for (int i = 0; i < 20; ++i) many += "\u232B";
    std::string want;
    for (int i = 0; i < 20; ++i) want += "Backspace";
    EXPECT_EQ(shortcut_glyphs_to_words(many), want);
    EXPECT_EQ(*key_label_shared(key_label("\u2318E")), "Ctrl+E");
}

TEST(Tooltips, BuiltInTable) {
    // Ids match whole and with case: "play2", "Play" and "pla" find nothing although "play"
    // exists.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"undo", "Undo (Ctrl+Z)"},
        {"redo", "Redo (Ctrl+\u21E7Z)"},
        {"tl-zoom-in", "Zoom in (Ctrl++)"},
        {"tl-zoom-out", "Zoom out (Ctrl+\u2212)"},
        {"export", "Save your video as a file (Ctrl+E)"},
        {"play", "Play / pause (Space)"},
        {"rail-captions", "Automatic captions from speech"},
        {"play2", std::nullopt},
        {"Play", std::nullopt},
        {"pla", std::nullopt},
        {"", std::nullopt},
        {"rail-audio", std::nullopt},
    };
    for (const auto& [id, text] : cases) EXPECT_EQ(tooltip_text_for_id(id), text) << id;
    EXPECT_EQ(tooltip_text_for_id("tl-delete"), tooltip_text_for_id("ctx-delete"));
    EXPECT_EQ(shortcut_glyphs_to_words(*tooltip_text_for_id("redo")), "Redo (Ctrl+Shift+Z)");
}

TEST(Tooltips, AutoTooltipOnlyForKnownIds) {
    ui::Box known = ui::div();
    with_auto_tooltip(known.id("export"), "export");
    ASSERT_NE(known.interactivity(), nullptr);
    EXPECT_TRUE(known.interactivity()->tooltip);
    ui::Box unknown = ui::div();
    with_auto_tooltip(unknown.id("export2"), "export2");
    // The box has an id, so it may own an interactivity record without a tooltip; both outcomes
    // count as no tooltip.
    EXPECT_TRUE(unknown.interactivity() == nullptr || !unknown.interactivity()->tooltip);
}

}  // namespace
}  // namespace tavelin::app
