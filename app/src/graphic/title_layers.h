#pragma once
// The titles over the picture at one time: text clips of visible tracks, bottom track first.
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

std::vector<const core::TextClip*> title_layers_at(const core::Project& project, double t);

// The caption clips showing at t on visible tracks, top track first: what the stage and the
// export draw over the titles.
std::vector<const core::Clip*> caption_layers_at(const core::Project& project, double t);

}  // namespace tavelin::app
