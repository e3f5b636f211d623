#pragma once
// Deleting one preview copy and moving them all to another folder while the workers and the
// preview go on.
#include <filesystem>

#include "tavelin/core/result.h"
#include "tavelin/media/preview_copy.h"

namespace tavelin::media {

// Removes one copy; one still in use is listed for a later retry. True when it is gone.
bool delete_or_defer(PreviewCopyShared& copies, const std::filesystem::path& copy);

// Moves the finished copies into the folder, which becomes the current one; a copy whose name
// is taken there stays behind, and unfinished copies are finished where they are. The system's
// reason when the folder can't be made or written, nothing then changed.
core::Result<void> move_to_folder(PreviewCopyShared& copies, const std::filesystem::path& folder);

}  // namespace tavelin::media
