#pragma once
// The entry and exit animation rows: one chip per motion preset, in the order users read
// them; the short form shows the common few and the clip's current preset.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/ui.h"

namespace tavelin::app {

using PresetClick = std::function<void(std::uint8_t, ui::Window&)>;

std::vector<ui::Box> entry_chip_row(std::uint8_t current, bool short_form, PresetClick click);
std::vector<ui::Box> exit_chip_row(std::uint8_t current, bool short_form, PresetClick click);

}  // namespace tavelin::app
