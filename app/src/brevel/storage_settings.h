#pragma once
// Where preview copies go and how much room they may take.
#include <filesystem>
#include <memory>

#include "tavelin/media/preview_copy.h"

namespace tavelin::app {

// Free bytes of the disk holding the folder, asked of its nearest existing parent.
std::optional<std::uint64_t> free_disk_space(const std::filesystem::path& folder);

// "Preview copies" in the cache root, 8 GiB at most, 5 GiB kept free. A query given replaces
// the disk's own answer.
std::shared_ptr<media::PreviewCopySettings> load_storage_settings(
    const std::filesystem::path& cache_root, media::FreeSpaceQuery query = nullptr);

}  // namespace tavelin::app
