#pragma once
// How the selected bleeps sound, and the project's bleep defaults; each change is one edit.
#include <string_view>

namespace tavelin::app {

class Brevel;

// "main" or "all": what the selected bleep clips mute; any other text changes nothing.
void set_bleep_mute(Brevel& view, std::string_view mute);
// A bleep sound id for the selected bleep clips; any other text changes nothing.
void set_bleep_sound(Brevel& view, std::string_view sound);
// How bleeped words are masked in captions: "first", "tag" or "none".
void set_bleep_mask(Brevel& view, std::string_view mask);
void set_default_bleep_sound(Brevel& view, std::string_view sound);

}  // namespace tavelin::app
