#pragma once
// The right-hand column of Simple mode, beside the stage.
#include <optional>

#include "brevel/brevel.h"
#include "ui/ui.h"

namespace tavelin::app {

// The column's content; none when it has nothing to show.
std::optional<ui::Box> render_text_tool(Brevel& view, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
