#pragma once
// Sizing rules the editor's regions share.
#include <cstdint>
#include <optional>

namespace tavelin::app {

// A window between 0 and 1080 px high uses the smaller rail items, bottom bar and timeline.
bool is_compact_window(float usable_height);

// The timeline's height in a window whose usable height is usable_height; user_height is the
// one the user dragged (ui.json), when there is one.
float timeline_height_for(bool advanced, float usable_height, std::optional<float> user_height);

// The picture height the stage asks its decoder for, from the frame's fitted size in logical
// pixels and the scale factor.
std::uint32_t preview_height_tier(float w, float h, float scale);

}  // namespace tavelin::app
