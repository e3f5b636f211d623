#pragma once
// What the recording's two small windows share: the primary display and their window options.
#include <optional>
#include <string>

#include "recording/recording_files.h"
#include "ui/ui.h"

namespace tavelin::app {

// The primary display's bounds; none without one.
std::optional<DisplayBounds> primary_display();

// A pop-up without decorations that takes no focus, can be moved but not resized.
ui::WindowOptions popup_options(std::string title, ui::Point origin, ui::Size size);

}  // namespace tavelin::app
