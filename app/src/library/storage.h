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
// {"previewLimitGb":N,"previewFolder":"…" or null}, replaced in one step; false when it could
// not be written, the old file then kept.
bool write_storage_settings(const std::filesystem::path& data_root, std::uint32_t limit_gb,
                            const std::optional<std::filesystem::path>& folder = std::nullopt);

// The subfolder of a chosen folder the copies go into.
inline constexpr const char* kChosenCopiesFolder = "Tavelin preview copies";

struct StorageLoad {
    std::shared_ptr<media::PreviewCopySettings> settings;
    std::uint32_t limit_gb = 8;
    // The folder the user chose, as chosen; none for the usual folder.
    std::optional<std::filesystem::path> folder_setting;
    // Why the chosen folder is not used this time.
    std::optional<std::string> notice;
};
// storage.json's limit (8 GiB without one, or without a data folder) and folder, 5 GiB kept
// free. A chosen folder is used only when its "Tavelin preview copies" can be made and written,
// and never while the cache folder is forced (BREVEL_CACHE_DIR); else the usual folder. A query
// given replaces the disk's own answer.
StorageLoad load_storage(const std::filesystem::path& data_root, const std::filesystem::path& usual,
                         bool forced, media::FreeSpaceQuery query = nullptr);

// "0 MB", "500 MB", "1.0 GB", "12.5 GB": megabytes of 1,048,576 bytes, from 1000 MB in GB.
std::string storage_size_text(std::uint64_t bytes);
std::string storage_folder_text(const std::optional<std::filesystem::path>& folder);

}  // namespace tavelin::app
