#pragma once
// The timeline's clip tool buttons: disabled with the reason in the tooltip when the tool
// can't act, and clickable in both states (the command then says why).
#include <span>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/timeline_tools.h"
#include "shell/tooltips.h"

namespace tavelin::app {

std::vector<ui::Box> timeline_tool_buttons(const Brevel& view, ui::Weak<Brevel> handle,
                                           std::span<const TimelineTool> codes, bool crop_active);

// The button's tooltip: the description, and why the tool can't act when it can't.
SharedText timeline_tool_tooltip(TimelineTool code, const std::optional<std::string>& reason);

// The click of a tool button: runs the tool as an update of the view, which then renders.
void timeline_tool_click(ui::Weak<Brevel> handle, TimelineTool code, ui::Window& window);

}  // namespace tavelin::app
