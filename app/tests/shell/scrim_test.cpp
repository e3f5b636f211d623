#include "shell/scrim.h"

#include <gtest/gtest.h>

#include "shell/theme.h"

namespace tavelin::app {
namespace {

const std::vector<ui::Shadow> kSoft{{0, 10, 15, -3, {0, 0, 0, 0.1f}},
                                    {0, 4, 6, -4, {0, 0, 0, 0.1f}}};
const std::vector<ui::Shadow> kDeep{{0, 24, 64, 0, rgba(0x00000099)}};

TEST(SheetCard, EachLookHasItsColourFrameAndShadow) {
    struct Case {
        SheetLook look;
        std::uint32_t bg;
        float border;
        std::vector<ui::Shadow> shadows;
    };
    const Case cases[] = {
        {SheetLook::Plain, palette::raised, 0.0f, {}},
        {SheetLook::Framed, palette::panel, 1.0f, kSoft},
        {SheetLook::Deep, palette::panel, 1.0f, kDeep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.look));
        ui::Box card = sheet_card("card", {.look = c.look, .radius = 14});
        EXPECT_EQ(card.style.direction, ui::Direction::Column);
        EXPECT_EQ(std::get<ui::Color>(card.style.bg), rgb(c.bg));
        EXPECT_EQ(card.style.border.top, c.border);
        EXPECT_EQ(card.style.border.left, c.border);
        if (c.border > 0) {
            EXPECT_EQ(card.style.border_color, rgb(palette::border));
        }
        EXPECT_EQ(card.style.shadows, c.shadows);
        EXPECT_EQ(card.style.radius.top_left, 14.0f);
        EXPECT_EQ(card.style.radius.bottom_right, 14.0f);
    }
}

// A card that keeps its presses or clicks stops them before the dim under it sees them.
TEST(SheetCard, KeepsPressesAndClicksAsAsked) {
    struct Case {
        bool presses, clicks;
    };
    for (const Case c :
         {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << c.presses << c.clicks);
        ui::Box card = sheet_card("card", {.keep_presses = c.presses, .keep_clicks = c.clicks});
        const ui::Interactivity* in = card.interactivity();
        const bool downs = in && !in->down.empty();
        const bool click = in && static_cast<bool>(in->click);
        EXPECT_EQ(downs, c.presses);
        if (downs) {
            EXPECT_EQ(in->down.front().first, ui::MouseButton::Left);
        }
        EXPECT_EQ(click, c.clicks);
    }
}

}  // namespace
}  // namespace tavelin::app
