#pragma once
// Where the free library's index is found, and its reading.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/records/library.h"

namespace tavelin::app {

// The index.json of the folder, its folder set; none when it can't be read or parsed.
std::optional<core::FreeLibrary> read_free_library_index(const std::filesystem::path& folder);
// The first folder whose index reads: the given one (BREVEL_FREE_LIBRARY), then
// "../Resources/library" and "library" beside the program; an empty library when none does.
core::FreeLibrary free_library_location(const std::optional<std::string>& first);

// One downloaded pack's items made to point into it: each file under the pack folder's name,
// each item's folder the folder that holds the packs; the other fields stay.
std::vector<core::LibraryItem> pack_item_paths(std::vector<core::LibraryItem> items,
                                               const std::string& pack_name,
                                               const std::filesystem::path& packs_folder);

// The items of the sticker and music packs in the library downloads and add-ons folders; each
// item's folder is its kind folder and its file begins with its pack's folder name.
std::vector<core::LibraryItem> downloaded_sticker_items();
std::vector<core::LibraryItem> downloaded_music_items();
// The library found from `first` with the downloaded and added packs after its own items.
core::FreeLibrary merged_free_library(const std::optional<std::string>& first);

}  // namespace tavelin::app
