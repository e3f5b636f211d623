#pragma once
// A file made into an asset record: probed, named after the file, with its kind, length and
// picture size. Not added to any project.
#include <filesystem>
#include <optional>

#include "tavelin/core/project/asset.h"

namespace tavelin::app {

// None when the file doesn't read as media or its first picture can't be decoded.
std::optional<core::Asset> asset_from_file(const std::filesystem::path& path);

}  // namespace tavelin::app
