#pragma once
// The detailed settings of a clip effect: one row of small buttons per setting its kind uses,
// then "Re-roll the look" and "Reset the effect"; and the tool panel's four speed buttons.
// Built anew from the effect at every render; each click is one effect edit.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "brevel/panel_callbacks.h"
#include "tavelin/core/records/clip_effect.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The effect kinds in the order their chips are offered, with their labels.
struct EffectChoice {
    core::ClipEffectKind kind;
    const char* label;
};
std::span<const EffectChoice> effect_chip_order();

ui::Box effect_controls_section(const core::ClipEffect& effect, ui::Ctx<Brevel>& cx);
// The label in a 64 px cell, then the buttons.
ui::Box effect_option_row(std::string label, std::vector<ui::Box> buttons);
// One button per (label, value), selected within 0.01 of the current value; a click stores
// the value with the row's setter.
std::vector<ui::Box> effect_option_buttons(
    const EffectControl& control, const std::vector<std::pair<const char*, float>>& choices,
    float current, ui::Ctx<Brevel>& cx);
ui::Box effect_choice_button(const std::string& id, std::string label, bool selected);
// Slow, Normal, Fast and Faster always; one the kind can't play at, or every one when it has
// no speed, is dimmed and takes no click.
std::vector<ui::Box> effect_speed_choices(bool uses_speed, core::ClipEffectKind kind, float current,
                                          ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
