// Clearing the preview copies and moving them to another folder while the workers and the
// preview go on.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tavelin/media/preview_copy_move.h"

namespace tavelin::media {

namespace fs = std::filesystem;

bool delete_or_defer(PreviewCopyShared& copies, const fs::path& copy) {
    std::error_code ec;
    if (fs::remove(copy, ec) || !fs::exists(copy, ec)) return true;
    std::lock_guard lock(copies.deferred_mu);
    if (std::find(copies.deferred_deletions.begin(), copies.deferred_deletions.end(), copy) ==
        copies.deferred_deletions.end())
        copies.deferred_deletions.push_back(copy);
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

namespace {

bool stopped(const MoveWatch& watch) {
    return watch.cancel && watch.cancel->load();
}

// Reports the moved share when it grew by a hundredth or reached the end.
struct ShareMeter {
    const MoveWatch& watch;
    std::uintmax_t total = 0;
    std::uintmax_t done = 0;
    double shown = -1.0;

    void add(std::uintmax_t bytes) {
        done += bytes;
        if (!watch.progress) return;
        const double share = total ? std::min(1.0, double(done) / double(total)) : 1.0;
        if (share - shown < 0.01 && share < 1.0) return;
        shown = share;
        watch.progress(share);
    }
};

// Copies block by block under a name no copy has, then renames it into place: a stop or a
// failure leaves no half copy behind. False when the copy is not there whole.
bool copy_across(const fs::path& from, const fs::path& to, ShareMeter& meter) {
    const fs::path part = to.string() + ".moving";
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    std::vector<char> block(1 << 20);
    bool whole = in && out;
    while (whole) {
        if (stopped(meter.watch)) {
            whole = false;
            break;
        }
        in.read(block.data(), std::streamsize(block.size()));
        const std::streamsize got = in.gcount();
        if (got > 0) {
            out.write(block.data(), got);
            if (!out) whole = false;
            meter.add(std::uintmax_t(got));
        }
        if (!in) {
            whole = whole && in.eof();
            break;
        }
    }
    out.close();
    std::error_code ec;
    if (whole && !out.fail()) {
        fs::rename(part, to, ec);
        if (!ec) return true;
    }
    fs::remove(part, ec);
    return false;
}

}  // namespace

core::Result<MoveOutcome> move_to_folder(PreviewCopyShared& copies, const fs::path& folder,
                                         const MoveWatch& watch) {
    const fs::path old = copies.settings->current_folder();
    if (folder == old) return MoveOutcome::Moved;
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

    // Unfinished copies are renamed to their finished names where they are being written.
    std::vector<std::pair<fs::path, std::uintmax_t>> moving;
    ShareMeter meter{watch};
    for (fs::directory_iterator it(old, ec), end; !ec && it != end; it.increment(ec)) {
        if (!preview_copy_entry(*it)) continue;
        std::error_code e;
        const auto size = fs::file_size(it->path(), e);
        moving.emplace_back(it->path(), e ? 0 : size);
        meter.total += e ? 0 : size;
    }
    // What a stop puts back: a stopped move leaves every copy in the old folder, the one the
    // sizes, Clear and the trims go on reading. A source copied across disks is deleted only
    // once the whole move is done.
    std::vector<std::pair<fs::path, fs::path>> renamed;
    std::vector<std::pair<fs::path, fs::path>> copied;
    bool halted = false;
    for (const auto& [from, size] : moving) {
        if (stopped(watch)) {
            halted = true;
            break;
        }
        const fs::path to = folder / from.filename();
        std::error_code e;
        if (fs::exists(to, e)) {
            meter.add(size);
            continue;
        }
        fs::rename(from, to, e);
        if (!e) {
            renamed.emplace_back(from, to);
            meter.add(size);
            continue;
        }
        // Across disks: a copy, then the old file goes once the new one is whole.
        if (!copy_across(from, to, meter)) {
            if (stopped(watch)) {
                halted = true;
                break;
            }
            continue;
        }
        if (fs::file_size(to, e) == size && !e)
            copied.emplace_back(from, to);
        else
            fs::remove(to, e);
    }
    if (halted) {
        for (const auto& [from, to] : renamed) {
            std::error_code e;
            // A copy made again at the old name meanwhile is the same video.
            if (fs::exists(from, e))
                fs::remove(to, e);
            else
                fs::rename(to, from, e);
        }
        for (const auto& [from, to] : copied) {
            std::error_code e;
            fs::remove(to, e);
        }
        // Made for the move; gone again when nothing else was put in it.
        std::error_code e;
        fs::remove(folder, e);
    } else {
        for (const auto& [from, to] : copied) delete_or_defer(copies, from);
    }

    {
        std::unique_lock lock(copies.index_mu);
        if (!halted)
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
    if (halted) return MoveOutcome::Stopped;
    {
        std::lock_guard lock(copies.requested_mu);
        copies.requested.clear();
    }
    {
        std::unique_lock lock(copies.settings->folder_mu);
        copies.settings->folder = folder;
    }
    fs::remove(old, ec);
    return MoveOutcome::Moved;
}

}  // namespace tavelin::media
