#pragma once
// The dimmed window under a sheet or a card.
#include "ui/element.h"

namespace tavelin::app {

// Dims the whole window with `card` centred on it. Presses and clicks on the dim stop there,
// so nothing under a sheet answers; `on_press`, when given, runs for a press on the dim itself
// (the sheets that close that way). `id` is the dim's element id and its "map" name.
ui::Box window_scrim(const char* id, ui::Box card, ui::Handler<ui::MouseDownEvent> on_press = {});

}  // namespace tavelin::app
