#pragma once
// The building blocks the inspector's sections share: the choice chip, the section title, the
// tab buttons, and the Blend and Transition in rows with their chips.
#include <cstdint>
#include <string>

#include "brevel/brevel.h"
#include "shell/buttons.h"
#include "tavelin/core/records/transition.h"

namespace tavelin::app {

// The tab of a media clip: 0 Video, 1 Colour, 2 Speed, 3 Audio.
enum class InspectorTab : std::uint8_t { Video = 0, Colour = 1, Speed = 2, Audio = 3 };

// A selectable chip tagged with its id; the caller adds the click and any tooltip. Its label
// takes the colour of its surroundings.
ui::Box choice_chip(std::string id, std::string label, bool selected);
// A section's title: small, bold and grey, with room above it.
ui::Box section_label(std::string text);
// A tab button: text only, the current one on the raised background.
ui::Box inspector_tab_button(InspectorTab tab, bool current);
const char* inspector_tab_label(InspectorTab tab);

// The chips of one choice each, for the clip shown; a click runs the command with the value.
// A kind chip keeps the clip's length, a length chip its kind.
ui::Box transition_kind_chip(core::TransitionKind kind, const core::TransitionIn& current,
                             ui::Ctx<Brevel>& cx);
ui::Box transition_direction_chip(core::Direction direction, const core::TransitionIn& current,
                                  ui::Ctx<Brevel>& cx);
ui::Box transition_length_chip(double seconds, const core::TransitionIn& current,
                               ui::Ctx<Brevel>& cx);
// Mode 0 to 6: normal, screen, multiply, overlay, add, darken, soft light.
ui::Box blend_mode_chip(std::uint8_t mode, std::uint8_t current, ui::Ctx<Brevel>& cx);

// "Blend" and its seven modes; the caller shows it only over another video track.
void blend_row(ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx);
// "Transition in": the kinds, then the directions of a moving kind and the lengths of any
// kind but none.
void transition_in_row(ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
