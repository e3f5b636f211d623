#pragma once
// What the file listings keep, entry by entry: finished preview copies, and the brand kit's
// files that can no longer be found; and whether a media file is still there. (The projects
// folder's rule is project_entry_summary.)
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/media/preview_copy.h"

namespace tavelin::app {

// The preview-copy folder's rule is the copies' own.
using media::preview_copy_entry;
using media::PreviewCopyEntry;

// Whether something is at the path; an empty path, or one that can't be looked at, is not.
bool file_exists(const std::string& path);

// The file names of the given paths that can't be found, in order; absent paths are skipped.
std::vector<std::string> missing_brand_file_names(
    const std::vector<std::optional<std::filesystem::path>>& paths);

}  // namespace tavelin::app
