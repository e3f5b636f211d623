#pragma once
// The section of a selected bleep: its sound, what it silences and the sound new bleeps get.
#include <string>
#include <vector>

#include "brevel/brevel.h"

namespace tavelin::app {

// A choice chip that also brightens its border under the pointer.
ui::Box bleep_section_chip(std::string id, std::string label, bool selected);
// The section's elements in order: the five sound chips, "Silences", the two mute chips and
// "bleep-default". Shown by the inspector and by the text tool.
std::vector<ui::Box> render_bleep_section(Brevel& view, const core::BleepClip& bleep,
                                          ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
