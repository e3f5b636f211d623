#pragma once
// Cutting one clip at either edge; keyframes, caption words, focus zooms, fades and the
// speed ramp are cut with it. No limits: the caller leaves the clip a positive length.
#include "tavelin/core/project/clip.h"

namespace tavelin::core {

// The clip starts at t and still ends where it ended.
void trim_start_to(Clip& clip, double t);
// The clip ends at t and still starts where it started.
void trim_end_to(Clip& clip, double t);

}  // namespace tavelin::core
