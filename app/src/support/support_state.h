#pragma once
// support.json in the data root: the update check's, the crash notice's and the review's
// memory between runs. Every reader builds a fresh value; nothing is cached.
#include <filesystem>

#include "tavelin/core/records/support_state.h"

namespace tavelin::app {

std::filesystem::path support_state_path(const std::filesystem::path& projects_dir);

// A file that is missing, not UTF-8 or not exactly the state's shape reads as the defaults.
core::Memory read_support_state(const std::filesystem::path& path);

// Creates the folder, then replaces the file in one step, so a crash mid-write keeps the old
// answers. Failures are silent: the state only helps, it is never needed.
void write_support_state(const core::Memory& state, const std::filesystem::path& path);

}  // namespace tavelin::app
