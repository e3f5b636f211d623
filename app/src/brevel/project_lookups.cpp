/*
 * Walks the project's clips and assets, or the camera list stored with it, and copies out what
 * fits a rule, leaving the project unchanged. Results keep the order of the collection walked, so
 * nothing is sorted here.
 */
#include "brevel/project_lookups.h"

#include "brevel/file_filters.h"

namespace tavelin::app {

std::vector<std::string> main_track_clips_at(const core::Project& project, double t) {
    std::vector<std::string> out;
    const auto main = project.main_track_id();
    if (!main) return out;
    // With clips over 0 to 2 and 2 to 5, t = 2 gives only the second, so a cut never yields both
    // sides.
    for (const auto& [id, clip] : project.clips)
        if (clip.track_id() == *main && clip.start() <= t && t < clip.end()) out.push_back(id);
    return out;
}

std::vector<std::pair<std::string, std::string>> camera_video_candidates(
    const core::Project& project) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [id, asset] : project.assets) {
        if (asset.kind != core::AssetKind::Video || !asset.has_audio) continue;
        // Checked last, so the disk is asked only about videos with sound.
        if (!file_exists(asset.src)) continue;
        out.emplace_back(asset.name, asset.src);
    }
    return out;
}

std::vector<std::pair<std::string, double>> stored_cameras(const core::Json& cameras,
                                                           const core::Project& project) {
    std::vector<std::pair<std::string, double>> out;
    if (!cameras.is_array()) return out;
    for (const auto& c : cameras) {
        if (!c.is_object()) continue;
        auto asset = c.find("asset");
        auto offset = c.find("offset");
        // The end check comes before the type check because an absent key has nothing to look
        // into.
        if (asset == c.end() || !asset->is_string()) continue;
        if (offset == c.end() || !offset->is_number()) continue;
        const std::string id = asset->get<std::string>();
        if (!project.assets.contains(id)) continue;
        out.emplace_back(id, offset->get<double>());
    }
    return out;
}

}  // namespace tavelin::app
