/*
 * Finds the free disk space for a folder and fills in the limits for preview copies, using that
 * lookup unless a query is given.
 */
#include "brevel/storage_settings.h"

#include <sys/statvfs.h>

namespace tavelin::app {

namespace fs = std::filesystem;

std::optional<std::uint64_t> free_disk_space(const fs::path& folder) {
    fs::path at = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    // Climbs to the nearest folder that exists: a missing "a/b" goes to "a", then to "." for the
    // current folder.
    while (!fs::exists(at, ec)) {
        if (!at.has_relative_path() || at.parent_path() == at) return std::nullopt;
        at = at.parent_path();
        if (at.empty()) at = ".";
    }
    struct statvfs st {};
    if (::statvfs(at.c_str(), &st) != 0) return std::nullopt;
    // Blocks open to ordinary users times the block size, widened first so the product isn't cut
    // to a narrower type.
    return std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
}

std::shared_ptr<media::PreviewCopySettings> load_storage_settings(const fs::path& cache_root,
                                                                  media::FreeSpaceQuery query) {
    auto s = std::make_shared<media::PreviewCopySettings>();
    s->free_space = query ? std::move(query) : media::FreeSpaceQuery(free_disk_space);
    s->size_limit = std::uint64_t{8} << 30;
    s->min_free = std::uint64_t{5} << 30;
    s->folder = cache_root / "Preview copies";
    return s;
}

}  // namespace tavelin::app
