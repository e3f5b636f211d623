#pragma once
// The two scales a user cares about for a media clip (fit: the whole picture shows; fill: the
// picture covers the frame), and keeping a clip at the one it had after its picture's shape
// on the frame changed (a quarter turn, a new crop).
#include "tavelin/core/project/project.h"

namespace tavelin::core {

// 1.0 when the asset is missing or has no usable size.
double clip_fill_scale(const Project& project, const MediaClip& clip);
double clip_fit_scale(const Project& project, const MediaClip& clip);
// scale, fill and fit are the clip's before the change; scale keyframes and the motion rest
// follow a new scale.
void refit_clip_scale(const Project& project, MediaClip& clip, double scale, double fill,
                      double fit);

}  // namespace tavelin::core
