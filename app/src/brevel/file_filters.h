#pragma once
// What the file listings keep, entry by entry: finished preview copies, and the brand kit's
// files that can no longer be found; and whether a media file is still there. (The projects
// folder's rule is project_entry_summary.)
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::app {

struct PreviewCopyEntry {
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
};

// A finished preview copy with its size and time; none for anything else.
std::optional<PreviewCopyEntry> preview_copy_entry(const std::filesystem::directory_entry& entry);

// Whether something is at the path; an empty path, or one that can't be looked at, is not.
bool file_exists(const std::string& path);

// The file names of the given paths that can't be found, in order; absent paths are skipped.
std::vector<std::string> missing_brand_file_names(
    const std::vector<std::optional<std::filesystem::path>>& paths);

}  // namespace tavelin::app
