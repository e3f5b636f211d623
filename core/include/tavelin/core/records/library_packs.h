#pragma once
// Reading downloaded and added packs of free-library items, and the rule that keeps every
// item's file inside its own folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/records/library.h"

namespace tavelin::core {

// A pack's or an index's item names a file inside its own folder: not empty, not absolute, and
// no ".." part, so a hand-made list can't read or copy files from anywhere else.
bool is_library_file_inside(std::string_view file);
// Leaves out the items whose file is not inside; the others keep their order.
void drop_items_outside(std::vector<LibraryItem>& items);

// "big-red_heart.png" → title "big red heart", file the name, group given; none without a dot.
std::optional<LibraryItem> library_item_from_file_name(const std::string& name,
                                                       const std::string& group);

// A pack folder's items, each `file` relative to the folder; none when it is no pack.
using PackItems = std::pair<std::filesystem::path, std::vector<LibraryItem>>;
// The list under "music" of its pack.json; an empty list is a pack.
std::optional<PackItems> read_music_pack(const std::filesystem::path& folder);
// The list under "stickers" of its pack.json, or else its ".png" pictures by name.
std::optional<PackItems> read_sticker_pack(const std::filesystem::path& folder);

}  // namespace tavelin::core
