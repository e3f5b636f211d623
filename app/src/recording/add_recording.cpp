// A finished screen recording turned into project content in one undoable edit: the screen on
// the main track, the camera as a round bubble above it, the voice and the computer's sound
// on their own tracks, all lined up by when each started.
#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "library/media_bin.h"
#include "recording/commands.h"
#include "tavelin/core/motion/bubble.h"
#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/media/cursor_track_file.h"
#include "tavelin/media/faces.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

namespace {

// Used both for the bubble's zoom and for working out its pan; the two must agree for the face to
// be placed correctly.
constexpr double kBubbleZoom = 1.2;
// In seconds, the lower bound when the camera clip is cut to the screen clip's end.
constexpr double kShortestBubble = 0.1;

std::string joined(const std::vector<std::string>& messages) {
    std::string out;
    for (const auto& m : messages) {
        if (!out.empty()) out += ' ';
        out += m;
    }
    return out;
}

// The middle element once sorted; the upper middle for an even count.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // The list must not be empty; read_recording_takes checks that before calling. Four values
    // give the element at index 2.
    return v[v.size() / 2];
}

}  // namespace

// Probes the file and fills an asset with a fresh id, without adding it to a project. A file that
// can't be probed gives nothing.
std::optional<core::Asset> asset_from_recording(const std::filesystem::path& path,
                                                std::string name) {
    auto info = media::probe_media_file(path);
    if (!info) return std::nullopt;
    core::Asset a;
    a.id = core::new_id();
    a.name = std::move(name);
    a.kind = info->kind == media::AssetKind::Audio   ? core::AssetKind::Audio
             : info->kind == media::AssetKind::Image ? core::AssetKind::Image
                                                     : core::AssetKind::Video;
    a.duration = info->duration;
    // A size of zero is left unset rather than stored, so place_camera_take can fall back to its
    // default dimensions.
    if (info->width > 0) a.width = static_cast<std::uint32_t>(info->width);
    if (info->height > 0) a.height = static_cast<std::uint32_t>(info->height);
    a.has_audio = info->has_audio;
    a.src = path.string();
    // With the error code the size query doesn't throw; on failure the asset just has no size.
    std::error_code ec;
    if (auto size = std::filesystem::file_size(path, ec); !ec) a.size = size;
    return a;
}

// Lines a take up with the screen, which starts at t; offset is how much later the take began, in
// seconds. An offset of 0.4 puts the clip at t + 0.4. An offset of -0.4 puts it at t and skips its
// first 0.4 seconds, so a 10 second take becomes 9.6 seconds long.
void place_sound_take(core::Project& p, const core::Asset& asset, const std::string& track,
                      double t, double offset) {
    auto id = p.add_asset_clip(asset.id, track, t + std::max(offset, 0.0), true);
    if (!id) return;
    auto c = p.clips.find(*id);
    if (c == p.clips.end()) return;
    const double lead = std::max(-offset, 0.0);
    // The start is cut only if more than 0.1 seconds would remain; a shorter take keeps its full
    // length.
    if (auto* m = c->second.as<core::MediaClip>(); m && lead > 0 && m->duration > lead + 0.1) {
        m->duration -= lead;
        m->source_in += lead;
    }
}

// Uses the same offset rule as place_sound_take, then also limits the clip to the screen clip's
// end and shapes it as a bubble. The screen clip must be in the project already for that limit to
// apply.
void place_camera_take(core::Project& p, const core::Asset& asset,
                       const std::optional<std::string>& screen_clip, double t, double offset,
                       const std::optional<std::array<double, 2>>& face) {
    // An existing video track named "Camera" is reused, so further recordings don't each add one.
    std::optional<std::string> track;
    for (const auto& tr : p.tracks)
        if (tr.kind == core::TrackKind::Video && tr.name == "Camera") {
            track = tr.id;
            break;
        }
    // A new track goes in at the main track's index, or at index 0 when there is no main track.
    if (!track) {
        std::size_t at = 0;
        if (auto main = p.main_track_id())
            for (std::size_t i = 0; i < p.tracks.size(); ++i)
                if (p.tracks[i].id == *main) at = i;
        track = p.add_track(core::TrackKind::Video, at);
        p.find_track(*track)->name = "Camera";
    }
    auto id = p.add_asset_clip(asset.id, track, t + std::max(offset, 0.0), true);
    if (!id || !p.clips.contains(*id)) return;
    if (auto* m = p.clips.at(*id).as<core::MediaClip>()) {
        const double lead = std::max(-offset, 0.0);
        if (lead > 0 && m->duration > lead + 0.1) {
            m->duration -= lead;
            m->source_in += lead;
        }
        if (screen_clip && p.clips.contains(*screen_clip)) {
            const double end = p.clips.at(*screen_clip).base().end();
            // The start is subtracted because the clip may begin after the screen does. With the
            // screen ending at 20 and the camera starting at 0.5, a 25 second take is cut to 19.5.
            // The lower bound keeps the length positive if the camera started after the screen
            // ended.
            m->duration = std::min(m->duration, std::max(end - m->start, kShortestBubble));
        }
        m->origin = "camera";
    }
    core::Bubble bubble;
    bubble.shape = core::Bubble::Shape::Circle;
    bubble.size = core::Bubble::Size::M;
    bubble.corner = core::Bubble::Corner::BottomRight;
    bubble.zoom = kBubbleZoom;
    // Without a face the bubble keeps its default pan.
    if (face)
        bubble.pan = core::bubble_pan_for_point(asset.width.value_or(1280),
                                                asset.height.value_or(720), kBubbleZoom, *face);
    core::apply_bubble(p, *id, bubble);
}

