#pragma once
// Tests hold a project's write here to see what the window does while it runs; empty in the
// program.
#include <functional>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

extern std::function<void(const core::Project&)> project_save_hold;

}  // namespace tavelin::app
