#pragma once
// Where downloaded library content and hand-installed add-ons live: the data root's "Library
// downloads" and "Add-ons" folders. The downloads folder is set once while the view is built.
#include <filesystem>
#include <optional>

namespace tavelin::app {

void set_library_downloads_dir(std::filesystem::path folder);
// None until it was set.
std::optional<std::filesystem::path> library_downloads_dir();
// The downloads folder's parent's "Add-ons"; none while the downloads folder is unknown.
std::optional<std::filesystem::path> addons_dir();

}  // namespace tavelin::app
