#include "engine/reader_list.h"

#include <algorithm>
#include <filesystem>

#include "tavelin/media/preview_copy.h"

namespace tavelin::app {

namespace {

bool same_path(const std::string& a, const std::string& b) {
    return std::filesystem::path(a) == std::filesystem::path(b);
}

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
                                     std::uint32_t box) {
    auto it = std::find_if(readers.begin(), readers.end(), [&](const ReaderEntry& e) {
        return e.box == box && same_path(e.path, path);
    });
    if (it != readers.end()) {
        std::rotate(readers.begin(), it, it + 1);
        return &readers.front().reader;
    }
    auto opened = media::VideoReader::open(path, box, box);
    if (!opened) return nullptr;
    drop_readers_of_path(readers, path);
    readers.insert(readers.begin(), ReaderEntry{path, box, std::move(*opened)});
    if (readers.size() > kMaxPreviewReaders)
        readers.erase(readers.begin() + kMaxPreviewReaders, readers.end());
    return &readers.front().reader;
}

}  // namespace tavelin::app
