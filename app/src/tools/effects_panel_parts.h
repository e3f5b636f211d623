#pragma once
// Two small pieces of the tool panel's effect rows: the divider between groups of options and
// the caption that names a group.
#include <string>

#include "ui/ui.h"

namespace tavelin::app {

// 1 × 24 px in the border colour, 0.25 rem clear on each side.
ui::Box effects_panel_divider();
// 12 px muted text.
ui::Box effects_panel_caption(std::string text);

}  // namespace tavelin::app
