#pragma once
// The demonstration project the main view starts with: a short podcast cut with a b-roll
// shot, music under it and seven captions. In memory only; its sources name no real files.
#include "tavelin/core/project/project.h"

namespace tavelin::app {

// Every call gives a fresh project with new project, track and clip ids.
core::Project build_sample_project();

}  // namespace tavelin::app
