#pragma once
// ui.json: the one bit of window layout that survives restarts, the timeline height the
// user dragged. It lies in the parent of the projects folder; nothing about it is reported.
#include <filesystem>
#include <optional>

namespace tavelin::app {

// "timelineHeight" of folder/ui.json when the file is an object holding a number there.
std::optional<float> read_timeline_height(const std::filesystem::path& folder);
// Replaces folder/ui.json with {"timelineHeight": height or null}; failures are ignored.
void write_ui_layout(const std::filesystem::path& folder, std::optional<float> timeline_height);

}  // namespace tavelin::app
