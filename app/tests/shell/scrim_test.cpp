#include "shell/scrim.h"

#include <gtest/gtest.h>

#include "shell/theme.h"
#include "ui/harness.h"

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

struct Heard {
    int presses = 0;
    int clicks = 0;
};

// A 100 px card on the dim; `heard` counts what reached the dim's own handlers.
ui::AnyElement scrim_with_card(Heard& heard, ScrimOptions options, SheetCardStyle card_style,
                               bool press_handler, bool click_handler) {
    if (press_handler)
        options.on_press = [&heard](const ui::MouseDownEvent&, ui::Window&) { ++heard.presses; };
    if (click_handler)
        options.on_click = [&heard](const ui::ClickEvent&, ui::Window&) { ++heard.clicks; };
    ui::Box card = sheet_card("card", card_style);
    card.w(ui::px(100)).h(ui::px(100));
    return window_scrim("dim", std::move(card), std::move(options));
}

// Whether the dim stops what reaches it or passes it on, its own handler runs for a click on
// the dim, and never for one on a card that keeps its presses.
TEST(WindowScrim, AClickOnTheDimRunsItsHandlerAndOneOnTheCardDoesNot) {
    struct Case {
        bool keep_presses, keep_clicks, press_handler, click_handler;
        Heard on_dim;
    };
    const Case cases[] = {
        {true, true, true, false, {1, 0}}, {false, false, true, false, {1, 0}},
        {true, true, false, true, {0, 1}}, {false, false, false, true, {0, 1}},
        {false, true, true, true, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.keep_presses << c.keep_clicks << c.press_handler << c.click_handler);
        Heard heard;
        ui::test::Harness h([&](ui::Window&, ui::Ctx<ui::test::TestView>&) {
            return scrim_with_card(heard,
                                   {.keep_presses = c.keep_presses, .keep_clicks = c.keep_clicks},
                                   {}, c.press_handler, c.click_handler);
        });
        h.frame();
        const ui::Rect card = h.bounds("card");
        ASSERT_EQ(card.w, 100.0f);
        h.click({card.x + 50, card.y + 50});
        EXPECT_EQ(heard.presses, 0);
        EXPECT_EQ(heard.clicks, 0);
        h.click({5, 5});
        EXPECT_EQ(heard.presses, c.on_dim.presses);
        EXPECT_EQ(heard.clicks, c.on_dim.clicks);
    }
}

// The format chooser's way: the card lets presses through but keeps its clicks, so a click on
// it never closes the sheet while a click beside it does.
TEST(WindowScrim, ACardThatKeepsClicksKeepsThemFromTheDim) {
    Heard heard;
    ui::test::Harness h([&](ui::Window&, ui::Ctx<ui::test::TestView>&) {
        return scrim_with_card(heard, {.keep_presses = false, .keep_clicks = false},
                               {.keep_presses = false, .keep_clicks = true}, true, true);
    });
    h.frame();
    const ui::Rect card = h.bounds("card");
    h.click({card.x + 50, card.y + 50});
    EXPECT_EQ(heard.presses, 1);
    EXPECT_EQ(heard.clicks, 0);
    h.click({5, 5});
    EXPECT_EQ(heard.presses, 2);
    EXPECT_EQ(heard.clicks, 1);
}

// Whatever is drawn under the dim hears nothing of a press on it.
TEST(WindowScrim, NothingUnderTheDimHearsAPress) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        int under = 0;
        Heard heard;
        ui::test::Harness h([&](ui::Window&, ui::Ctx<ui::test::TestView>&) {
            ui::Box page = ui::div();
            page.id("page")
                .size(ui::full())
                .on_down(ui::MouseButton::Left,
                         [&under](const ui::MouseDownEvent&, ui::Window&) { ++under; });
            page.child(scrim_with_card(heard, {.keep_presses = keep, .keep_clicks = keep}, {}, true,
                                       true));
            return ui::AnyElement(std::move(page));
        });
        h.frame();
        h.click({5, 5});
        EXPECT_EQ(heard.presses, 1);
        EXPECT_EQ(under, 0);
    }
}

}  // namespace
}  // namespace tavelin::app
