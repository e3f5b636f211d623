// Clearing the preview copies and moving them to another folder while the workers and the
// preview go on.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include "tavelin/media/preview_copy_move.h"

namespace tavelin::media {

namespace fs = std::filesystem;

bool delete_or_defer(PreviewCopyShared& copies, const fs::path& copy) {
    std::error_code ec;
    if (fs::remove(copy, ec) || !fs::exists(copy, ec)) return true;
    std::lock_guard lock(copies.deferred_mu);
    if (std::find(copies.deferred_deletions.begin(), copies.deferred_deletions.end(),
                  copy.string()) == copies.deferred_deletions.end())
        copies.deferred_deletions.push_back(copy.string());
    return false;
}

std::size_t pending_delete_count(PreviewCopyShared& copies) {
    std::lock_guard lock(copies.deferred_mu);
    return copies.deferred_deletions.size();
}

namespace {

// "<16 hex>.<pid>-<n>.part.mp4" written by this process: the process-id field is ours.
bool written_by_this_process(const std::string& name) {
    if (!name.ends_with(".part.mp4")) return false;
    const std::size_t dot = name.find('.');
    const std::size_t dash = name.find('-', dot);
    if (dot == std::string::npos || dash == std::string::npos) return false;
    return name.substr(dot + 1, dash - dot - 1) == std::to_string(::getpid());
}

}  // namespace

ClearedCopies clear_all(PreviewCopyShared& copies) {
    {
        std::unique_lock lock(copies.index_mu);
        copies.index.clear();
    }
    ClearedCopies out;
    std::error_code ec;
    const fs::path folder = copies.settings->current_folder();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!is_preview_copy_name(name) || written_by_this_process(name)) continue;
        std::error_code e;
        const std::uintmax_t size = fs::file_size(it->path(), e);
        if (delete_or_defer(copies, it->path()))
            out.bytes_freed += e ? 0 : size;
        else
            ++out.in_use;
    }
    return out;
}

core::Result<void> move_to_folder(PreviewCopyShared& copies, const fs::path& folder) {
    const fs::path old = copies.settings->current_folder();
    if (folder == old) return {};
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return core::fail(ec.message());
    const fs::path probe = folder / ".tavelin-write-test";
    {
        errno = 0;
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        out << "x";
        out.flush();
        if (!out) {
            const int why = errno ? errno : EACCES;
            return core::fail(std::error_code(why, std::generic_category()).message());
        }
    }
    fs::remove(probe, ec);

    for (fs::directory_iterator it(old, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Unfinished copies are renamed to their finished names where they are being written.
        if (!is_preview_copy_name(name) || name.ends_with(".part.mp4")) continue;
        const fs::path to = folder / name;
        std::error_code e;
        if (fs::exists(to, e)) continue;
        fs::rename(it->path(), to, e);
        if (!e) continue;
        // Across disks: a copy, then the old file goes once the new one is whole.
        const auto size = fs::file_size(it->path(), e);
        const std::uintmax_t want = e ? 0 : size;
        if (!fs::copy_file(it->path(), to, fs::copy_options::none, e) || e) continue;
        if (fs::file_size(to, e) == want && !e) delete_or_defer(copies, it->path());
    }

    {
        std::unique_lock lock(copies.index_mu);
        for (auto& [source, copy] : copies.index) {
            const fs::path moved = folder / fs::path(copy).filename();
            std::error_code e;
            if (fs::exists(moved, e)) copy = moved.string();
        }
        std::erase_if(copies.index, [](const auto& entry) {
            std::error_code e;
            return !fs::exists(entry.second, e);
        });
    }
    {
        std::lock_guard lock(copies.requested_mu);
        copies.requested.clear();
    }
    {
        std::unique_lock lock(copies.settings->folder_mu);
        copies.settings->folder = folder;
    }
    fs::remove(old, ec);
    return {};
}

}  // namespace tavelin::media
