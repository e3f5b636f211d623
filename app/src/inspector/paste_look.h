#pragma once
// The paste-look chooser: which parts of the copied clip's look go onto the selected clips.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

struct PastePart {
    std::string_view key;
    std::string_view label;
    // Ticked when the view is made: the three parts of the picture.
    bool on_at_start;
};

inline constexpr std::size_t kPastePartCount = 6;
// Colour, framing, crop, sound, speed, transition: the rows' order and the view's flags'.
const std::array<PastePart, kPastePartCount>& paste_parts();
std::array<bool, kPastePartCount> paste_parts_at_start();

// "Paste look onto this clip" for one target, else "Paste look onto N clips".
std::string paste_look_title(std::size_t targets);
// The clips a paste changes: the selected media clips that still exist, but the copied one.
std::vector<std::string> paste_look_targets(const Brevel& b);

// The chooser's handlers, one per control.
void close_paste_look_chooser(Brevel& b);
void flip_paste_part(Brevel& b, std::size_t part);
// Runs the paste only when the button was enabled as drawn.
void press_paste_look_apply(Brevel& b, bool enabled);

// Closes the chooser and puts the ticked parts of the copied look on the selected media clips
// as one step; the copied clip itself is left alone.
void apply_paste_look(Brevel& b);
// The chooser over the whole window while `paste_look_chooser_open` is set.
std::optional<ui::Box> render_paste_look_chooser(Brevel& b, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
