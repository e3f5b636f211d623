#pragma once
// The motion a media clip carries, kept in step when the clip is cut, reversed or retimed.
#include <optional>

#include "tavelin/core/project/clip.h"

namespace tavelin::core {

// The clip-local time at which the clip plays file time s; none outside its span.
std::optional<double> clip_time_at_source(const MediaClip& clip, double s);

// Zooms move x earlier; those ending at or before 0.05 s go.
void shift_focus_zooms(MediaClip& clip, double x);
// Zooms starting within 0.05 s of the end go; the others end by the end.
void clamp_focus_zooms(MediaClip& clip);
// Zooms run the other way, for a clip played backwards.
void mirror_focus_zooms(MediaClip& clip);

}  // namespace tavelin::core
