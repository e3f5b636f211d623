#pragma once
// One media file of a project: a video, a sound or a picture.
#include <cstdint>
#include <optional>
#include <string>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

enum class AssetKind { Video, Audio, Image };
const json::EnumSpec<AssetKind>& describe(json::Tag<AssetKind>);

struct Asset {
    std::string id;
    AssetKind kind = AssetKind::Video;
    std::string name;
    double duration = 0.0;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    bool has_audio = false;
    std::string src;
    std::optional<std::string> proxy_src;
    // File size in bytes when the file system told it.
    std::optional<std::uint64_t> size;
    json::OpenKeys extra;

    bool operator==(const Asset&) const = default;
};
const json::RecordSpec<Asset>& describe(json::Tag<Asset>);

}  // namespace tavelin::core
