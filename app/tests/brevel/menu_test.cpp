/*
 * Checks the app's menu tables, the key texts shown beside their items, the ids made from labels,
 * and how a context menu row looks and reacts. The first and third groups need little more than
 * plain calls. The shortcut test opens a hidden window, since the text is looked up through a
 * window's key bindings, and the last test draws a timeline, counts coloured pixels and sends real
 * mouse events.
 */
#include "brevel/menu.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

#include "brevel/actions.h"
#include "brevel/shortcuts.h"
#include "brevel/timeline_state.h"
#include "brevel_fixture.h"
#include "shell/launch.h"
#include "timeline_fixture.h"
#include "ui/harness.h"

namespace tavelin::app {
namespace {

TEST(Menus, FiveMenusInOrderWithOneCharacterEllipses) {
    const auto menus = app_menus();
    std::vector<std::string> names;
    for (const auto& m : menus) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"File", "Edit", "View", "Playback", "Help"}));
    EXPECT_EQ(menus[0].items[1].label, "Open Project\u2026");
    EXPECT_TRUE(menus[0].items[2].separator());
    EXPECT_TRUE(menus[0].items.back().action.is<Quit>());
    EXPECT_EQ(menus[0].items.size(), 14u);
    EXPECT_EQ(menus[1].items.size(), 12u);
    // Goes through every label of every menu, so a new item written with three dots fails here
    // too.
    for (const auto& m : menus)
        for (const auto& i : m.items) EXPECT_EQ(i.label.find("..."), std::string::npos);
    ui::App app;
    // Registering also stores the menus as a global of the app, which is where this check reads
    // them.
    register_actions_and_bindings(app);
    EXPECT_EQ(app.global<AppMenus>().menus.size(), 5u);
}

TEST(Menus, KeyTextsBesideItems) {
    struct Case {
        std::string_view key, shown;
    };
    // "secondary" is shown as Ctrl. The modifiers come out in a fixed order, whatever the order in
    // the binding: "alt-secondary-c" gives "Ctrl+Alt+C". The equals key with Ctrl is shown as a
    // plus, and a key without a text of its own, such as "left", is shown by its name.
    for (auto [key, shown] : std::initializer_list<Case>{{"secondary-shift-z", "Ctrl+Shift+Z"},
                                                         {"secondary-=", "Ctrl++"},
                                                         {"secondary-+", "Ctrl++"},
                                                         {"shift-/", "Shift+/"},
                                                         {"backspace", "Backspace"},
                                                         {"space", "Space"},
                                                         {"escape", "Esc"},
                                                         {"alt-secondary-c", "Ctrl+Alt+C"},
                                                         {"left", "left"},
                                                         {"super-x", "Super+X"}}) {
        auto k = ui::Keystroke::parse(key);
        ASSERT_TRUE(k) << key;
        EXPECT_EQ(menu_key_text(*k), shown) << key;
    }
}

TEST(Menus, TheMenuFollowsAMovedKey) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    rebind_keys(f.app);
    ui::WindowOptions o;
    o.size = {1280, 800};
    o.show = false;
    auto view = f.view;
    ui::Window* w =
        f.app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); })
            ->get();
    // Drawn once so that the view is in the window, then focused and drawn again so that the
    // lookup sees a frame with the focus in place.
    w->draw_to_image();
    w->focus(f.b().focus_handle);
    w->draw_to_image();
    EXPECT_EQ(menu_shortcut_text(brevel::Undo{}, *w), "Ctrl+Z");
    EXPECT_EQ(menu_shortcut_text(brevel::Split{}, *w), "S");
    // An action without a key gives no value, not an empty text.
    EXPECT_EQ(menu_shortcut_text(brevel::ShowTour{}, *w), std::nullopt);
    set_shortcut_keys("split", {"secondary-k"}, f.app);
    // The text comes from the current bindings, so it changes with no new frame drawn.
    EXPECT_EQ(menu_shortcut_text(brevel::Split{}, *w), "Ctrl+K");
}

TEST(Menus, RowIdsFromLabels) {
    struct Case {
        std::string_view label, id;
    };
    // A run of other characters becomes one dash, and none is left at either end: "  Delete -- now
    // " gives "menu-delete-now". An empty label leaves the bare prefix.
    for (auto [label, id] :
         std::initializer_list<Case>{{"Save As\u2026", "menu-save-as"},
                                     {"Split at playhead", "menu-split-at-playhead"},
                                     {"  Delete -- now ", "menu-delete-now"},
                                     {"Cut to camera 2", "menu-cut-to-camera-2"},
                                     {"", "menu-"}})
        EXPECT_EQ(slug_element_id(label), id) << label;
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

// A danger row that cannot act is drawn dim rather than red, and a click on it runs nothing
// and leaves the menu open; enabled, the same row deletes the clip.
TEST(Menus, ADisabledDangerRowIsDimAndIgnoresClicks) {
    test::TimelineWindow t;
    t.b().project = test::two_clips_with_a_gap();
    t.b().select_clip("A");
    // Puts a menu with a single row straight into the timeline state, so that enabled is the only
    // difference between the two rounds. The row is found by the id made from its label, "Delete".
    auto open = [&](bool enabled) {
        ContextMenuItem del;
        del.label = "Delete";
        del.command = TimelineCommand::of(TimelineCommand::Kind::Delete);
        del.hint = "\u232B";
        del.enabled = enabled;
        del.danger = true;
        t.b().timeline->context_menu = ContextMenu{{del}, 300, 300};
        t.redraw();
        return t.at("menu-delete");
    };
    auto click = [&](ui::Rect r) {
        const QPointF p(r.x + 20, r.y + r.h / 2);
        // Qt gives the buttons held after the event, so the left button is listed for the press
        // and no button for the release.
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, p, p, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QCoreApplication::sendEvent(t.w->qwindow(), &e);
        }
        t.w->draw_to_image();
    };
    // How many pixels of the row's label are near each colour.
    auto inked = [&](ui::Rect r, QColor c) {
        const QImage img = t.w->draw_to_image();
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + 80); ++x)
                n += ui::test::near_color(img.pixelColor(x, y), c, 10);
        return n;
    };
    const QColor dim(0x64, 0x6A, 0x78), red(0xFF, 0x4D, 0x5E);

    ui::Rect row = open(false);
    ASSERT_GT(row.w, 0);
    // Smoothed letter edges mix with the background, so a handful of matching pixels is asked for
    // and not an exact count.
    EXPECT_GT(inked(row, dim), 5);
    EXPECT_EQ(inked(row, red), 0);
    click(row);
    EXPECT_TRUE(t.b().project.clips.contains("A"));
    EXPECT_TRUE(t.b().timeline->context_menu);
    EXPECT_EQ(t.b().undo_stack.size(), 0u);

    // A new menu replaces the one still open, and its row is measured again before the click.
    row = open(true);
    EXPECT_GT(inked(row, red), 5);
    click(row);
    EXPECT_FALSE(t.b().project.clips.contains("A"));
    EXPECT_FALSE(t.b().timeline->context_menu);
}

}  // namespace
}  // namespace tavelin::app
