#include "brevel/menu.h"

#include <gtest/gtest.h>

#include "brevel/actions.h"
#include "brevel/shortcuts.h"
#include "brevel_fixture.h"
#include "shell/launch.h"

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
    for (const auto& m : menus)
        for (const auto& i : m.items) EXPECT_EQ(i.label.find("..."), std::string::npos);
    ui::App app;
    register_actions_and_bindings(app);
    EXPECT_EQ(app.global<AppMenus>().menus.size(), 5u);
}

TEST(Menus, KeyTextsBesideItems) {
    struct Case {
        std::string_view key, shown;
    };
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
    w->draw_to_image();
    w->focus(f.b().focus_handle);
    w->draw_to_image();
    EXPECT_EQ(menu_shortcut_text(brevel::Undo{}, *w), "Ctrl+Z");
    EXPECT_EQ(menu_shortcut_text(brevel::Split{}, *w), "S");
    EXPECT_EQ(menu_shortcut_text(brevel::ShowTour{}, *w), std::nullopt);
    set_shortcut_keys("split", {"secondary-k"}, f.app);
    EXPECT_EQ(menu_shortcut_text(brevel::Split{}, *w), "Ctrl+K");
}

TEST(Menus, RowIdsFromLabels) {
    struct Case {
        std::string_view label, id;
    };
    for (auto [label, id] :
         std::initializer_list<Case>{{"Save As\u2026", "menu-save-as"},
                                     {"Split at playhead", "menu-split-at-playhead"},
                                     {"  Delete -- now ", "menu-delete-now"},
                                     {"Cut to camera 2", "menu-cut-to-camera-2"},
                                     {"", "menu"}})
        EXPECT_EQ(slug_element_id(label), id) << label;
}

}  // namespace
}  // namespace tavelin::app
