#include "export_dialog/file_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "tavelin/media/playlists.h"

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

std::vector<MissingFile> missing_media_files(const std::vector<MediaFileEntry>& files) {
    std::vector<MissingFile> missing;
    for (const MediaFileEntry& f : files) {
        const int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            missing.push_back({f.asset_id, f.name});
            continue;
        }
        ::close(fd);
        // A playlist of web addresses is never fetched, so it would export as black too.
        if (media::lists_unreadable_media(f.path)) missing.push_back({f.asset_id, f.name});
    }
    return missing;
}

}  // namespace tavelin::app
