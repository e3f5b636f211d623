#pragma once
// A file made into an asset record: probed, named after the file, with its kind, length and
// picture size. Not added to any project.
#include <filesystem>
#include <optional>

#include "tavelin/core/project/asset.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

// The asset of a probed file, under a new id and without open keys. Its name and path are
// stored as text, bytes that are not UTF-8 replaced; the path is made absolute when it can be.
core::Asset asset_of_probe(const std::filesystem::path& path, const media::MediaInfo& info);

// None when the file doesn't read as media or its first picture can't be decoded.
std::optional<core::Asset> asset_from_file(const std::filesystem::path& path);

}  // namespace tavelin::app
