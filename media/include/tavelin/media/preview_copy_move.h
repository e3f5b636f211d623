#pragma once
// Deleting one preview copy, clearing them and moving them all to another folder while the
// workers and the preview go on.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>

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

// What a running move reports and listens to.
struct MoveWatch {
    // The share of the bytes moved so far, 0 to 1, in steps of at least a hundredth.
    std::function<void(double)> progress;
    // Raised: the move stops before its next file or block.
    const std::atomic<bool>* cancel = nullptr;
};

enum class MoveOutcome : std::uint8_t { Moved, Stopped };

// Moves the finished copies into the folder, which becomes the current one; a copy whose name
// is taken there stays behind, and unfinished copies are finished where they are. The system's
// reason when the folder can't be made or written, nothing then changed. Stopped: what was
// moved is put back, so every copy is whole in the old folder, which stays the current one
// (a copy half written or made across disks is removed), and the index names each there.
core::Result<MoveOutcome> move_to_folder(PreviewCopyShared& copies,
                                         const std::filesystem::path& folder,
                                         const MoveWatch& watch = {});

}  // namespace tavelin::media
