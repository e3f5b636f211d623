#pragma once
// The clickable building blocks: text buttons and their looks, chips, icon buttons. Each
// returns a styled, tagged element; the caller adds the click handler and any later style.
#include <optional>
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace tavelin::app {

using Icon = std::optional<std::string_view>;

ui::Box button(const ui::ElementId& id, Icon icon, std::string label);
ui::Box secondary_button(const ui::ElementId& id, Icon icon, std::string label);
ui::Box primary_button(const ui::ElementId& id, Icon icon, std::string label);
ui::Box danger_button(const ui::ElementId& id, Icon icon, std::string label);

ui::Box chip(const ui::ElementId& id, std::string label, bool selected);
// The chip whose border turns strong under the pointer, also when selected.
ui::Box option_chip(const ui::ElementId& id, std::string label, bool selected);
// A row of chips that wraps, 6 px apart; centred, they line up on their middles.
ui::Box chip_row(bool centred = false);

ui::Box icon_button(const ui::ElementId& id, std::string_view icon, bool enabled);
// An icon above a small label; its tooltip is the id's built-in text or else the label.
ui::Box toolbar_icon_button(const ui::ElementId& id, std::string_view icon, std::string label,
                            bool enabled);

}  // namespace tavelin::app
