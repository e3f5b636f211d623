#pragma once
// What a project's frame takes from the first video brought in: its shape and its rate.
#include <cstdint>

#include <optional>

#include "tavelin/core/project/asset.h"
#include "tavelin/core/project/frame_shape.h"

namespace tavelin::core {

// The preset ("16:9", "9:16", "1:1", "4:5") nearest a picture of this size, by the log of the
// ratio; an earlier preset keeps a tie.
Aspect nearest_preset_aspect(std::uint32_t width, std::uint32_t height);

// The project frame rate this file asks for: its "fps" key when that is a number, else
// probed_rate (the file's own, read by the caller off the window's thread), each through
// snap_frame_rate; 30 when neither is known.
std::uint32_t asset_frame_rate(const Asset& asset, std::optional<double> probed_rate = {});
// Its "importOrder" when that is a non-negative integer, else the largest value, so files
// without one list after the others.
std::uint64_t asset_import_order(const Asset& asset);

}  // namespace tavelin::core
