#pragma once
// The application menus, the key shown beside an item, and the rows of right-click menus.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brevel/timeline_types.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// An action item, or a separator when the action is empty.
struct MenuItem {
    std::string label;
    ui::ActionBox action;
    bool separator() const { return !action; }
};
struct Menu {
    std::string name;
    std::vector<MenuItem> items;
};

// File, Edit, View, Playback and Help, new each call.
std::vector<Menu> app_menus();
// The application's menus as launch set them; the window draws its own bar from them.
struct AppMenus {
    std::vector<Menu> menus;
};

// Each menu's title, in order, for the menu bar; the items are left out.
std::vector<std::string> menu_titles(const std::vector<Menu>& menus);

// A menu title's layout step: its left edge under its index, the list grown with zeros to
// reach it; true when the edge moved.
bool store_menu_title_x(Brevel& view, std::size_t index, ui::Rect bounds);

// "Ctrl+Shift+Z" for a keystroke; the key written the way menus show it.
std::string menu_key_text(const ui::Keystroke& keystroke);
// The first one-keystroke binding of the action active in the window, as menu text.
std::optional<std::string> menu_shortcut_text(const ui::Action& action, const ui::Window& window);

// "menu-" and the label in lower case, every run of other characters than letters and digits
// one "-", empty pieces dropped: "Save As…" gives "menu-save-as".
std::string slug_element_id(std::string_view label);

// A video asset's three smooth-preview choices, the current one ticked, then a separator;
// nothing for no asset or one that is not a video.
std::vector<ContextMenuItem> smooth_preview_menu_items(const core::Asset* asset);

// The rows of a right-click menu; a click on an enabled row runs a copy of its command.
std::vector<ui::Box> context_menu_rows(const std::vector<ContextMenuItem>& items,
                                       ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
