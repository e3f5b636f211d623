#pragma once
// Putting one effect on the selected pictures, taking it off and setting how strongly it
// shows; each a single step over the selected clips off locked tracks.
#include <optional>

#include "tavelin/core/records/clip_effect.h"

namespace tavelin::app {

class Brevel;

// The same effect on every selected picture (sound and effect clips skipped); none takes it off.
void set_clip_effect(Brevel& view, const std::optional<core::ClipEffect>& effect);
// Held to 0..1; only the selected clips that carry a readable effect change.
void set_effect_strength(Brevel& view, float strength);

}  // namespace tavelin::app
