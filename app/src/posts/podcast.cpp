/*
 * Turns several recordings of one conversation into a multi-camera timeline. line_up_cameras
 * starts the work on the view's side, analyse_podcast_cameras reads and aligns the sound in the
 * background, line_up_levels works out the shots, and the result comes back to the view, where
 * apply_podcast_edit rebuilds the project. Times stay on camera 1's clock until that last step,
 * which subtracts the shared start to get timeline times and a camera's offset to get times in its
 * own file. The waiting flag and the run number in the posts state decide whether a result that
 * arrives is still wanted.
 */
#include "posts/podcast.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "brevel/brevel.h"
#include "brevel/list_filters.h"
#include "brevel/timeline.h"
#include "posts/commands.h"
#include "posts/state.h"

#include "tavelin/core/project/clip_fit.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/test_hooks.h"
#include "tavelin/media/audio/sound_alignment.h"

namespace tavelin::app {

namespace {

// Used both to turn seconds into level indexes and to turn cut indexes back into seconds, so it
// must match the rate of the level tracks.
constexpr double kLevelsPerSecond = 100.0;
constexpr double kShortestShot = 2.0;

// The start is a time on the timeline and source_in a time in the camera's own file; the callers
// convert both from camera 1's clock.
core::MediaClip podcast_clip(const std::string& asset, const std::string& track, double start,
                             double duration, double source_in) {
    core::MediaClip m;
    m.id = core::new_id();
    m.track_id = track;
    m.asset_id = asset;
    m.start = start;
    m.duration = duration;
    m.source_in = source_in;
    m.origin = "podcast";
    m.extra.put("motionBlur", true);
    return m;
}

}  // namespace

std::variant<PodcastLineUp, std::string> line_up_levels(
    const std::vector<std::vector<float>>& levels, std::vector<double> offsets,
    const std::vector<double>& durations) {
    // The shared span runs from the latest beginning to the earliest end. Offsets 0 and 3 with
    // durations 60 and 50 give 3 to 53. It never starts before 0, even when another camera began
    // earlier than camera 1.
    PodcastLineUp out;
    out.start = 0.0;
    for (double o : offsets) out.start = std::max(out.start, o);
    out.end = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < offsets.size() && i < durations.size(); ++i)
        out.end = std::min(out.end, offsets[i] + durations[i]);
    // Also a NaN offset or duration: nothing shared can be trusted then.
    if (!(out.end - out.start >= 1.0))
        return std::string("These cameras don't seem to have recorded at the same time.");
    const auto n = static_cast<std::size_t>((out.end - out.start) * kLevelsPerSecond);
    std::vector<std::vector<float>> windows;
    for (std::size_t i = 0; i < levels.size() && i < offsets.size(); ++i) {
        // How far into this camera's own levels the shared span begins: with a shared start of 3,
        // a camera at offset 0 skips 300 levels and one at offset 3 skips none. Rounded, because a
        // product that falls just under a whole number would otherwise lose a level in the cast.
        const double skip_at = std::round((out.start - offsets[i]) * kLevelsPerSecond);
        const auto skip = static_cast<std::size_t>(std::max(skip_at, 0.0));
        // Every window has the same length, padded with silence where a track ends early, so one
        // index means the same moment for all cameras.
        std::vector<float> w(n, 0.0f);
        for (std::size_t k = 0; k < n && skip + k < levels[i].size(); ++k)
            w[k] = levels[i][skip + k];
        windows.push_back(std::move(w));
    }
    // Cut indexes count from the shared start: index 250 with a start of 3 becomes 5.5 on camera
    // 1's clock.
    for (const media::CameraCut& c : media::who_talks_when(windows, kShortestShot))
        out.cuts.push_back({double(c.index) / kLevelsPerSecond + out.start, std::size_t(c.camera)});
    out.offsets = std::move(offsets);
    return out;
}

