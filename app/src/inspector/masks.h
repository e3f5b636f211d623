#pragma once
// The mask section's builders: the choice buttons its rows and the tracking rows share.
#include <string>

#include "ui/ui.h"

namespace tavelin::app {

// A small choice with an id made at run time; the caller attaches the click.
ui::Box tracking_choice_button(const std::string& id, std::string label, bool selected);

}  // namespace tavelin::app
