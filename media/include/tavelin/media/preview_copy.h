#pragma once
// Light copies of heavy videos for smooth scrubbing: at most 1080 pixels on the longer side, a
// keyframe every 6 frames. They live in a folder of their own, named by a hash of the source's
// path, size and time, and are pruned by age and kept under a size limit. Files of any other
// name in the folder belong to the user and are never touched.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/channel.h"
#include "tavelin/media/av_result.h"

namespace tavelin::media {

// 16 hexadecimal digits and ".mp4", or the digits, ".", digits, "-", digits and ".part.mp4".
bool is_preview_copy_name(std::string_view name);

enum class PreviewCopyKind { Finished, Unfinished, None };
// A finished copy's name, an unfinished one's (still being written) or no copy's.
PreviewCopyKind preview_copy_file_kind(std::string_view name);

struct PreviewCopyEntry {
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
};

// A finished copy, a plain file, with its size and time; none for anything else, an
// unfinished copy included: another editor may be writing it, so no listing ever offers it
// for deletion.
std::optional<PreviewCopyEntry> preview_copy_entry(const std::filesystem::directory_entry& entry);

// The 64-bit FNV-1a hash of the text.
std::uint64_t fnv1a_64(std::string_view text);

// The finished copy of a source inside the folder; a changed source gets a new name.
std::filesystem::path preview_copy_path(const std::filesystem::path& folder,
                                        const std::filesystem::path& source);
// Where a copy is written before it is complete: unique within this process.
std::filesystem::path unfinished_copy_path(const std::filesystem::path& copy);

// Whether scrubbing the source would be slow: large pictures or keyframes over 1 s apart.
bool needs_preview_copy(const std::filesystem::path& source);

// The expected size in bytes of a copy of a video of this size, rate and length.
double estimated_copy_bytes(std::int32_t width, std::int32_t height, double fps, double duration);

// Deletes the oldest finished copies until they fit the limit; never the protected one, nor
// a copy still being written (by this editor or another).
void trim_preview_copies(const std::filesystem::path& folder,
                         const std::optional<std::filesystem::path>& keep, std::uint64_t limit);
// Total bytes of the copies directly in the folder; 0 when it can't be read.
std::uint64_t preview_copies_size(const std::filesystem::path& folder);
// Start-up pruning: unfinished copies over 2 hours old and copies unused for 30 days go.
void prune_preview_copies(const std::filesystem::path& folder, std::uint64_t limit);

// Free bytes on the disk holding a folder; none when it can't be told.
using FreeSpaceQuery = std::function<std::optional<std::uint64_t>(const std::filesystem::path&)>;

struct PreviewCopySettings {
    FreeSpaceQuery free_space;
    // The user can change it while copies run.
    std::atomic<std::uint64_t> size_limit{std::uint64_t{8} << 30};
    std::uint64_t min_free = std::uint64_t{5} << 30;
    // The user can move the folder while copies run.
    mutable std::shared_mutex folder_mu;
    std::filesystem::path folder;
    std::atomic<bool> low_space{false};

    std::filesystem::path current_folder() const {
        std::shared_lock lock(folder_mu);
        return folder;
    }
};

struct PreviewCopyRequest {
    std::string source;
    // Copies whatever the file's size and keyframes.
    bool forced = false;
};

// -1 short of disk space (sent once); 0 started; up to 0.99 the share encoded; 1 finished or
// failed.
struct PreviewCopyProgress {
    std::string source;
    double progress = 0.0;
};

// What the workers, the preview engines and the view share.
struct PreviewCopyShared {
    std::shared_ptr<PreviewCopySettings> settings;
    std::shared_mutex index_mu;
    // Source path to copy path, for the copies ready to use.
    std::map<std::string, std::string> index;
    std::mutex requested_mu;
    std::set<std::pair<std::string, bool>> requested;
    // Sources whose copy is no longer wanted (under requested_mu): a copy of one being made
    // stops part way and is not kept. A new request for the source wants it again.
    std::set<std::string> let_go;
    std::mutex deferred_mu;
    // Copies whose deletion failed while they were read; retried later.
    std::vector<std::filesystem::path> deferred_deletions;
    std::atomic<bool> stop{false};

    // The copy to read for a source, when one is ready.
    std::optional<std::string> copy_of(const std::string& source);
    // Every copy path the index lists.
    std::vector<std::string> listed_copies();
    // Deletes what deletion could not remove before; those still failing stay listed.
    void retry_pending_deletes();
};

// Deletes each waiting copy not in use; one in use leaves the list without being deleted, and
// one whose deletion failed stays while its file is still there.
void retry_deferred_deletions(std::vector<std::filesystem::path>& waiting,
                              const std::vector<std::filesystem::path>& in_use);

struct PreviewCopyCache {
    std::shared_ptr<PreviewCopyShared> shared;
    core::Sender<PreviewCopyRequest> requests;
    core::Receiver<PreviewCopyProgress> progress;
};

// One whole copy from source to the finished file; the stop flag ends it with AVERROR_EXIT.
// Reports each picture's share of the duration.
AvResult<void> write_preview_copy(const std::filesystem::path& source,
                                  const std::filesystem::path& copy, const std::atomic<bool>& stop,
                                  const std::function<void(double)>& progress);

// A worker's body: serves requests in order until the channel closes or the stop flag is set.
void make_preview_copy(core::Receiver<PreviewCopyRequest> requests,
                       core::Sender<PreviewCopyProgress> progress,
                       std::shared_ptr<PreviewCopyShared> shared);

}  // namespace tavelin::media
