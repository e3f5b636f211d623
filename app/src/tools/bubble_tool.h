#pragma once
// The camera bubble of the selected clip: its shape, size and corner, and the zoom and pan of
// the camera picture inside it; and the Camera bubble and Cursor panels.
#include <optional>
#include <string>
#include <utility>

#include "tavelin/core/records/bubble.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The primary selected media clip's id and its readable bubble.
std::optional<std::pair<std::string, core::Bubble>> selected_bubble(const Brevel& view);

// Each changes the selected bubble alone, as one step, lock or not; without one nothing.
void set_bubble_shape(Brevel& view, core::Bubble::Shape shape);
void set_bubble_size(Brevel& view, core::Bubble::Size size);
// Back into a corner: a place of its own is dropped.
void set_bubble_corner(Brevel& view, core::Bubble::Corner corner);
// The picture moves against the step, each axis held to -1..1.
void set_bubble_pan(Brevel& view, double step_x, double step_y);
// Held to 1..3 on a grid of 0.05.
void zoom_bubble_picture(Brevel& view, double step);
void reset_bubble_framing(Brevel& view);

// The zoom the step gives and the pan the steps give.
double bubble_zoom_after(double zoom, double step);
std::array<double, 2> bubble_pan_after(std::array<double, 2> pan, double step_x, double step_y);
// "1.4×".
std::string bubble_zoom_text(double zoom);

void add_bubble_section(ui::Box& panel, Brevel& view, ui::Ctx<Brevel>& cx);
// The cursor tool's panel (tools/cursor_tool.cpp).
void add_cursor_section(ui::Box& panel, Brevel& view, ui::Ctx<Brevel>& cx);
// The note under the cursor chips; empty for none.
std::string cursor_note(bool pointer_hidden, bool smooth);

}  // namespace tavelin::app
