#pragma once
// The card that asks how a picture of another shape than the frame should fit it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brevel/brevel.h"

namespace tavelin::app {

enum class FramingChoice : std::uint8_t { Follow = 0, Blur = 1, Layout = 2, Keep = 3, Fill = 4 };

// Held, with the undo stack at the length it was made at and nothing to redo.
bool framing_offer_valid(const Brevel& view);
// Whether the card shows at this place: a valid offer, nothing busy, Fit & Fill open (or no
// tool and the media drawer), and the place the stage's height asks for.
bool framing_offer_shows(const Brevel& view, bool tall_place);
// A stage 760 px tall or more has the offer as a strip above the frame; a lower one has it
// under the frame.
bool framing_offer_strip_fits(const Brevel& view);
inline constexpr float kFramingStripHeight = 36.0f;
// The stage column's space between its rows, and the smaller one the frame's fit keeps under
// the strip.
inline constexpr float kStageRowGap = 12.0f;
inline constexpr float kFramingStripSpacing = 8.0f;
// The ids of the rows the offer gives, in order.
std::vector<std::string> framing_offer_rows(const Brevel& view);
// The card, when it shows at this place.
std::optional<ui::Box> render_framing_offer(const Brevel& view, ui::Ctx<Brevel>& cx,
                                            bool tall_place);
// The offer ends; a choice that changes the clips is one edit, or a face-following run.
void apply_framing_offer(Brevel& view, FramingChoice choice, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
