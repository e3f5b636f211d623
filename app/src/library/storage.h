#pragma once
// Where preview copies go and how much room they may take, kept in storage.json in the data
// root.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tavelin/media/preview_copy.h"

namespace tavelin::app {

// Free bytes of the disk holding the folder, asked of its nearest existing parent.
std::optional<std::uint64_t> free_disk_space(const std::filesystem::path& folder);

// The limit in GB storage.json holds: 2, 8 or 20; anything else, or no file, reads as 8.
std::uint32_t read_preview_limit_gb(const std::filesystem::path& data_root);
// {"previewLimitGb":N,"previewFolder":null}, replaced in one step; false when it could not be
// written, the old file then kept.
bool write_storage_settings(const std::filesystem::path& data_root, std::uint32_t limit_gb);

// "Preview copies" in the cache root, the limit of storage.json (8 GiB without one), 5 GiB kept
// free. A query given replaces the disk's own answer.
std::shared_ptr<media::PreviewCopySettings> load_storage_settings(
    const std::filesystem::path& cache_root, media::FreeSpaceQuery query = nullptr,
    const std::filesystem::path& data_root = {});

// "0 MB", "500 MB", "1.0 GB", "12.5 GB": megabytes of 1,048,576 bytes, from 1000 MB in GB.
std::string storage_size_text(std::uint64_t bytes);
std::string storage_folder_text(const std::optional<std::filesystem::path>& folder);

}  // namespace tavelin::app
