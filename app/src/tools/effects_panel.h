#pragma once
// The Effects tool's panel: one animated effect on the tool clip, how strongly and how fast.
#include "tools/tool_panel.h"

namespace tavelin::app {

// Compact shows the eight common effects and "More…".
void add_effects_section(ui::Box& panel, Brevel& view, const ToolClip& clip, bool compact,
                         ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
