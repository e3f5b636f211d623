/*
 * Builds the export dialog's small widgets from plain values and reads sizes, borders and child
 * counts straight from the returned boxes, so no window or view is needed.
 */
#include "export_dialog/dialog_widgets.h"

#include <gtest/gtest.h>

namespace tavelin::app {
namespace {

TEST(DialogWidgets, AspectIconsFitTheShapeInTheSquare) {
    struct Case {
        const char* aspect;
        float w, h;
    };
    // The longer side fills the 40 square and the other follows the ratio: 40 x 9 / 16 = 22.5.
    for (const Case c : {Case{"16:9", 40, 22.5f}, Case{"9:16", 22.5f, 40}, Case{"1:1", 40, 40}}) {
        ui::Box icon = aspect_icon(*core::Aspect::parse(c.aspect), 40);
        EXPECT_EQ(icon.style.w, ui::px(c.w)) << c.aspect;
        EXPECT_EQ(icon.style.h, ui::px(c.h)) << c.aspect;
    }
    ui::Box same = frame_icon(80);
    EXPECT_EQ(same.style.w, ui::px(68));
    EXPECT_EQ(same.style.border_style, ui::Stroke::Dashed);
}

TEST(DialogWidgets, TheProgressBarHoldsItsFraction) {
    // Fractions outside 0 to 1 are held to the ends, so 1.3 fills the bar and -0.2 leaves it
    // empty.
    for (const auto& [fraction, width] :
         {std::pair{1.3, 100.0f}, std::pair{-0.2, 0.0f}, std::pair{0.25, 25.0f}}) {
        ui::Box bar = progress_bar(fraction);
        ASSERT_EQ(bar.kids().size(), 1u);
        EXPECT_EQ(bar.kids()[0]->style.w, ui::pct(width)) << fraction;
    }
}

TEST(DialogWidgets, ACompactTileShowsOnlyTheBadgeAndTheName) {
    ChoiceCard card{0, 0xE62117, "YouTube", "YT", "1080p · 30 fps", "1920×1080", true, false};
    ui::Box full = choice_card(card);
    EXPECT_EQ(full.kids().size(), 4u);
    EXPECT_EQ(full.kids()[0]->style.w, ui::px(34));
    // The same card is built twice, so the drop from four children to two comes from this flag
    // alone.
    card.compact = true;
    ui::Box compact = choice_card(card);
    EXPECT_EQ(compact.kids().size(), 2u);
    EXPECT_EQ(compact.kids()[0]->style.w, ui::px(24));
}

TEST(DialogWidgets, StageTextStylesByClipKind) {
    core::TextClip text;
    text.style = core::Json::object({{"size", 0.1}});
    const auto t = stage_text_style(core::Clip(text));
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->size, 0.1f);
    EXPECT_FALSE(t->uppercase);
    // Neither caption style nor case is set here, so 0.044 and the capitals are the defaults,
    // which differ from a text clip's; a media clip has no text style at all.
    core::CaptionClip caption;
    const auto c = stage_text_style(core::Clip(caption));
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->size, 0.044f);
    EXPECT_TRUE(c->uppercase);
    EXPECT_FALSE(stage_text_style(core::Clip(core::MediaClip{})));
}

}  // namespace
}  // namespace tavelin::app
