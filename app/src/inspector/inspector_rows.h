#pragma once
// The building blocks the inspector's sections share: the choice chip, the section title, the
// chip row and the tab buttons.
#include <cstdint>
#include <string>

#include "brevel/brevel.h"

namespace tavelin::app {

// The tab of a media clip: 0 Video, 1 Colour, 2 Speed, 3 Audio.
enum class InspectorTab : std::uint8_t { Video = 0, Colour = 1, Speed = 2, Audio = 3 };

// A selectable chip tagged with its id; the caller adds the click and any tooltip. Its label
// takes the colour of its surroundings.
ui::Box choice_chip(std::string id, std::string label, bool selected);
// A section's title: small, bold and grey, with room above it.
ui::Box section_label(std::string text);
// A row of chips that wraps.
ui::Box chip_row();
// A tab button: text only, the current one on the raised background.
ui::Box inspector_tab_button(InspectorTab tab, bool current);
const char* inspector_tab_label(InspectorTab tab);

}  // namespace tavelin::app
