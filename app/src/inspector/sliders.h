#pragma once
// The slider row of the inspector: each setting's id, label and value text, its value at a
// clip-local time, the keyframe-aware write, and the row with its recorded track bounds.
#include <string>

#include "brevel/brevel.h"
#include "inspector/slider_drag.h"

namespace tavelin::app {

// "slider-" followed by the setting's id ("slider-zoom" for Scale).
const char* slider_element_id(InspectorSlider slider);
const char* slider_label(InspectorSlider slider);

// The setting's value at clip-local time t; a setting the clip's kind has no use for gives 0,
// a record that is absent or unreadable its default.
double slider_value_at(InspectorSlider slider, const core::Clip& clip, double t);

// Writes the value, clamped to its range, into the clip at clip-local time t, keyframe-aware.
// Only this clip changes; speed is the drag's to write (it re-times linked clips).
void set_slider_value(InspectorSlider slider, core::Clip& clip, double value, double t);

// The value as the row shows it: "+12", "100%", "0.5s", "45°", "1.25×".
std::string slider_value_label(InspectorSlider slider, double value);

// The row of one setting of the selected clip (a copy of it in clip), with the value at the
// playhead; its track records its bounds in the view every frame.
ui::Box slider_row(Brevel& view, InspectorSlider slider, const core::Clip& clip,
                   ui::Ctx<Brevel>& cx);

// The track's layout step: the bounds the drag measures against.
void store_slider_bounds(Brevel& view, InspectorSlider slider, ui::Rect bounds);

}  // namespace tavelin::app
