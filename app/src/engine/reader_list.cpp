#include "engine/reader_list.h"

#include <algorithm>
#include <filesystem>

#include "tavelin/media/preview_copy.h"

namespace tavelin::app {

namespace {

bool same_path(const std::string& a, const std::string& b) {
    return std::filesystem::path(a) == std::filesystem::path(b);
}

FailedOpen file_state(const std::string& path) {
    FailedOpen f{path, std::nullopt, std::nullopt};
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path, ec); !ec) f.size = size;
    if (const auto t = std::filesystem::last_write_time(path, ec); !ec) f.modified = t;
    return f;
}

constexpr std::size_t kMaxFailedOpens = 64;

}  // namespace

void release_stale_copy_readers(ReaderList& readers, const std::vector<std::string>& copies) {
    std::erase_if(readers, [&](const ReaderEntry& e) {
        if (!media::is_preview_copy_name(std::filesystem::path(e.path).filename().string()))
            return false;
        return std::none_of(copies.begin(), copies.end(),
                            [&](const std::string& c) { return same_path(c, e.path); });
    });
}

void drop_readers_of_path(ReaderList& readers, const std::string& path) {
    std::erase_if(readers, [&](const ReaderEntry& e) { return same_path(e.path, path); });
}

media::VideoReader* open_clip_reader(ReaderList& readers, const std::string& path,
                                     std::uint32_t box, FailedOpens* failed,
                                     std::atomic<std::uint64_t>* opens) {
    auto it = std::find_if(readers.begin(), readers.end(), [&](const ReaderEntry& e) {
        return e.box == box && same_path(e.path, path);
    });
    if (it != readers.end()) {
        std::rotate(readers.begin(), it, it + 1);
        return &readers.front().reader;
    }
    std::optional<FailedOpen> now;
    if (failed) {
        now = file_state(path);
        auto seen = std::find_if(failed->begin(), failed->end(),
                                 [&](const FailedOpen& f) { return same_path(f.path, path); });
        if (seen != failed->end()) {
            if (seen->size == now->size && seen->modified == now->modified) return nullptr;
            failed->erase(seen);
        }
    }
    if (opens) ++*opens;
    auto opened = media::VideoReader::open(path, box, box);
    if (!opened) {
        if (failed) {
            if (failed->size() >= kMaxFailedOpens) failed->erase(failed->begin());
            failed->push_back(std::move(*now));
        }
        return nullptr;
    }
    drop_readers_of_path(readers, path);
    readers.insert(readers.begin(), ReaderEntry{path, box, std::move(*opened)});
    if (readers.size() > kMaxPreviewReaders)
        readers.erase(readers.begin() + kMaxPreviewReaders, readers.end());
    return &readers.front().reader;
}

}  // namespace tavelin::app
