#pragma once
// The chips that style the selected text, the animation picker over the stage, and the
// handlers behind them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "brevel/brevel.h"
#include "tavelin/core/records/text_style.h"
#include "ui/ui.h"

namespace tavelin::app {

// Names shown for the values of the style enums, by value.
std::string_view anim_name(core::Anim a);
std::string_view loop_name(core::Loop l);
std::string_view accent_name(core::Accent a);
// The name with each space written as "-".
std::string id_part(std::string_view name);

// Chooser 0 accent, 1 motion. A click on a chooser's button right after the press outside
// that closed it (same chooser, within 1.5 s and 4 px) only consumes that press's record.
void click_chooser_button(Brevel& b, std::uint8_t chooser, ui::Point at);
void press_outside_chooser(Brevel& b, std::uint8_t chooser, ui::Point at);
// "anim-in" (entrance) and "anim-out": open that side's picker, or close it when it is open.
void click_anim_button(Brevel& b, bool entrance);
// Side 1 in, 0 out.
void hover_anim_choice(Brevel& b, std::uint8_t side, core::Anim a, bool over, ui::Ctx<Brevel>& cx);
void click_anim_choice(Brevel& b, std::uint8_t side, core::Anim a, ui::Ctx<Brevel>& cx);
// The picker's "x": closed, and the playhead back where a hover preview began.
void close_anim_picker(Brevel& b);
// The words a Text drawer card adds, by the look's name.
std::string text_drawer_words(const Brevel& b, std::string_view name);

ui::Box anim_choice_chip(std::uint8_t side, core::Anim a, core::Anim current, ui::Ctx<Brevel>& cx);
ui::Box text_motion_chip(core::Loop value, core::Loop current, ui::Ctx<Brevel>& cx);
ui::Box text_accent_chip(core::Accent value, core::Accent current, ui::Ctx<Brevel>& cx);
ui::Box text_position_chip(std::string_view label, double y, double current, ui::Ctx<Brevel>& cx);
// Over the stage while a side's picker is open for a readable text or caption.
std::optional<ui::Box> render_anim_picker(Brevel& b, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
