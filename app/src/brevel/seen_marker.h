#pragma once
// The markers in the data root that a first-start screen was closed once.
#include <filesystem>

namespace tavelin::app {

// The marker that the welcome screen was closed once.
std::filesystem::path welcome_seen_path(const std::filesystem::path& projects_dir);
// Writes "seen" to a marker, making its folder first. A marker that can't be written only
// means its screen may show again.
void write_seen_marker(const std::filesystem::path& marker);

}  // namespace tavelin::app
