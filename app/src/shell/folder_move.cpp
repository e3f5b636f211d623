/*
 * Moves a folder tree to a new name, by a plain rename where possible and otherwise by merging it
 * entry by entry. move_folder_tree makes that choice, merge_into renames each entry and falls back
 * to copying, and copy_dir_recursive hands over to remove_copied_sources once its copies are made.
 * Names already present in the destination are not replaced. migrate_old_data_folders applies this
 * to the data and cache bases and prints failures instead of returning them.
 */
#include "shell/folder_move.h"

#include <iostream>

#include "shell/startup.h"
#include "tavelin/media/file_copy.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// Looks at the link itself, so a link whose target is gone still counts as holding its name;
// fs::exists would call that name free.
bool exists_even_as_broken_link(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Entries of a folder; an entry that can't be read ends the listing with its error.
template <class F>
std::error_code for_each_entry(const fs::path& dir, F&& f) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return ec;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return ec;
        if (auto e = f(*it)) return e;
    }
    // An increment that fails turns the iterator into the end iterator, so the loop stops without
    // entering its body again and the error is handed out here.
    return ec;
}

// With a and b in the old folder and a file a in the new one, b is moved and a stays, so the old
// folder remains as well. Where both sides have a folder of the same name, the two are merged in
// turn.
std::error_code merge_into(const fs::path& old_dir, const fs::path& new_dir) {
    std::error_code ec;
    fs::create_directories(new_dir, ec);
    if (ec) return ec;
    ec = for_each_entry(old_dir, [&](const fs::directory_entry& entry) -> std::error_code {
        fs::path target = new_dir / entry.path().filename();
        std::error_code type_ec;
        // A link to a folder counts as a plain entry, so the link itself is renamed and the tree
        // behind it is not walked.
        bool entry_is_dir = entry.is_directory(type_ec) && !entry.is_symlink(type_ec);
        if (type_ec) entry_is_dir = false;
        if (entry_is_dir && is_dir(target)) return merge_into(entry.path(), target);
        if (exists_even_as_broken_link(target)) return {};
        std::error_code rename_ec;
        fs::rename(entry.path(), target, rename_ec);
        if (!rename_ec) return {};
        // The rename failed, as it does between file systems, so the entry is copied. A failed
        // copy does not stop the merge: what did not arrive stays in the old folder and the next
        // entry is tried.
        if (entry_is_dir) {
            copy_dir_recursive(entry.path(), target);
        } else if (media::copy_file_whole(entry.path(), target)) {
            // The old file goes only once the new one is whole under its name.
            std::error_code remove_ec;
            fs::remove(entry.path(), remove_ec);
        }
        return {};
    });
    if (ec) return ec;
    std::error_code ignored;
    fs::remove(old_dir, ignored);  // only succeeds once it is empty
    return {};
}

}  // namespace

// A missing old folder counts as success, which makes a repeated call harmless once the move is
// done.
std::error_code move_folder_tree(const fs::path& old_dir, const fs::path& new_dir) {
    if (!is_dir(old_dir)) return {};
    std::error_code ec;
    if (!exists_even_as_broken_link(new_dir)) {
        if (new_dir.has_parent_path()) {
            fs::create_directories(new_dir.parent_path(), ec);
            if (ec) return ec;
        }
        // An error here is not returned; it leads to the merge below, which can also work across
        // file systems.
        fs::rename(old_dir, new_dir, ec);
        if (!ec) return {};
    }
    return merge_into(old_dir, new_dir);
}

std::error_code copy_dir_recursive(const fs::path& src, const fs::path& dst) {
    std::error_code ec;
    fs::create_directories(dst, ec);
    if (ec) return ec;
    // The first error ends the copy before this level's sources are removed. Subfolders finished
    // earlier have already had their own removal pass.
    ec = for_each_entry(src, [&](const fs::directory_entry& entry) -> std::error_code {
        // A link is copied as what it points at, never walked into.
        std::error_code type_ec;
        bool dir = entry.is_directory(type_ec) && !entry.is_symlink(type_ec);
        if (type_ec) return type_ec;
        fs::path target = dst / entry.path().filename();
        if (dir) return copy_dir_recursive(entry.path(), target);
        if (exists_even_as_broken_link(target)) return {};
        if (!media::copy_file_whole(entry.path(), target))
            return std::make_error_code(std::errc::io_error);
        return {};
    });
    if (ec) return ec;
    remove_copied_sources(src, dst);
    return {};
}

void remove_copied_sources(const fs::path& src, const fs::path& dst) {
    std::error_code ec;
    fs::directory_iterator it(src, ec);
    if (ec) return;
    // The listing is completed before anything is deleted, because a directory iterator gives no
    // promise about entries removed while it runs.
    std::vector<fs::directory_entry> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        entries.push_back(*it);
    }
    for (const auto& entry : entries) {
        fs::path name = entry.path().filename();
        std::error_code type_ec;
        if (entry.is_directory(type_ec) && !entry.is_symlink(type_ec)) {
            remove_copied_sources(entry.path(), dst / name);
            continue;
        }
        if (type_ec) continue;
        std::error_code a, b;
        auto src_size = fs::file_size(entry.path(), a);
        auto dst_size = fs::file_size(dst / name, b);
        if (!a && !b && src_size == dst_size) fs::remove(entry.path(), a);
    }
    // Removes a folder only when it is empty, so one that still holds a source stays.
    fs::remove(src, ec);
}

void move_old_data_folder(const fs::path& base, std::ostream& err) {
    if (auto ec = move_folder_tree(base / kFormerName, base / "Tavelin"))
        err << "Tavelin: could not move the old " << kFormerName << " folder: " << ec.message()
            << "\n";
}

// A base that is not set is skipped, and a failure with the data folder does not keep the cache
// folder from being tried.
void migrate_old_data_folders(const std::optional<fs::path>& data_base,
                              const std::optional<fs::path>& cache_base, std::ostream& err) {
    if (data_base) move_old_data_folder(*data_base, err);
    if (cache_base) move_old_data_folder(*cache_base, err);
}

void migrate_old_data_folders() {
    migrate_old_data_folders(user_data_folder(), user_cache_folder(), std::cerr);
}

}  // namespace tavelin::app
