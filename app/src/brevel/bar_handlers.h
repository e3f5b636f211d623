#pragma once
// Small handlers of the bars around the stage whose elements other files draw.
#include <optional>
#include <utility>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// "tools-done": closes the open tool; with none open, clears the selection.
void tools_done(Brevel& b);

// Where a drop at the window point lands on the stage's frame (its origin and on-screen
// size) as fractions 0..1, edges included; none beside the frame.
std::optional<std::pair<float, float>> stage_drop_fraction(ui::Point pointer, ui::Point origin,
                                                           float width, float height);

}  // namespace tavelin::app
