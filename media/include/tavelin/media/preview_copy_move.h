#pragma once
// Deleting one preview copy, clearing them and moving them all to another folder while the
// workers and the preview go on.
#include <cstdint>
#include <filesystem>

#include "tavelin/core/result.h"
#include "tavelin/media/preview_copy.h"

namespace tavelin::media {

// Removes one copy; one still in use is listed for a later retry. True when it is gone.
bool delete_or_defer(PreviewCopyShared& copies, const std::filesystem::path& copy);

// The copies whose deletion is waiting for a retry.
std::size_t pending_delete_count(PreviewCopyShared& copies);

struct ClearedCopies {
    std::uint64_t bytes_freed = 0;
    // Copies that could not be removed; listed for a later retry.
    std::uint32_t in_use = 0;
};

// Forgets the index, then deletes every copy of the current folder but the unfinished ones
// this process writes; other names stay.
ClearedCopies clear_all(PreviewCopyShared& copies);

// Moves the finished copies into the folder, which becomes the current one; a copy whose name
// is taken there stays behind, and unfinished copies are finished where they are. The system's
// reason when the folder can't be made or written, nothing then changed.
core::Result<void> move_to_folder(PreviewCopyShared& copies, const std::filesystem::path& folder);

}  // namespace tavelin::media
