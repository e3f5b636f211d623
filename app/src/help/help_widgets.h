#pragma once
// Controls the Help panel and the feedback dialogs share.
#include <string>

#include "ui/ui.h"

namespace tavelin::app {

// A quiet button: muted text that brightens on hover, with a thin border when asked.
ui::Box text_button(const char* id, std::string label, bool bordered = false);

}  // namespace tavelin::app
