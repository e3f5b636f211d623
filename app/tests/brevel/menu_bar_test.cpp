/*
 * Checks the menu bar, the placing of popups, the tour and the smooth preview rows. Ids, sizes and
 * positions come from plain functions and are compared with tables of worked cases. The other
 * tests drive a Shown window: they set state on its Brevel, redraw so that the elements exist,
 * then click them by id and read the state back. An action started by a row may finish after the
 * click returns, so its result is awaited with pump_until.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include "brevel/actions.h"
#include "brevel/home_builders.h"
#include "brevel/home_commands.h"
#include "brevel/menu.h"
#include "brevel/timeline.h"
#include "brevel_fixture.h"
#include "help/feedback.h"
#include "help/state.h"
#include "library/state.h"
#include "shown_window.h"

namespace tavelin::app {
namespace {

using test::Shown;

TEST(MenuIds, SlugsKeepLettersOfEveryScript) {
    EXPECT_EQ(slug_element_id("Caf\u00e9"), "menu-caf\u00e9");
    EXPECT_EQ(slug_element_id("save as"), "menu-save-as");
    EXPECT_EQ(slug_element_id("\u00C9t\u00E9 2"), "menu-\u00C9t\u00E9-2");
    // With no letter or digit in the label only the prefix is left. A byte that is not valid UTF-8
    // is dropped in the same way.
    EXPECT_EQ(slug_element_id("\u2026 \u2014 !!"), "menu-");
    EXPECT_EQ(slug_element_id("\xff"), "menu-");
    // Vowel signs and the anusvara are marks, yet alphabetic: the word stays whole.
    EXPECT_EQ(slug_element_id("\u0939\u093F\u0902\u0926\u0940 \u092E\u0947\u0902"),
              "menu-\u0939\u093F\u0902\u0926\u0940-\u092E\u0947\u0902");
    // Numbers of every kind count as digits.
    EXPECT_EQ(slug_element_id("Take \u00B2 \u216B"), "menu-take-\u00B2-\u216B");
}

// Unlike slug_element_id, this id turns each character that is no letter or digit into a dash of
// its own and neither merges nor trims them. "Play / Pause" has a space, a slash and a space, so
// three dashes; the ellipsis is several bytes but one character, so one dash.
TEST(MenuIds, MenuBarRowsKeepEveryDash) {
    struct Case {
        std::string_view label, id;
    };
    for (auto [label, id] : std::initializer_list<Case>{{"Save As\u2026", "menu-item-save-as-"},
                                                        {"Play / Pause", "menu-item-play---pause"},
                                                        {"Undo", "menu-item-undo"},
                                                        {"a  b", "menu-item-a--b"},
                                                        {"   ", "menu-item----"}})
        EXPECT_EQ(menu_item_id(label), id) << label;
}

TEST(MenuBar, TheBarTakesEachMenusTitleInOrder) {
    EXPECT_EQ(menu_titles(app_menus()),
              (std::vector<std::string>{"File", "Edit", "View", "Playback", "Help"}));
    // A menu without items still has its title; a separator row adds none.
    const std::vector<Menu> menus{{"Empty", {}}, {"Some", {MenuItem{}, MenuItem{}}}};
    EXPECT_EQ(menu_titles(menus), (std::vector<std::string>{"Empty", "Some"}));
    EXPECT_TRUE(menu_titles({}).empty());
}

TEST(MenuBar, OpensUnderItsTitleAndAPressOutsideOnlyClosesIt) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.menu_bar_shown = true;
    s.redraw();
    ASSERT_TRUE(s.has("menu-bar"));
    // The bar takes 30 off the window's 800, and the view must reckon with the 770 that are left.
    EXPECT_FLOAT_EQ(b.window_height, 800 - 30);
    s.click("menu-1");
    // Menus are counted from 0, so "menu-1" is Edit, the menu that holds Undo.
    ASSERT_EQ(b.home->open_menu, 1u);
    s.redraw();
    ASSERT_TRUE(s.has("menu-list"));
    EXPECT_FLOAT_EQ(s.at("menu-list").x, s.at("menu-1").x);
    EXPECT_FLOAT_EQ(s.at("menu-list").y, 28);
    EXPECT_TRUE(s.has("menu-item-undo"));
    s.click("menu-1");
    EXPECT_FALSE(b.home->open_menu) << "its title again closes it";

    // Selection and undo count are noted before the press outside, which must close the menu and
    // not reach the editor beneath it.
    b.select_clip("c100");
    const std::size_t undo = b.undo_stack.size();
    s.click("menu-0");
    // A point well away from the bar and the list. The press goes out as raw mouse events because
    // it aims at a place and not at a named element.
    const QPointF far(900, 600);
    s.mouse(QEvent::MouseButtonPress, far, Qt::LeftButton, Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, far, Qt::LeftButton, Qt::NoButton);
    s.redraw();
    EXPECT_FALSE(b.home->open_menu);
    EXPECT_EQ(b.selected_clip, "c100");
    EXPECT_EQ(b.undo_stack.size(), undo);
}

TEST(MenuBar, EscClosesTheMenuAndKeepsTheSelection) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.menu_bar_shown = true;
    b.select_clip("c100");
    b.home->open_menu = 1;
    s.redraw();
    // The action is sent with the focus on the view's own handle, so that the view is there to
    // receive it.
    s.w->focus(b.focus_handle);
    s.act(brevel::Dismiss{});
    EXPECT_FALSE(b.home->open_menu);
    EXPECT_EQ(b.selected_clip, "c100");
    // The app has five menus, 0 to 4. An index beyond them draws no list and is left as it stands,
    // not reset.
    b.home->open_menu = 9;
    s.redraw();
    EXPECT_FALSE(s.has("menu-list")) << "no such menu";
    EXPECT_EQ(b.home->open_menu, 9u);
}

TEST(MenuBar, AnEntryRunsItsAction) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.menu_bar_shown = true;
    add_marker(b);
    const std::size_t undo = b.undo_stack.size();
    // The later check computes undo - 1 on an unsigned value, which would wrap round to a huge
    // number if the marker had recorded no step.
    ASSERT_GT(undo, 0u);
    s.redraw();
    s.click("menu-1");
    s.redraw();
    s.click("menu-item-undo");
    EXPECT_TRUE(s.f.pump_until([&] { return b.undo_stack.size() == undo - 1; }));
    EXPECT_FALSE(b.home->open_menu);
}

// A row's click closes its menu and runs its action.
TEST(MenuBar, EachRowClosesItsMenuAndRunsItsAction) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.menu_bar_shown = true;
    s.w->focus(b.focus_handle);
    s.redraw();
    struct Case {
        std::size_t menu;
        const char* row;
        std::function<bool(const Brevel&)> ran;
    };
    // Each case names the menu by index, the row to click and a test for the state its action
    // leaves behind. The update check may still be running or may already have reported, so either
    // one will do.
    const Case cases[] = {
        {0, "menu-item-settings-", [](const Brevel& v) { return v.library->settings_open; }},
        {4, "menu-item-check-for-updates",
         [](const Brevel& v) { return v.help->update_check_running || v.status_message; }},
        {4, "menu-item-rate-tavelin-",
         [](const Brevel& v) { return v.help->rate_form.has_value(); }},
        {4, "menu-item-report-a-problem-",
         [](const Brevel& v) {
             // Opened from the menu, the report form must start with no text filled in.
             return v.help->report_form && v.help->report_form->prefill.empty();
         }},
        {4, "menu-item-features-and-shortcuts", [](const Brevel& v) { return v.help->help_open; }},
        {4, "menu-item-show-the-tour-again",
         [](const Brevel& v) { return v.help->tour_step == 0u; }},
        {2, "menu-item-big-preview", [](const Brevel& v) { return v.big_preview; }},
    };
    for (const Case& c : cases) {
        // The Rate and Report dialogs are modal: the editor's actions wait until they close.
        (void)close_feedback_dialogs(b);
        // The menu is opened by setting its index, and the redraw then creates the rows that has
        // and click look up.
        b.home->open_menu = c.menu;
        s.redraw();
        ASSERT_TRUE(s.has(c.row)) << c.row;
        s.click(c.row);
        if (c.ran) {
            EXPECT_FALSE(b.home->open_menu) << c.row;
            EXPECT_TRUE(s.f.pump_until([&] { return c.ran(b); })) << c.row;
        } else {
            EXPECT_EQ(b.home->open_menu, c.menu) << c.row;
            EXPECT_TRUE(s.has("menu-list")) << c.row;
        }
    }
}

TEST(ContextMenuPlace, SizeAndPlaceFollowTheItems) {
    // Makes rows from pairs of label and hint; "-" stands for a separator, which is a row without
    // a label.
    auto items = [](std::vector<std::pair<std::string, std::string>> rows) {
        std::vector<ContextMenuItem> out;
        for (auto& [label, hint] : rows) {
            ContextMenuItem it;
            if (label != "-") it.label = label;
            it.hint = hint;
            out.push_back(std::move(it));
        }
        return out;
    };
    const auto small = items({{"Copy", "C"}});
    auto m = context_menu_place(small, 1270, 10, 1280, 800);
    // The short row needs far less than 240, so this is the least width. The menu would stick out
    // at 1270 and is moved to 1280 - 240 - 8 = 1032.
    EXPECT_FLOAT_EQ(m.width, 240);
    EXPECT_FLOAT_EQ(m.left, 1032);
    const auto wide = items({{std::string(77, 'x'), "ab"}});
    // 77 letters alone ask for 77 x 7.2 + 48 = 602.4, which is cut to the greatest width, 440.
    EXPECT_FLOAT_EQ(context_menu_place(wide, 10, 10, 1280, 800).width, 440);
    m = context_menu_place(wide, 100, 10, 300, 800);
    // A window 300 wide leaves 8 free on either side: 300 - 16 = 284. An x of 5 is already left of
    // that limit and is kept.
    EXPECT_FLOAT_EQ(m.width, 284);
    EXPECT_FLOAT_EQ(m.left, 8);
    EXPECT_FLOAT_EQ(context_menu_place(wide, 5, 10, 300, 800).left, 5);
    m = context_menu_place(items({{"A", ""}, {"-", ""}, {"B", ""}, {"C", ""}}), 10, 790, 1280, 800);
    // A menu without rows is 10 high, so the three rows and the separator add 99. The bottom gap
    // is 8 again, hence a top of 683.
    EXPECT_FLOAT_EQ(m.height, 109);
    EXPECT_FLOAT_EQ(m.top, 800 - 109 - 8);
    // Characters, not bytes: 30 accented letters need 30 x 7.2 + 48.
    EXPECT_FLOAT_EQ(context_menu_place(items({{std::string(30, 'e'), ""}}), 0, 0, 1280, 800).width,
                    264);
    // Each of these letters takes two bytes in UTF-8. Counting bytes would give 60 x 7.2 + 48 =
    // 480, cut to 440, instead of 264.
    std::string accents;
    for (int i = 0; i < 30; ++i) accents += "\u00e9";
    EXPECT_FLOAT_EQ(context_menu_place(items({{accents, ""}}), 0, 0, 1280, 800).width, 264);
    // An x that is not a number falls back to the smallest left, 4, so it never ends up in the
    // layout.
    m = context_menu_place({}, std::nanf(""), 20, 1280, 800);
    EXPECT_FLOAT_EQ(m.height, 10);
    EXPECT_FLOAT_EQ(m.left, 4);
}

// The card is 310 wide and centred on its anchor, then kept 12 from the window's edges. An anchor
// from 600 to 680 has its middle at 640, so left is 640 - 155 = 485; near the right edge it stops
// at 1280 - 322 = 958.
TEST(TourCard, PlacedByItsAnchor) {
    // The card stands 14 below an anchor in the upper half of the window: 100 + 30 + 14 = 144. For
    // one in the lower half it goes above, less its height of 150: 420 - 14 - 150 = 256. Where
    // that would be negative, as in the window 300 high, top stops at 8.
    struct Case {
        std::optional<ui::Rect> anchor;
        float w, h, left, top;
    };
    // In a window narrower than the card the left limit of 12 wins over the right one. Without an
    // anchor the card is centred, (1280 - 310) / 2 = 485 and (800 - 150) / 2 = 325.
    for (const Case& c : std::initializer_list<Case>{
             {ui::Rect{0, 100, 40, 30}, 1280, 800, 12, 144},
             {ui::Rect{1260, 100, 20, 30}, 1280, 800, 1280 - 322, 144},
             {ui::Rect{600, 700, 80, 40}, 1280, 800, 485, 700 - 14 - 150},
             {ui::Rect{600, 100, 80, 40}, 1280, 800, 485, 154},
             {ui::Rect{10, 420, 20, 20}, 1280, 800, 12, 256},
             {ui::Rect{600, 160, 80, 40}, 1280, 300, 485, 8},
             {ui::Rect{100, 10, 20, 20}, 200, 800, 12, 44},
             {ui::Rect{300, 10, 20, 20}, 200, 800, 334 - 322, 44},
             {std::nullopt, 1280, 800, 485, 325},
             {std::nullopt, 100, 100, 12, 75},
         }) {
        const auto p = tour_card_place(c.anchor, c.w, c.h);
        EXPECT_FLOAT_EQ(p.left, c.left) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(p.top, c.top) << c.w << "x" << c.h;
    }
}

TEST(Tour, NextWalksFourStepsThenRemembersIt) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    s.act(brevel::ShowTour{});
    ASSERT_EQ(b.help->tour_step, 0u);
    s.redraw();
    ASSERT_TRUE(s.has("tour-card"));
    // The anchors the editor has so far: the toolbar and the Captions rail item.
    EXPECT_TRUE(b.help->tour_anchor_bounds.contains("tools"));
    EXPECT_TRUE(b.help->tour_anchor_bounds.contains("rail-captions"));
    // Three clicks lead from step 0 to step 3, the last one. The tour counts as seen only once it
    // is finished, so the file must not exist yet.
    for (int i = 0; i < 3; ++i) s.click("tour-next");
    EXPECT_EQ(b.help->tour_step, 3u);
    EXPECT_FALSE(std::filesystem::exists(s.f.dir.path() / "tour-seen"));
    s.click("tour-next");
    EXPECT_FALSE(b.help->tour_step);
    EXPECT_FALSE(s.has("tour-card"));
    // If the file were missing, the read would fail and leave the string empty, and the comparison
    // would report it.
    std::ifstream in(s.f.dir.path() / "tour-seen");
    std::string seen;
    in >> seen;
    EXPECT_EQ(seen, "seen");
}

TEST(SmoothPreviewItems, TickTheChoiceOfAVideoOnly) {
    core::Asset a;
    a.id = "a1";
    a.kind = core::AssetKind::Video;
    struct Case {
        std::optional<core::Json> value;
        const char* ticked;
    };
    // Only the exact texts "on" and "off" count. A missing value, other capitals or a number all
    // mean Automatic.
    for (const Case& c :
         std::initializer_list<Case>{{std::nullopt, "\u2713 Smooth preview: Automatic"},
                                     {core::Json("ON"), "\u2713 Smooth preview: Automatic"},
                                     {core::Json(2), "\u2713 Smooth preview: Automatic"},
                                     {core::Json("off"), "\u2713 Smooth preview: Off"},
                                     {core::Json("on"), "\u2713 Smooth preview: On"}}) {
        a.extra.erase("smoothPreview");
        if (c.value) a.extra.put("smoothPreview", *c.value);
        const auto items = smooth_preview_menu_items(&a);
        ASSERT_EQ(items.size(), 4u);
        EXPECT_FALSE(items[3].label);
        int ticks = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            ticks += items[i].label->starts_with("\u2713 ");
            EXPECT_EQ(items[i].command.kind, TimelineCommand::Kind::SetSmoothPreview);
            EXPECT_EQ(items[i].command.id, "a1");
            // The row order has to match the numeric values of the choices, 0 to 2.
            EXPECT_EQ(static_cast<int>(items[i].command.smooth), static_cast<int>(i));
        }
        EXPECT_EQ(ticks, 1);
        bool found = false;
        // The separator has no label, so each label is tested before it is read.
        for (const auto& it : items) found = found || (it.label && *it.label == c.ticked);
        EXPECT_TRUE(found) << c.ticked;
    }
    // An image or no asset at all gives no rows, not even the separator.
    a.kind = core::AssetKind::Image;
    EXPECT_TRUE(smooth_preview_menu_items(&a).empty());
    EXPECT_TRUE(smooth_preview_menu_items(nullptr).empty());
}

}  // namespace
}  // namespace tavelin::app
