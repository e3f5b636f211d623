#pragma once
// The left rail's Text drawer: add a title, and the text and title looks as cards that add a
// title in that look or try it on the selected one.
#include <cstddef>

#include "brevel/brevel.h"
#include "tavelin/core/records/style_preset.h"
#include "ui/ui.h"

namespace tavelin::app {

// The card of look i: its name in its own font and colours; marked when in_use.
ui::Box title_template_chip(std::size_t i, const core::StylePreset& look, bool in_use,
                            ui::Ctx<Brevel>& cx);
ui::Box render_text_drawer(Brevel& view, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