std::variant<PodcastLineUp, std::string> analyse_podcast_cameras(
    const std::vector<std::string>& paths, const std::vector<double>& durations,
    const std::atomic<bool>* stop) {
    std::vector<std::vector<float>> levels;
    for (const std::string& path : paths) {
        auto track = media::sound_level_track(path, stop);
        // The stop is checked before the error, so a reading cut short by it is not reported as an
        // unreadable file.
        if (stop && stop->load()) return kLineUpStopped;
        if (!track)
            return "Couldn't read the sound of " + path + ": " +
                   media::av_error_text(track.error());
        levels.push_back(std::move(*track));
    }
    std::vector<double> offsets;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Camera 1 is the clock the others are measured against, so its own offset is 0 without
        // any alignment.
        if (i == 0) {
            offsets.push_back(0.0);
            continue;
        }
        auto offset = media::align_by_sound(paths[0], paths[i], stop);
        if (stop && stop->load()) return kLineUpStopped;
        if (!offset) return media::av_error_text(offset.error());
        offsets.push_back(*offset);
    }
    return line_up_levels(levels, std::move(offsets), durations);
}

void apply_podcast_edit(core::Project& project, const std::vector<std::string>& cameras,
                        const PodcastLineUp& line_up) {
    project.clips.clear();
    keep_video_tracks(project.tracks);
    auto main = project.main_track_id();
    if (!main) main = project.add_track(core::TrackKind::Video, 0);
    keep_one_track(project.tracks, *main);

    const double fps = project.fps();
    const double span = line_up.end - line_up.start;
    // The length as a whole number of frames: at 30 fps a span of 10.49 s is 314.7 frames, so 315
    // frames or 10.5 s. The microphone clips use it as it is and the shots are capped to it.
    const double total = std::round(span * fps) / fps;
    const auto offset_of = [&](std::size_t c) {
        return c < line_up.offsets.size() ? line_up.offsets[c] : 0.0;
    };
    for (std::size_t k = 0; k < line_up.cuts.size(); ++k) {
        const PodcastCut& cut = line_up.cuts[k];
        if (cut.camera >= cameras.size()) continue;
        const double rel_start = cut.time - line_up.start;
        const double rel_end =
            k + 1 < line_up.cuts.size() ? line_up.cuts[k + 1].time - line_up.start : span;
        // A shot's end and the next shot's start round the same cut time, so they meet without a
        // gap or an overlap: at 30 fps a cut at 4.51 s becomes 4.5 s for both.
        const double s = std::round(rel_start * fps) / fps;
        const double e = std::min(std::round(rel_end * fps) / fps, total);
        // A shot too short to fill a frame can round to nothing, as one from 4.50 to 4.51 does at
        // 30 fps, and is left out.
        if (e - s <= 0.0) continue;
        // The place in the camera's own file: a cut at 12 on camera 1's clock is 9 s into a camera
        // whose offset is 3.
        core::MediaClip shot =
            podcast_clip(cameras[cut.camera], *main, s, e - s, cut.time - offset_of(cut.camera));
        // The microphone tracks below carry the sound for the whole cut; unmuted shots would play
        // the speaker twice.
        shot.audio_muted = true;
        shot.transform.scale = core::clip_fill_scale(project, shot);
        // Copied out first, as the clip is moved into the map along with its own id.
        std::string id = shot.id;
        project.clips.emplace(std::move(id), core::Clip(std::move(shot)));
    }
    // Each camera with sound plays from start to end on its own track, whichever picture is shown.
    // The number follows the camera, not the track: if the second of three has no sound, the
    // tracks are Mic 1 and Mic 3.
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const auto asset = project.assets.find(cameras[i]);
        if (asset == project.assets.end() || !asset->second.has_audio) continue;
        const std::string track = project.add_track(core::TrackKind::Audio, project.tracks.size());
        for (auto& t : project.tracks)
            if (t.id == track) t.name = "Mic " + std::to_string(i + 1);
        // Starts at the shared moment in that camera's file: with a shared start of 3, that is 3 s
        // in for offset 0 and 0 s in for offset 3.
        core::MediaClip mic =
            podcast_clip(cameras[i], track, 0.0, total, line_up.start - offset_of(i));
        std::string id = mic.id;
        project.clips.emplace(std::move(id), core::Clip(std::move(mic)));
    }
    core::Json entries = core::Json::array();
    for (std::size_t i = 0; i < cameras.size() && i < line_up.offsets.size(); ++i)
        entries.push_back(core::Json{{"asset", cameras[i]}, {"offset", line_up.offsets[i]}});
    project.extra.put("cameras", std::move(entries));
    project.apply_magnet();
}

}  // namespace tavelin::app

