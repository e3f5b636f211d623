#pragma once
// The graphics panel under the stage: what the selected graphics look like and the buttons
// that change them.
#include <optional>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "ui/ui.h"

namespace tavelin::app {

// None while no graphic is selected.
std::optional<ui::Box> render_graphics_panel(Brevel& b, ui::Ctx<Brevel>& cx);
// A caption in small muted letters over the controls the caller adds.
ui::Box graphics_section(std::string caption);
// "gfx-see-100" … "gfx-see-25"; the one of the opacity in whole percent is selected.
std::vector<ui::Box> see_through_row(double opacity, ui::Ctx<Brevel>& cx);
// The thickness as the panel shows it: thick × 360, halves away from zero.
std::string thickness_text(float thick);

}  // namespace tavelin::app
