#pragma once
// Moving the data and cache folders left by the product's former name to the current one.
// A move that fails part-way leaves the entries it could not move where they were.
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

namespace tavelin::app {

inline constexpr const char* kFormerName = "Quillmere";

// Both bases (data first) as the environment gives them; a failure is a line on standard
// error, and the next base is still handled.
void migrate_old_data_folders();
void migrate_old_data_folders(const std::optional<std::filesystem::path>& data_base,
                              const std::optional<std::filesystem::path>& cache_base,
                              std::ostream& err);
void move_old_data_folder(const std::filesystem::path& base, std::ostream& err);

// Renames old to new, or merges old into new when new exists or the rename fails (across
// file systems): entries whose names are taken in new stay in old.
std::error_code move_folder_tree(const std::filesystem::path& old_dir,
                                 const std::filesystem::path& new_dir);
// Copies src into dst without replacing anything, then removes the sources that arrived
// whole.
std::error_code copy_dir_recursive(const std::filesystem::path& src,
                                   const std::filesystem::path& dst);
void remove_copied_sources(const std::filesystem::path& src, const std::filesystem::path& dst);

}  // namespace tavelin::app