namespace tavelin::app {

namespace {

// With the dialog open the message belongs in it; otherwise the status line is the place to show
// it.
void tell(Brevel& b, const std::string& text) {
    if (b.posts->podcast_panel)
        b.posts->podcast_message = text;
    else
        b.show_status_str(text);
}

}  // namespace

void forget_podcast_line_up(Brevel& view) {
    PostsState& posts = *view.posts;
    // Raising the number makes the result of an earlier run fail the comparison in
    // line_up_cameras, even if its work ended before it saw the stop flag.
    ++posts.podcast_line_up_run;
    if (posts.podcast_line_up_stop) posts.podcast_line_up_stop->store(true);
    // Drops only the view's share of the flag; the running job holds its own, so the pointer it
    // reads through stays valid.
    posts.podcast_line_up_stop.reset();
}

void line_up_cameras(Brevel& view, const std::vector<std::string>& asset_ids) {
    PostsState& posts = *view.posts;
    if (!posts.podcast_import_waiting) return;
    std::vector<std::string> cameras;
    // Unknown ids and assets that aren't videos are left out, which is also why the lookups with
    // at() below find each id.
    for (const auto& id : asset_ids)
        if (auto it = view.project.assets.find(id);
            it != view.project.assets.end() && it->second.kind == core::AssetKind::Video)
            cameras.push_back(id);
    if (cameras.size() < 2) {
        posts.podcast_import_waiting = false;
        tell(view,
             "A podcast cut needs two or more videos (with sound) of the same conversation: some "
             "of those files aren't videos.");
        return;
    }
    // Copied here, so the background job works without reaching into the view's project.
    std::vector<std::string> paths;
    std::vector<double> durations;
    for (const auto& id : cameras) {
        paths.push_back(view.project.assets.at(id).src);
        durations.push_back(view.project.assets.at(id).duration);
    }
    if (!posts.podcast_panel)
        view.show_status_str("Lining up " + std::to_string(cameras.size()) +
                             " cameras by their sound\u2026");
    if (!view.host_app()) return;
    // Still set while the analysis runs: the dialog reads it as lining up. A run started
    // before is stopped: only the newest one's result is wanted.
    forget_podcast_line_up(view);
    // Taken after the call above has raised the number; taken before it, this run's own result
    // would be dropped as outdated.
    const std::uint64_t run = posts.podcast_line_up_run;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    posts.podcast_line_up_stop = stop;
    ui::App* app = view.host_app();
    using Outcome = std::variant<PodcastLineUp, std::string>;
    // End-to-end tests hold the line-up here until they open this pipe and close it, so they
    // can act while it runs on media that would line up too soon to catch.
    const char* gate_env = core::test_hook("BREVEL_LINE_UP_GATE");
    std::string gate = gate_env ? gate_env : "";
    app->executor()
        .background<Outcome>(
            [paths, durations, gate, stop] {
                if (!gate.empty()) {
                    std::ifstream held(gate);
                    std::string rest;
                    std::getline(held, rest, '\0');
                }
                return analyse_podcast_cameras(paths, durations, stop.get());
            },
            [app, self = view.self(), run, cameras](Outcome outcome) {
                self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                    // The number turns away a run that a newer one replaced, the flag one whose
                    // wait is already over.
                    if (run != b.posts->podcast_line_up_run || !b.posts->podcast_import_waiting)
                        return;
                    b.posts->podcast_import_waiting = false;
                    b.posts->podcast_line_up_stop.reset();
                    if (const auto* why = std::get_if<std::string>(&outcome)) {
                        tell(b, *why);
                    } else {
                        const auto& line_up = std::get<PodcastLineUp>(outcome);
                        // Success closes the dialog, so the summary goes to the status line; after
                        // a failure the dialog stays open and tell puts the reason in it.
                        b.posts->podcast_panel.reset();
                        b.posts->podcast_message.reset();
                        b.edit([&](core::Project& p) { apply_podcast_edit(p, cameras, line_up); });
                        b.clear_selection();
                        request_timeline_fit(b);
                        b.show_status_str(
                            std::to_string(cameras.size()) + " cameras lined up, " +
                            std::to_string(line_up.cuts.size()) +
                            " shots following whoever's talking. Each shot is a clip: "
                            "trim or swap it like any other.");
                    }
                    cx.notify();
                });
            })
        // Closing the dialog abandons the run through the run number, not the handle.
        .detach();
}

}  // namespace tavelin::app
