#include "tavelin/core/edit/framing.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/project/clip_fit.h"

namespace tavelin::core {

namespace {

constexpr double kAdjustmentSeconds = 5.0;

}  // namespace

std::optional<double> clip_aspect_to_frame(const Project& project, const Clip& clip) {
    const auto* m = clip.as<MediaClip>();
    if (!m) return std::nullopt;
    auto a = project.assets.find(m->asset_id);
    if (a == project.assets.end() || !a->second.width || !a->second.height ||
        *a->second.width == 0 || *a->second.height == 0)
        return std::nullopt;
    const double keep_w = std::clamp(1.0 - m->crop.left - m->crop.right, 0.02, 1.0);
    const double keep_h = std::clamp(1.0 - m->crop.top - m->crop.bottom, 0.02, 1.0);
    double aspect = (static_cast<double>(*a->second.width) * keep_w) /
                    (static_cast<double>(*a->second.height) * keep_h);
    const double turns = std::fmod(std::fabs(std::round(m->transform.rotation / 90.0)), 2.0);
    if (turns == 1.0) aspect = 1.0 / aspect;
    const auto [fw, fh] = project.settings.aspect.frame_size();
    if (fw == 0 || fh == 0) return std::nullopt;
    return aspect / (static_cast<double>(fw) / static_cast<double>(fh));
}

bool fills_frame_at(double r) {
    return r >= 0.9259259259259258 && r <= 1.08;
}

void set_clip_framing(Project& project, std::string_view clip_id, bool fill) {
    auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return;
    auto* m = it->second.as<MediaClip>();
    if (!m) return;
    m->transform.x = 0.5;
    m->transform.y = 0.5;
    if (fill) {
        m->transform.scale = clip_fill_scale(project, *m);
        m->extra.put("fillsFrame", Json(true));
        m->extra.erase("blurFill");
        m->extra.put("autoFrame", Json("fill"));
    } else {
        m->transform.scale = 1.0;
        m->extra.put("blurFill", Json(true));
        m->extra.erase("fillsFrame");
        m->extra.put("autoFrame", Json("blur"));
    }
}

void ensure_adjustment_asset(Project& project) {
    const std::string id(kAdjustmentAssetId);
    if (project.assets.contains(id)) return;
    Asset a;
    a.id = id;
    a.kind = AssetKind::Image;
    a.name = "Adjustment layer";
    a.src = "local:adjustment-layer";
    a.duration = kAdjustmentSeconds;
    a.has_audio = false;
    project.assets.emplace(id, std::move(a));
}

std::optional<std::string> add_adjustment_layer(Project& project, double t) {
    ensure_adjustment_asset(project);
    const double t0 = project.snap(std::max(t, 0.0));
    const auto main = project.main_track_id();
    std::optional<std::string> chosen;
    for (const auto& track : project.tracks) {
        if (track.kind != TrackKind::Video || track.locked || (main && track.id == *main))
            continue;
        bool free = true;
        for (const Clip* c : project.clips_of_track(track.id))
            if (c->start() < t0 + kAdjustmentSeconds && c->end() > t0) free = false;
        if (free) {
            chosen = track.id;
            break;
        }
    }
    if (!chosen) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < project.tracks.size(); ++i)
            if (project.tracks[i].kind == TrackKind::Video) {
                at = i;
                break;
            }
        chosen = project.add_track(TrackKind::Video, at);
    }
    auto id = project.add_asset_clip(kAdjustmentAssetId, chosen, t0, true);
    if (!id) return id;
    project.clips.at(*id).base().duration = kAdjustmentSeconds;
    return id;
}

}  // namespace tavelin::core
