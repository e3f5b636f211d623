#pragma once
// The fonts carried inside the program, handed to the UI layer's text system at launch.
#include <span>
#include <vector>

#include "ui/app.h"

namespace tavelin::app {

// In launch order: the UI faces (Inter Regular, Medium, SemiBold), the script fonts, then the
// text engine's title fonts.
std::vector<std::span<const uint8_t>> builtin_fonts();
// Adds them all; a font that can't be added is ignored.
void add_builtin_fonts(ui::App& app);

}  // namespace tavelin::app
