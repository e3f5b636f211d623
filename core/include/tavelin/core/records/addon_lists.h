#pragma once
// Lists read from the add-on folders (templates, caption styles, packs, looks, LUTs), kept in
// one process-wide cache so that a list is read again only when its folders or files change.
#include <any>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::core {

// A folder or file and its modification time; none when it can't be read.
struct AddonStamp {
    std::filesystem::path path;
    std::optional<std::filesystem::file_time_type> time;

    bool operator==(const AddonStamp&) const = default;
};
using AddonFingerprint = std::vector<AddonStamp>;

// Each path with its modification time, in the given order.
AddonFingerprint addon_fingerprint(const std::vector<std::filesystem::path>& paths);

// The entries of a folder in ascending path order. A folder that can't be listed gives
// nothing; an entry that can't be read is left out and the rest still count.
std::vector<std::filesystem::path> addon_folder_entries(const std::filesystem::path& folder);

// The largest add-on file read: no add-on comes near it, and a stray video dropped into the
// folder must not be read while the cache is locked.
inline constexpr std::uintmax_t addon_file_limit = 4u << 20;

// The whole text of a regular file of at most `addon_file_limit` bytes that is valid UTF-8;
// none for anything else (a larger file is not opened).
std::optional<std::string> read_addon_text(const std::filesystem::path& file);

class AddonListCache {
public:
    static AddonListCache& shared();

    // The list cached under `kind` when it was read under an equal fingerprint and is a
    // `List`; otherwise `load()` reads it, and it replaces the kind's entry. The lock is held
    // through the load, so two callers never read the same folders at once.
    template <class List, class Load>
    List get_or_load(std::string_view kind, const AddonFingerprint& fingerprint, Load&& load) {
        std::lock_guard guard(lock_);
        for (const auto& entry : entries_) {
            if (entry.kind != kind) continue;
            if (entry.fingerprint == fingerprint)
                if (const auto* list = std::any_cast<List>(&entry.list)) return *list;
            break;
        }
        List list = load();
        remove_locked(kind);
        entries_.push_back({std::string(kind), fingerprint, list});
        return list;
    }

    void remove_entry_named(std::string_view kind);
    std::size_t size() const;

private:
    struct Entry {
        std::string kind;
        AddonFingerprint fingerprint;
        std::any list;
    };

    void remove_locked(std::string_view kind);

    mutable std::mutex lock_;
    std::vector<Entry> entries_;
};

}  // namespace tavelin::core
