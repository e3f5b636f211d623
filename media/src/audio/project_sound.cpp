/*
 * Works out which source file and which span of it a clip sounds from, and finds an asset by its
 * path, changing nothing but the caller's count of muted clips.
 */
#include "tavelin/media/audio/project_sound.h"

#include <filesystem>

namespace tavelin::media {

namespace {

const core::Asset* sounding_asset(const core::Project& project, const core::MediaClip& clip) {
    auto asset = project.assets.find(clip.asset_id);
    if (asset == project.assets.end() || !asset->second.has_audio) return nullptr;
    return &asset->second;
}

}  // namespace

std::optional<ClipSoundSpan> clip_sound_span(const core::Project& project,
                                             const std::string& clip_id,
                                             std::uint64_t& muted_clips) {
    auto found = project.clips.find(clip_id);
    if (found == project.clips.end()) return std::nullopt;
    const core::MediaClip* clip = found->second.as<core::MediaClip>();
    if (!clip) return std::nullopt;
    const core::Asset* asset = sounding_asset(project, *clip);
    if (!asset) return std::nullopt;
    // Checked last, so only clips that would otherwise sound are counted.
    if (clip->audio_muted) {
        ++muted_clips;
        return std::nullopt;
    }
    // At speed 2, a clip of duration 4 from source_in 5 spans 5 to 13 in the source.
    return ClipSoundSpan{clip->id, asset->src, clip->source_in,
                         clip->source_in + clip->duration * clip->speed};
}

std::optional<core::Asset> find_asset_by_src(const core::Project& project,
                                             const std::string& path) {
    // Paths compare by their parts without touching the disk: a//b equals a/b, but a/./b doesn't.
    const std::filesystem::path wanted(path);
    for (const auto& [id, asset] : project.assets) {
        if (std::filesystem::path(asset.src) == wanted) return asset;
    }
    return std::nullopt;
}

}  // namespace tavelin::media
