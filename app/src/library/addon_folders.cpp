/*
 * Holds the downloads folder in one value shared by the whole process, behind a lock that lets
 * many readers in at once, and works out the add-ons folder from its parent at each call.
 */
#include "library/addon_folders.h"

#include <mutex>
#include <shared_mutex>

#include "library/addons.h"

namespace tavelin::app {

namespace {

std::shared_mutex folder_lock;
std::optional<std::filesystem::path> downloads;

}  // namespace

void set_library_downloads_dir(std::filesystem::path folder) {
    std::unique_lock guard(folder_lock);
    downloads = std::move(folder);
}

std::optional<std::filesystem::path> library_downloads_dir() {
    std::shared_lock guard(folder_lock);
    // Copied while the lock is held, so the caller's path is unaffected by a later set.
    return downloads;
}

std::optional<std::filesystem::path> addons_dir() {
    auto folder = library_downloads_dir();
    if (!folder) return std::nullopt;
    return addons_dir(folder->parent_path());
}

}  // namespace tavelin::app
