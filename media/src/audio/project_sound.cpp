#include "tavelin/media/audio/project_sound.h"

#include <algorithm>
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
    if (clip->audio_muted) {
        ++muted_clips;
        return std::nullopt;
    }
    return ClipSoundSpan{clip->id, asset->src, clip->source_in,
                         clip->source_in + clip->duration * clip->speed};
}

std::optional<core::Asset> find_asset_by_src(const core::Project& project,
                                             const std::string& path) {
    const std::filesystem::path wanted(path);
    for (const auto& [id, asset] : project.assets) {
        if (std::filesystem::path(asset.src) == wanted) return asset;
    }
    return std::nullopt;
}

MixPlan mix_plan_from_clips(const core::Project& project) {
    MixPlan plan;
    for (const auto& [id, entry] : project.clips) {
        const core::MediaClip* clip = entry.as<core::MediaClip>();
        if (!clip || clip->audio_muted || !(clip->duration > 0.0)) continue;
        const core::Asset* asset = sounding_asset(project, *clip);
        if (!asset) continue;
        MixSource s;
        s.path = asset->src;
        s.start = clip->start;
        s.duration = clip->duration;
        s.in_point = clip->source_in;
        s.speed = clip->speed;
        s.volume = static_cast<float>(clip->volume);
        s.fade_in = clip->fade_in;
        s.fade_out = clip->fade_out;
        s.reversed = clip->reversed.value_or(false);
        std::vector<core::KeyPoint> points = entry.keyframes_of("volume");
        if (!points.empty()) {
            // Stored order is not time order.
            std::stable_sort(points.begin(), points.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
            auto keys = std::make_shared<std::vector<KeyframePoint>>();
            for (const auto& p : points) keys->push_back({p.time, p.value, p.linear});
            s.volume_keyframes = std::move(keys);
        }
        plan.sources.push_back(std::move(s));
    }
    std::stable_sort(plan.sources.begin(), plan.sources.end(),
                     [](const MixSource& a, const MixSource& b) { return a.start < b.start; });
    return plan;
}

}  // namespace tavelin::media
