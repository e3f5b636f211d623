#pragma once
// The preview's sound level: two small bars, left and right.
#include <cstdint>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// Fill width of a 64-px bar: -48 dBFS and below (and anything not a number) show nothing,
// 0 dBFS fills it.
float level_bar_width(float level);
std::uint32_t level_bar_color(float level);
ui::Box level_bar(float level);
// "level-meter": the held peaks of the preview.
ui::Box level_meter(const Brevel& view);

}  // namespace tavelin::app
