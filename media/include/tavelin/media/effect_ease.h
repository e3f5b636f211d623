#pragma once
// How a clip effect fades in and out over its ease time, and which kinds draw the same
// picture at every moment.
#include "tavelin/core/records/clip_effect.h"

namespace tavelin::media {

// The effect scaled by its ease envelope at local time lt of a stretch `length` seconds long:
// strength for the kinds whose strength is their fade, mix for the rest. Unchanged without an
// ease or a length.
core::ClipEffect eased_effect(const core::ClipEffect& effect, double lt, double length);

// Kinds whose picture does not move with time.
bool effect_is_timeless(core::ClipEffectKind kind);

// The time an effect is drawn at: 0 for a timeless kind without an ease, else max(lt, 0).
double effect_clock(const core::ClipEffect& effect, double lt);

}  // namespace tavelin::media
