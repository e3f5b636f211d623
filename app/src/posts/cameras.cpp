/*
 * Finds which camera the main track shows at a time and swaps another camera into that shot
 * without moving the conversation. The camera list is read afresh from the project's extra data,
 * and a clip counts as a camera shot when its asset is in that list. Switching at the playhead
 * finds the shot, splits it there if needed, then rebuilds the later part inside one edit. Each
 * camera's offset ties its file time to a shared conversation time, which is what the swap
 * preserves.
 */
#include "posts/cameras.h"

#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/project_lookups.h"
#include "posts/commands.h"
#include "tavelin/core/project/clip_fit.h"

namespace tavelin::app {

namespace {

constexpr double kEps = 0.000001;
// A camera may stop this much before a shot ends: files end a frame or two early.
constexpr double kEndSlack = 0.05;

// The position in the list is the camera number counted from 0; with a duplicate asset the first
// entry wins.
std::optional<std::size_t> camera_of(const std::vector<CameraEntry>& cameras,
                                     const std::string& asset_id) {
    for (std::size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i].first == asset_id) return i;
    return std::nullopt;
}

// The clip of the list on the track: after a split at the playhead, the new shot on the main
// track. Every id names a clip of the project.
std::optional<std::string> first_clip_on_track(std::vector<std::string> ids, const core::Project& p,
                                               const std::string& track_id) {
    for (std::string& id : ids)
        if (p.clips.at(id).track_id() == track_id) return std::move(id);
    return std::nullopt;
}

}  // namespace

std::vector<CameraEntry> project_cameras(const core::Project& project) {
    const core::Json* cameras = project.extra.find("cameras");
    if (!cameras) return {};
    return stored_cameras(*cameras, project);
}

std::optional<std::string> camera_shot_at(const core::Project& project,
                                          const std::vector<CameraEntry>& cameras, double t) {
    const auto main = project.main_track_id();
    if (!main) return std::nullopt;
    for (const auto& [id, clip] : project.clips) {
        const auto* m = clip.as<core::MediaClip>();
        if (!m || m->track_id != *main) continue;
        // The end is exclusive, so on a cut at 5.0 the shot starting there is taken, not the one
        // ending there.
        if (!(m->start <= t + kEps && t < m->start + m->duration - kEps)) continue;
        if (camera_of(cameras, m->asset_id)) return id;
    }
    return std::nullopt;
}

std::optional<CameraAt> camera_at(const core::Project& project, double t) {
    const auto cameras = project_cameras(project);
    const auto shot = camera_shot_at(project, cameras, t);
    if (!shot) return std::nullopt;
    const auto& m = *project.clips.at(*shot).as<core::MediaClip>();
    // The shot was matched against this same list, so the lookup has a value.
    const std::size_t i = *camera_of(cameras, m.asset_id);
    return CameraAt{i, m.source_time_at(t) + cameras[i].second};
}

bool rebuild_camera_shot(core::Project& project, const std::string& shot_id, std::size_t n) {
    const auto cameras = project_cameras(project);
    auto it = project.clips.find(shot_id);
    if (it == project.clips.end()) return false;
    auto* m = it->second.as<core::MediaClip>();
    if (!m) return false;
    const auto cur = camera_of(cameras, m->asset_id);
    if (!cur || n >= cameras.size()) return false;
    // File time plus offset is conversation time. With source_in 10 and offsets 2 and 5, the
    // moment is 12, so the new camera starts at 7 in its own file.
    const double new_in = m->source_in + cameras[*cur].second - cameras[n].second;
    const auto asset = project.assets.find(cameras[n].first);
    const double limit = (asset != project.assets.end() ? asset->second.duration : 0.0) + kEndSlack;
    // Every check comes before the first write, so a false return leaves the project unchanged. A
    // 4 s shot at speed 1 from 7 needs the file to reach 11; 10.97 still passes through the slack.
    if (new_in < -kEps || new_in + m->duration * m->speed > limit) return false;
    m->asset_id = cameras[n].first;
    // The check lets through a tiny negative from rounding, which must not be stored.
    m->source_in = std::max(new_in, 0.0);
    m->transform.scale = core::clip_fill_scale(project, *m);
    return true;
}

void switch_camera_at_playhead(Brevel& view, int camera) {
    const auto cameras = project_cameras(view.project);
    // Must precede the cast to an unsigned index, where a negative would become huge.
    if (camera < 0) return;
    if (cameras.empty()) {
        view.show_status_str(
            "This video has no cameras to cut between. Line them up first with \u201CEdit a "
            "podcast from these videos\u2026\u201D in Media.");
        return;
    }
    const auto n = static_cast<std::size_t>(camera);
    if (n >= cameras.size()) {
        view.show_status_str("This video has " + std::to_string(cameras.size()) + " cameras.");
        return;
    }
    const auto shot = camera_shot_at(view.project, cameras, view.playhead);
    if (!shot) {
        view.show_status_str(
            "Put the playhead on one of the camera shots, then press the camera's number.");
        return;
    }
    const double t = view.playhead;
    std::string target = *shot;
    bool changed = false;
    view.edit([&](core::Project& p) {
        const auto& clip = p.clips.at(target);
        std::optional<core::Project> before;
        // Splits only when more than a frame into the shot. At 25 fps and a start of 4.0, a
        // playhead at 4.02 changes the whole shot, while 4.5 changes only what follows.
        if (t > clip.start() + 1.0 / p.fps()) {
            before = p;
            if (const auto main = p.main_track_id())
                if (auto made = first_clip_on_track(p.split_at(t, {target}), p, *main))
                    target = std::move(*made);
        }
        changed = rebuild_camera_shot(p, target, n);
        // The split alone would be a step nobody asked for, to undo or to redo.
        if (!changed && before) p = std::move(*before);
    });
    if (changed) {
        view.select_clip(target);
        return;
    }
    view.show_status_str("Camera " + std::to_string(n + 1) + " wasn't rolling at this moment.");
}

}  // namespace tavelin::app
