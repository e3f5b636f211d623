#pragma once
// The add-ons folder, where looks, LUTs, templates, caption styles and sticker packs the
// user added live, and the import of one picked file or folder into it.
#include <filesystem>
#include <optional>
#include <string>

#include "tavelin/core/result.h"

namespace tavelin::app {

// The folder "Add-ons" inside the data root; none without a data root.
std::optional<std::filesystem::path> addons_dir(const std::filesystem::path& data_root);

// Copies a picked template, caption style or look (.json), LUT (.cube) or folder of sticker
// pictures into its subfolder of the add-ons folder and gives the kind's label ("LUT",
// "sticker pack"), or the reason it was refused.
core::Result<std::string> import_addon_path(const std::optional<std::filesystem::path>& addons,
                                            const std::filesystem::path& path);

inline constexpr const char* kUnknownAddonText =
    "That isn't an add-on this version understands: a template, caption style or look (.json), "
    "a LUT (.cube), or a folder of sticker pictures (.png).";

}  // namespace tavelin::app
