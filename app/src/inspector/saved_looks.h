#pragma once
// Saved looks and LUT files of the add-ons folder, listed through the add-on list cache.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/value.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

struct SavedLook {
    // The file's "name" when it is a text, else the file name without its extension.
    std::string name;
    // The whole parsed file.
    core::Json look;

    bool operator==(const SavedLook&) const = default;
};

struct AddonLut {
    std::string name;
    std::filesystem::path path;

    bool operator==(const AddonLut&) const = default;
};

// A look file larger than this is left out unread, so a stray big file can't stall the window.
inline constexpr std::uintmax_t kLookFileLimit = 1u << 20;

// The files of a subfolder of the add-ons folder whose extension is ext in any letter case,
// in path order; none without an add-ons folder.
std::vector<std::filesystem::path> addon_files_in(
    const std::optional<std::filesystem::path>& addons, std::string_view subfolder,
    std::string_view ext);
// The looks and LUTs of those files, read again only when a file's path or time differs from
// the last call's.
std::vector<SavedLook> cached_addon_looks(const std::vector<std::filesystem::path>& files);
std::vector<AddonLut> cached_addon_luts(const std::vector<std::filesystem::path>& files);
// "looks" and "luts", each read again only when one of its files changed.
std::vector<SavedLook> list_addon_looks(const std::optional<std::filesystem::path>& addons);
std::vector<AddonLut> list_addon_luts(const std::optional<std::filesystem::path>& addons);

// "saved-look-" and the name in lower case with each space a "-".
std::string saved_look_chip_id(std::string_view name);

// The selected clip's colour keys ("look", "curves", "grade", "lut") as a look file that
// every project lists; no undo step.
void save_clip_look(Brevel& b);
// The first listed look of that name onto every selected media clip, as one step.
void apply_saved_look(Brevel& b, const std::string& name);

// "Save this look", as the inspector ("insp-look-save") and the Filters panel ("look-save")
// show it.
ui::Box look_save_chip(const std::string& id, ui::Ctx<Brevel>& cx);

inline constexpr const char* kNothingToSaveText =
    "This clip has no look to save yet. Pick a filter or change its colour first.";

}  // namespace tavelin::app
