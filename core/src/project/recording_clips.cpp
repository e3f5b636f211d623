#include "tavelin/core/project/recording_clips.h"

#include <algorithm>

#include "tavelin/core/json/writer.h"

namespace tavelin::core {

std::vector<std::string> clips_of_recording_files(const Project& project,
                                                  const RecordingPaths& recording) {
    std::vector<std::string> texts;
    for (const auto& path : recording.files)
        if (path) texts.push_back(json::repair_utf8(path->string()));
    std::vector<std::string> out;
    if (texts.empty()) return out;
    for (const auto& [id, clip] : project.clips) {
        const auto* media = clip.as<MediaClip>();
        if (!media) continue;
        const auto asset = project.assets.find(media->asset_id);
        if (asset == project.assets.end()) continue;
        if (std::ranges::find(texts, asset->second.src) != texts.end()) out.push_back(id);
    }
    return out;
}

}  // namespace tavelin::core
