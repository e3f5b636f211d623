#pragma once
// The keyboard-shortcut sheet: the layouts line, a row of key chips per command and the
// mouse help.
#include <string_view>
#include <utility>
#include <vector>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

ui::AnyElement render_help_panel(const Brevel& view, ui::Ctx<Brevel>& cx);

// Keys text and description of the "Mouse" section, the keys written with glyphs.
const std::vector<std::pair<std::string_view, std::string_view>>& mouse_help_rows();

}  // namespace tavelin::app
