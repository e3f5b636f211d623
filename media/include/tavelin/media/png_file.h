#pragma once
// Still pictures written as PNG files through the media library's own encoder.
#include <cstdint>
#include <filesystem>
#include <span>

#include "tavelin/core/result.h"

namespace tavelin::media {

// An RGBA8 picture (rows top to bottom, no padding) written to `path` in one step: a failed
// write leaves whatever was there.
core::Result<void> write_png_rgba(const std::filesystem::path& path, std::uint32_t width,
                                  std::uint32_t height, std::span<const std::uint8_t> rgba);

}  // namespace tavelin::media