// Gathers all that add_screen_recording needs from the files, without touching a project. Only the
// screen is required: a camera, voice or sound file that can't be probed is left out and the rest
// still goes through.
std::optional<RecordingTakes> read_recording_takes(
    const std::filesystem::path& screen, const std::optional<OffsetTake>& camera,
    const std::optional<OffsetTake>& voice, const std::optional<OffsetTake>& sound,
    const std::optional<std::filesystem::path>& cursor_track, bool pointer_hidden) {
    auto screen_asset = asset_from_recording(screen, "");
    if (!screen_asset) return std::nullopt;
    RecordingTakes takes;
    takes.screen = std::move(*screen_asset);
    if (cursor_track) {
        // The path is stored even if the track can't be read below; that failure only leaves the
        // cursor effect off.
        takes.screen.extra.put("cursorTrack", cursor_track->string());
        if (pointer_hidden) takes.screen.extra.put("pointerHidden", true);
        // The effect needs recorded samples and a reason to draw: a hidden pointer, or at least
        // one click. A visible pointer that never clicked gets none.
        if (auto track = media::read_cursor_track_file(*cursor_track))
            takes.cursor_fx = !track->samples.empty() && (pointer_hidden || track->has_clicks());
    }
    auto take_asset = [](const std::optional<OffsetTake>& take, double& offset) {
        if (!take) return std::optional<core::Asset>{};
        offset = take->offset;
        return asset_from_recording(take->path, "");
    };
    takes.camera = take_asset(camera, takes.camera_offset);
    takes.voice = take_asset(voice, takes.voice_offset);
    takes.sound = take_asset(sound, takes.sound_offset);
    if (takes.camera) {
        const auto faces = media::sample_face_centres(takes.camera->src);
        if (!faces.empty()) {
            std::vector<double> xs, ys;
            for (const auto& f : faces) {
                xs.push_back(f[0]);
                ys.push_back(f[1]);
            }
            // Each axis has its own median, so one stray detection hardly moves the point: x
            // values of 0.4, 0.5 and 0.9 give 0.5. The result need not be a centre that was
            // detected.
            takes.camera_face = std::array<double, 2>{median(xs), median(ys)};
        }
    }
    return takes;
}

