#pragma once
// The six numbered sample pictures that stand in for the user's clips while a template is
// tried: drawn once into the cache's "Template preview" folder and reused from there.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "tavelin/core/project/asset.h"

namespace tavelin::app {

class FontFace;

inline constexpr std::uint32_t kSamplePictureSide = 1080;
inline constexpr std::size_t kSamplePictureCount = 6;

// The folder inside the cache root (BREVEL_CACHE_DIR, else the user's cache "Tavelin").
std::filesystem::path template_preview_dir(const std::filesystem::path& cache_root);
std::filesystem::path sample_picture_path(const std::filesystem::path& folder, std::size_t index);

// Picture index 0..5 as RGBA8 pixels, the digit drawn when a font is given.
std::vector<std::uint8_t> draw_sample_picture(std::size_t index, const FontFace* font);
// The picture's path: an existing file is kept as it is, else it is drawn and written; none
// when it can't be written.
std::optional<std::filesystem::path> make_sample_picture(const std::filesystem::path& folder,
                                                         const FontFace* font, std::size_t index);
// The folder made, then every picture that exists or could be written, in picture order.
std::vector<std::filesystem::path> template_preview_setup(const std::filesystem::path& cache_root);
// The pictures as assets "Sample 1", "Sample 2", … numbered by their place in the list; a
// path that doesn't read as a picture is left out.
std::vector<core::Asset> sample_assets_of(const std::vector<std::filesystem::path>& paths);
std::vector<core::Asset> make_sample_assets(const std::filesystem::path& cache_root);

}  // namespace tavelin::app
