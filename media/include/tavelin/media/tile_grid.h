#pragma once
// HEIF/HEIC photos, which FFmpeg 5.1 can't open, are read through libheif: it assembles tile
// grids and applies the stored rotation and mirror.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "tavelin/media/av_result.h"
#include "tavelin/media/frame.h"

namespace tavelin::media {

// The displayed size of the photo's primary picture; none when the file is not HEIF.
std::optional<std::pair<std::int32_t, std::int32_t>> tile_grid_display_size(
    const std::filesystem::path& path);

// The photo as one opaque picture with time 0; none when the file is not HEIF.
AvResult<std::optional<BgraFrame>> read_tile_grid_picture(const std::filesystem::path& path);

}  // namespace tavelin::media
