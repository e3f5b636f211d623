#pragma once
// Rows of small option chips built one per entry of a fixed table: the graphics alignment row
// and the key graph's "Between keyframes:" choice. A click hands the entry's index or value to
// the panel's handler.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/ui.h"

namespace tavelin::app {

using ChipClick = std::function<void(std::uint8_t, ui::Window&)>;

// The option button of the text and graphics tools.
ui::Box text_tool_option_button(const ui::ElementId& id, std::string label, bool selected);
// The upright line between groups of option buttons in a row.
ui::Box text_tool_divider();

// "gfx-align-" left, centre, right, top, middle, bottom; none highlighted.
std::vector<ui::Box> align_buttons(ChipClick click);
// Smooth, steady, hold; the one equal to current is highlighted.
std::vector<ui::Box> interpolation_chips(std::uint8_t current, ChipClick click);

}  // namespace tavelin::app
