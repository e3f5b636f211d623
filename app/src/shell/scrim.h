#pragma once
// The dimmed window under a sheet or a card, and the card a sheet is drawn on.
#include <cstdint>

#include "ui/element.h"

namespace tavelin::app {

// What the dim does with the presses and clicks that reach it.
struct ScrimOptions {
    // A press on the dim stops there, so nothing under a sheet answers; `on_press` runs after.
    bool keep_presses = true;
    // Likewise a click, before `on_click`.
    bool keep_clicks = true;
    // Whether the dim is in the automation map under its id.
    bool tagged = true;
    // For a press (or a click) on the dim itself: the sheets that close that way.
    ui::Handler<ui::MouseDownEvent> on_press = {};
    ui::Handler<ui::ClickEvent> on_click = {};
};

// Dims the whole window with `card` centred on it. `id` is the dim's element id and its "map"
// name.
ui::Box window_scrim(const char* id, ui::Box card, ScrimOptions options = {});

// Plain: the raised colour, no frame (the small asks). Framed: the panel colour with a border
// and a soft shadow. Deep: framed, with a deeper shadow.
enum class SheetLook : std::uint8_t { Plain, Framed, Deep };

struct SheetCardStyle {
    SheetLook look = SheetLook::Plain;
    float radius = 10.0f;
    // A press on the card stays the card's and never reaches the dim under it.
    bool keep_presses = true;
    // Likewise a click.
    bool keep_clicks = false;
};

// A column in the style with the element id `id`, and `map_name` (else `id`) as its "map" name;
// its size, padding and gaps are the caller's.
ui::Box sheet_card(const char* id, SheetCardStyle style = {}, const char* map_name = nullptr);

}  // namespace tavelin::app
