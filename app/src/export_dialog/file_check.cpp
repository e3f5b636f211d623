#include "export_dialog/file_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tavelin/media/playlists.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

std::vector<MediaFileEntry> media_files_of(const core::Project& project) {
    std::vector<MediaFileEntry> out;
    for (const auto& [id, clip] : project.clips) {
        const core::MediaClip* m = clip.as<core::MediaClip>();
        if (!m) continue;
        auto it = project.assets.find(m->asset_id);
        if (it == project.assets.end()) continue;
        const core::Asset& a = it->second;
        if (a.id == "adjustment-layer" || a.src.starts_with("local:")) continue;
        if (std::any_of(out.begin(), out.end(),
                        [&](const MediaFileEntry& e) { return e.asset_id == a.id; }))
            continue;
        out.push_back({a.id, a.name, a.src});
    }
    return out;
}

std::vector<MissingFile> unopenable_source_files(const std::vector<MediaFileEntry>& files) {
    std::vector<MissingFile> missing;
    for (const MediaFileEntry& f : files) {
        // Without waiting: a pipe with nobody writing would keep the check (and the window
        // asking for it) waiting for ever. What opens passes; the export itself finds out
        // whether pictures come.
        const int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            missing.push_back({f.asset_id, f.name});
            continue;
        }
        ::close(fd);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f.path, ec)) continue;
        // A playlist of web addresses is never fetched, so it would export as black too.
        if (media::lists_unreadable_media(f.path)) missing.push_back({f.asset_id, f.name});
    }
    return missing;
}

MediaFileCheck check_media_files(const std::vector<MediaFileEntry>& files) {
    MediaFileCheck out;
    out.missing = unopenable_source_files(files);
    for (const MediaFileEntry& f : files) {
        if (std::any_of(out.missing.begin(), out.missing.end(),
                        [&](const MissingFile& m) { return m.asset_id == f.asset_id; }))
            continue;
        // Only plain files are read: a pipe or a device could keep the check waiting for ever.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f.path, ec)) continue;
        if (!media::probe_media_file(f.path)) out.unreadable.push_back({f.asset_id, f.name});
    }
    return out;
}

}  // namespace tavelin::app
