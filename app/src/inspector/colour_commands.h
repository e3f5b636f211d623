#pragma once
// The colour commands of the Colour tab and of the tool panel's Filters, Cinematic and green
// screen tools. Each click is at most one undo step.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The filter commands act on the selected clips with a picture off locked tracks and leave
// the locked-track notice when any selected clip is on a locked track.
void set_clip_filter(Brevel& b, const std::string& filter);
void remove_clip_filter(Brevel& b);
// Ignored on a clip without a filter.
void set_clip_filter_strength(Brevel& b, float strength);
void apply_vintage_filter(Brevel& b);
// Only the "look" goes: curves, grade and LUT stay.
void reset_clip_colour(Brevel& b);
// On the primary clip: wheels, halation and gauge back to neutral; grain and glow stay.
void reset_grade_wheels(Brevel& b);

// 0 warm print, 1 soft film, 2 teal and orange, 3 classic black and white; 255 none.
inline constexpr std::uint8_t kNoFilmLook = 255;
void apply_film_look(Brevel& b, std::uint8_t code);
std::uint8_t selected_film_look(const Brevel& b);
// The whole cinematic look on the primary clip, or off again when it is on.
void toggle_cinematic(Brevel& b);

// Finds the background colour of the selected clip at the playhead in the background and
// keys it out, keeping the key's strength and softness.
void detect_key_colour(Brevel& b);
// Takes the selected clip's key off, or finds its background colour and keys it out.
void start_green_screen(Brevel& b);

// The LUT of the selected clips; none removes it. The file is read first in the background:
// when it can't be loaded its message shows and no clip changes.
void set_clip_lut(Brevel& b, ui::Ctx<Brevel>& cx, const std::optional<std::string>& path);
// The file chooser for one .cube file, "Use LUT"; a cancel changes nothing.
void choose_clip_lut(Brevel& b);

}  // namespace tavelin::app
