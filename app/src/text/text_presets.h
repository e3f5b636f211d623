#pragma once
// The ready-made looks of the Text drawer: six text looks, then 47 title looks. Each list is
// built afresh from the default style on every call.
#include <vector>

#include "tavelin/core/records/style_preset.h"

namespace tavelin::app {

std::vector<core::StylePreset> text_style_presets();
std::vector<core::StylePreset> title_templates();

}  // namespace tavelin::app
