#pragma once
// Tooltips: the Tip view, the built-in texts keyed by element id, and the rewrite of key
// glyphs (⌘ ⌥ ⇧ ⌫) into words that every tooltip text goes through.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace tavelin::app {

using SharedText = std::shared_ptr<const std::string>;

std::string shortcut_glyphs_to_words(std::string_view text);
SharedText key_label(std::string_view text);
SharedText key_label_shared(const SharedText& text);

// The built-in tooltip of a well-known control's id (compared byte for byte).
std::optional<std::string> tooltip_text_for_id(std::string_view id);

// Pixels the tip moves up when the pointer is further than kTipShiftBelow from the top.
inline constexpr float kTipShift = 46;
inline constexpr float kTipShiftBelow = 90;

// The box shown next to the pointer; made anew each time the tooltip shows.
struct Tip {
    SharedText text;
    ui::AnyElement render(ui::Window& window, ui::Ctx<Tip>& cx);
};

// Attaches a tooltip showing text (already rewritten) in a Tip; the element needs its id.
ui::Box& attach_tip(ui::Box& e, SharedText text);
// The id's built-in tooltip, if it has one, rewritten and shown in a Tip.
ui::Box& with_auto_tooltip(ui::Box& e, std::string_view id);

}  // namespace tavelin::app
