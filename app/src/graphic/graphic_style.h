#pragma once
// Changing the look of the selected graphics. Each command is one edit over every selected
// graphic (the primary clip first, then the further selection in id order); nothing selected
// makes no undo step.
#include <optional>
#include <string>

#include "tavelin/core/records/text_style.h"

namespace tavelin::app {

class Brevel;

struct SelectedGraphic {
    core::TextStyle style;  // its graphic taken out
    core::Graphic graphic;
    double opacity = 1.0;
};
// The first of the selected graphics.
std::optional<SelectedGraphic> selected_graphics(const Brevel& b);

void set_graphic_corners(Brevel& b, bool round);
// None takes the outline off.
void set_graphic_outline(Brevel& b, std::optional<std::string> colour);
// Every selected line dashed, or every one solid, after the first graphic.
void set_graphic_dashes(Brevel& b);
// -1 thinner, +1 thicker, by 1/360 of the frame's short side, within 1/360 … 20/360.
void set_graphic_thickness(Brevel& b, float step);
void set_graphic_opacity(Brevel& b, double opacity);
void set_arrow_ends(Brevel& b, bool start, bool end);
// None takes the fill off.
void set_graphic_fill(Brevel& b, std::optional<std::string> colour);

}  // namespace tavelin::app
