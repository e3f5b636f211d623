#include "tavelin/core/records/addon_lists.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tavelin/core/json/writer.h"

namespace tavelin::core {

namespace fs = std::filesystem;

AddonFingerprint addon_fingerprint(const std::vector<fs::path>& paths) {
    AddonFingerprint out;
    out.reserve(paths.size());
    for (const auto& path : paths) {
        std::error_code ec;
        const auto time = fs::last_write_time(path, ec);
        out.push_back({path, ec ? std::nullopt : std::optional(time)});
    }
    return out;
}

std::vector<fs::path> addon_folder_entries(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return out;
    for (const fs::directory_iterator end; it != end;) {
        out.push_back(it->path());
        it.increment(ec);
        // A listing that stops part-way keeps what it found.
        if (ec) break;
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::string> read_addon_text(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec || size > addon_file_limit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    // Read at most one byte past the limit: the file may have grown since its size was taken.
    std::istreambuf_iterator<char> at(in), end;
    for (; at != end && text.size() <= addon_file_limit; ++at) text.push_back(*at);
    if (in.bad() || text.size() > addon_file_limit || !json::is_valid_utf8(text))
        return std::nullopt;
    return text;
}

AddonListCache& AddonListCache::shared() {
    static AddonListCache cache;
    return cache;
}

void AddonListCache::remove_entry_named(std::string_view kind) {
    std::lock_guard guard(lock_);
    remove_locked(kind);
}

std::size_t AddonListCache::size() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

void AddonListCache::remove_locked(std::string_view kind) {
    std::erase_if(entries_, [&](const Entry& e) { return e.kind == kind; });
}

}  // namespace tavelin::core
