#pragma once
// The editor's left rail, the Home screen's navigation items and start cards.
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace tavelin::app {

// The empty column the rail buttons go in: narrower in Advanced mode.
ui::Box rail_column(bool advanced);
ui::Box rail_button(bool compact, const ui::ElementId& id, std::string_view icon, std::string label,
                    bool active);
ui::Box nav_item(const ui::ElementId& id, std::string_view icon, std::string label, bool active);
ui::Box start_card(const ui::ElementId& id, std::string_view icon, std::string title,
                   std::string description, bool featured);

}  // namespace tavelin::app
