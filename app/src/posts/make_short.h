#pragma once
// Make my Short: the sentence that says what the one-go edit did, and the chips of its card.
#include <string>

#include "brevel/stage.h"
#include "library/pause_review.h"
#include "ui/ui.h"

namespace tavelin::app {

// "Your Short is ready: cut 3 pauses and 2 “um”s (4.2 s), added 12 captions, turned the music
// down under your voice. Ctrl+Z undoes each step."
std::string make_short_message(const MakeShortCleanup& report);
struct ShortChipLook {
    std::uint32_t text = 0;
    std::uint32_t border = 0;
};
// Bright while done or current; the border green when done, else accent when current, else grey.
ShortChipLook short_chip_look(bool done, bool current);
// One pill of the card.
ui::Box render_short_card(bool done, bool current, const std::string& label);

inline constexpr std::uint32_t kShortTries = 100;

}  // namespace tavelin::app
