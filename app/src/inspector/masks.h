#pragma once
// The mask section's builders and the background blur behind a person, as the cinematic tool
// switches it.
#include <string>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// A small choice with an id made at run time; the caller attaches the click.
ui::Box tracking_choice_button(const std::string& id, std::string label, bool selected);

// On (at amount) or off for the selected media clip, as one step. A mask the user drew is
// never replaced: switching on then only says so.
void set_background_blur(Brevel& b, bool on, float amount);

}  // namespace tavelin::app