// Returns true only if the screen clip is in the project after the edit; the other takes don't
// affect the result.
bool add_screen_recording(Brevel& view, RecordingTakes takes) {
    const auto n = 1 + std::count_if(view.project.assets.begin(), view.project.assets.end(),
                                     [](const auto& e) {
                                         return e.second.name.starts_with("Screen recording");
                                     });
    const std::string name = "Screen recording " + std::to_string(n);
    takes.screen.name = name;
    if (takes.camera) takes.camera->name = name + " (camera)";
    if (takes.voice) takes.voice->name = name + " (voice)";
    if (takes.sound) takes.sound->name = name + " (computer sound)";
    // Chosen once, before the edit changes the clips, and shared by all takes as their common
    // zero.
    const double t =
        view.project.clips.empty() ? 0.0 : nearest_main_track_edge(view, view.playhead);

    std::optional<std::string> screen_clip;
    // Points into takes, which this function owns, so the pointers stay valid for the preview
    // requests after the edit.
    std::vector<const core::Asset*> made;
    (void)cancel_clip_press(view);
    view.edit([&](core::Project& p) {
        for (const core::Asset* a :
             {&takes.screen, takes.camera ? &*takes.camera : nullptr,
              takes.voice ? &*takes.voice : nullptr, takes.sound ? &*takes.sound : nullptr})
            if (a) {
                // Assets are stored before any clip is made, since add_asset_clip is given only
                // their ids.
                p.assets[a->id] = *a;
                made.push_back(a);
            }
        std::optional<std::string> main = p.main_track_id();
        if (!main) main = p.add_track(core::TrackKind::Video, p.tracks.size());
        // The screen goes in before the camera, whose length is cut to this clip's end.
        screen_clip = p.add_asset_clip(takes.screen.id, main, t, true);
        if (screen_clip && takes.cursor_fx && p.clips.contains(*screen_clip) &&
            p.clips.at(*screen_clip).as<core::MediaClip>()) {
            core::CursorFx fx;
            fx.smooth = true;
            fx.click = core::ClickFx::Ripple;
            fx.size = core::CursorSize::Normal;
            core::write_cursor_fx(fx, p.clips.at(*screen_clip));
        }
        if (takes.camera)
            place_camera_take(p, *takes.camera, screen_clip, t, takes.camera_offset,
                              takes.camera_face);
        if (takes.voice) {
            std::optional<std::string> track;
            // Voice takes share one track by name, while the computer's sound below gets a new
            // track for each recording.
            for (const auto& tr : p.tracks)
                if (tr.kind == core::TrackKind::Audio && tr.name == "Voiceover") {
                    track = tr.id;
                    break;
                }
            if (!track) {
                track = p.add_track(core::TrackKind::Audio, p.tracks.size());
                p.find_track(*track)->name = "Voiceover";
            }
            place_sound_take(p, *takes.voice, *track, t, takes.voice_offset);
        }
        if (takes.sound) {
            const std::string track = p.add_track(core::TrackKind::Audio, p.tracks.size());
            p.find_track(track)->name = "Computer sound";
            place_sound_take(p, *takes.sound, track, t, takes.sound_offset);
        }
    });
    for (const auto* a : made) request_asset_previews(view, *a);
    request_timeline_fit(view);
    // Checked again after the edit, so that select_clip is given a clip the project holds.
    if (!screen_clip || !view.project.clips.contains(*screen_clip)) return false;
    view.select_clip(*screen_clip);
    return true;
}

// Collects messages along the way and shows them as one status line at the end, in the order they
// arose.
void on_screen_recording_stopped(Brevel& view, FinishedRecording done, ui::Ctx<Brevel>& cx) {
    std::vector<std::string> messages = std::move(done.messages);
    if (!done.screen) {
        messages.push_back(done.screen.error().message);
    } else {
        // A screen file that can't be opened leaves Home as it was.
        if (done.from_home && done.takes) {
            // Must come before add_screen_recording, which edits whatever project the view holds
            // and takes its start time from that project's clips.
            view.start_new_project();
            view.project.settings.aspect = core::Aspect::parse("16:9").value_or(
                core::Aspect::preset(core::Aspect::Kind::Landscape));
            view.project.name = "Screen recording";
        }
        const std::filesystem::path video = done.screen->path;
        bool camera = false;
        if (done.camera) {
            if (!*done.camera) {
                messages.push_back("The camera wasn't saved: " + done.camera->error().message);
            } else {
                // Means only that a camera file was saved, not that it could be opened; it decides
                // whether the failure text below mentions other takes.
                camera = true;
                // What the camera kept is added; why it stopped short is said as it came.
                if ((*done.camera)->warning) messages.push_back(*(*done.camera)->warning);
            }
        }
        // Fails both when no takes were read and when the screen clip wasn't placed. The early
        // stop is reported only on success, because its text says the footage is on the timeline.
        if (done.takes && add_screen_recording(view, std::move(*done.takes))) {
            if (done.screen->warning)
                messages.push_back("The screen recording stopped early: " + *done.screen->warning +
                                   " What was recorded up to then is on the timeline.");
        } else {
            std::string text = "The recording couldn't be opened.";
            // The folder named is that of the screen file.
            if (camera || done.voice || done.computer_sound)
                text += " Its other takes are kept in " + video.parent_path().string() + ".";
            messages.push_back(std::move(text));
        }
    }
    if (!messages.empty()) view.show_status_str(joined(messages));
    cx.notify();
}

}  // namespace tavelin::app
