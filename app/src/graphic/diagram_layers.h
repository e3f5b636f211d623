#pragma once
// The pieces of a diagram clip that show at a time.
#include <vector>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/project.h"
#include "text/title_layer.h"

namespace tavelin::app {

// No layers yet: diagrams are not drawn.
std::vector<TitleLayer> diagram_layers_at(const core::TextClip& clip, const core::Aspect& aspect,
                                          double local);

}  // namespace tavelin::app
