// Recording a voice-over while the project plays from the playhead, and putting the take on
// the "Voiceover" track.
#include "recording/voiceover_take.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/view_jobs.h"
#include "brevel/voiceover.h"
#include "library/media_bin.h"
#include "recording/recording_files.h"
#include "recording/state.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/timestamp.h"
#include "tavelin/media/capture/sound_take.h"
#include "tavelin/media/capture/voice_recorder.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

namespace {

// In seconds, and a take must be longer than this: one of exactly 0.2 is dropped, one of 0.21 is
// kept.
constexpr double kShortestTake = 0.2;

// The number is one more than the count of assets whose name begins with "Voiceover", whatever
// follows it: two such assets make the next one "Voiceover 3".
std::string next_voiceover_name(const core::Project& p) {
    const auto n = std::count_if(p.assets.begin(), p.assets.end(), [](const auto& e) {
        return e.second.name.starts_with("Voiceover");
    });
    return "Voiceover " + std::to_string(n + 1);
}

// Used at both ends of a take. The speed goes back to 1 so that a second of the project lasts a
// second of sound.
void stop_for_recording(Brevel& v) {
    v.play_speed = 1.0;
    v.stop_playback();
}

}  // namespace

std::filesystem::path voiceover_path(const std::filesystem::path& projects_dir,
                                     std::string_view stamp) {
    return recordings_folder(projects_dir) / ("Voiceover " + file_safe_time(stamp) + ".wav");
}

std::string voiceover_start_notice(std::string error) {
    // The first letter is left out so that "Microphone" and "microphone" both match.
    if (error.find("icrophone") != std::string::npos)
        error +=
            " Plug one in, or pick it in the system's Sound settings, then press the "
            "microphone again.";
    return error;
}

// Each check that returns early leaves playback as it is. Once past them playback is stopped, and
// it stays stopped when the recorder can't start.
void toggle_voiceover(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (view.recording->voiceover_recorder) {
        stop_voiceover(view, cx);
        return;
    }
    // One recording at a time: the screen's, once its countdown began, holds the microphone.
    if (view.recording->countdown || view.recording->screen_recording) return;
    // The last take still finishing holds the microphone's file.
    if (view.recording->voiceover_finish.active()) return;
    stop_for_recording(view);
    auto recorder =
        media::start_voice_recorder(voiceover_path(view.projects_dir, core::now_timestamp()));
    if (!recorder) {
        view.show_status_str(voiceover_start_notice(recorder.error().message));
        return;
    }
    auto session = std::make_unique<VoiceoverSession>();
    // Shared because the finishing job holds the recorder after the session itself is gone.
    session->recorder = std::shared_ptr<media::SoundRecorder>(std::move(*recorder));
    // Ten times a second the watch looks for silence and for a recorder that ended by itself.
    session->watch = cx.every(std::chrono::milliseconds(100),
                              [](Brevel& b, ui::Ctx<Brevel>& wcx) { watch_voiceover(b, wcx); });
    view.recording->voiceover_recorder = std::move(session);
    // Set before playback starts, so its first sound already follows the choice.
    view.playback_muted = !view.recording->hear_while_recording;
    view.start_playback(cx, 1.0);
    // Read once playback has begun; stop_voiceover hands it on as the place of the clip.
    view.recording->voiceover_recorder->start_time = view.playhead;
}

void watch_voiceover(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.recording->voiceover_recorder) return;
    VoiceoverSession& s = *view.recording->voiceover_recorder;
    // The flag keeps the notice to one showing for each take, though this runs every 100 ms.
    if (!s.silence_warned && media::heard_only_silence(*s.recorder)) {
        s.silence_warned = true;
        view.show_status_str(
            "We can't hear your microphone. Check it isn't muted (some laptops have a mic key), "
            "or pick it in the system's Sound settings.");
    }
    // A result that is there before anyone pressed stop means the recorder ended on its own. The
    // stop destroys the session, so `s` must not be used after this line.
    if (media::recording_take_result(*s.recorder)) stop_voiceover(view, cx);
    cx.notify();
}

void stop_voiceover(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.recording->voiceover_recorder) return;
    // Taken out of the state first, so a watch tick or a second stop finds nothing to do. From
    // here until the job is done, voiceover_finish is what keeps a new take from starting.
    std::unique_ptr<VoiceoverSession> session = std::move(view.recording->voiceover_recorder);
    session->watch.cancel();
    stop_for_recording(view);
    view.playback_muted = false;
    // Ending the take joins the recorder and writes the file's end; the file is then probed:
    // all off the window's thread, which only adds what comes back.
    std::shared_ptr<media::SoundRecorder> recorder = std::move(session->recorder);
    // Copied out because the session is destroyed when this function returns, before the job's
    // result comes back.
    const double start = session->start_time;
    view.recording->voiceover_finish = start_view_job<VoiceoverTake>(
        view, "voice-over finish",
        [recorder] { return read_voiceover_take(media::finish_recording_session(*recorder)); },
        [start](Brevel& v, VoiceoverTake take) {
            // Emptying the handle lets toggle_voiceover start the next take.
            v.recording->voiceover_finish = {};
            add_voiceover_take(v, take, start);
        });
    cx.notify();
}

// The probe and the size fail separately: a file that can't be probed may still have its size, and
// the other way round. Neither failure is reported here.
VoiceoverFile read_voiceover_file(const std::filesystem::path& path) {
    VoiceoverFile file{path, std::nullopt, std::nullopt};
    if (auto info = media::probe_media_file(path)) file.info = *info;
    std::error_code ec;
    if (auto size = std::filesystem::file_size(path, ec); !ec) file.size = size;
    return file;
}

VoiceoverTake read_voiceover_take(core::Result<media::SoundTake> take) {
    VoiceoverTake out{std::move(take), std::nullopt};
    // `take` was moved from above, so the test reads `out`. A failed or too short take keeps
    // `file` empty and is never probed.
    if (out.take && out.take->seconds > kShortestTake)
        out.file = read_voiceover_file(out.take->path);
    return out;
}

// The order of the cases matters: an error leaves no seconds to compare, and the length is tested
// before the file because a short take has none. The warning comes last, as it says that the sound
// is on the timeline, which holds only once the clip was added.
void add_voiceover_take(Brevel& view, const VoiceoverTake& finished, double start) {
    const auto& take = finished.take;
    if (!take) {
        view.show_status_str(take.error().message);
    } else if (take->seconds <= kShortestTake) {
        view.show_status_str("That recording was too short.");
    } else if (!finished.file || !add_voiceover_clip(view, *finished.file, start)) {
        view.show_status_str("The recording couldn't be added.");
    } else if (take->warning) {
        view.show_status_str(*take->warning + " What was recorded up to then is on the timeline.");
    }
}

// Without a probe there is no duration to give the asset, so nothing is changed. The size is
// optional and is left at its default when unknown.
bool add_voiceover_clip(Brevel& view, const VoiceoverFile& file, double start) {
    if (!file.info) return false;
    core::Asset asset;
    asset.id = core::new_id();
    asset.kind = core::AssetKind::Audio;
    asset.name = next_voiceover_name(view.project);
    asset.duration = file.info->duration;
    asset.has_audio = true;
    asset.src = file.path.string();
    if (file.size) asset.size = *file.size;
    std::optional<std::string> made;
    (void)cancel_clip_press(view);
    // The asset, the track and the clip are made in one edit, so the clip can refer to an asset
    // and a track that are already there.
    view.edit([&](core::Project& p) {
        p.assets[asset.id] = asset;
        std::optional<std::string> track;
        // The first audio track with exactly this name is reused; a track of another kind with the
        // same name is passed over.
        for (const auto& t : p.tracks)
            if (t.kind == core::TrackKind::Audio && t.name == "Voiceover") {
                track = t.id;
                break;
            }
        if (!track) {
            // Placed at the index after the last track, so the existing tracks keep their places.
            track = p.add_track(core::TrackKind::Audio, p.tracks.size());
            p.find_track(*track)->name = "Voiceover";
        }
        made = p.add_asset_clip(asset.id, track, start, true);
    });
    request_project_previews(view);
    // The clip is looked up in the project as it stands after the edit, so only one that is really
    // there gets selected.
    if (!made || !view.project.clips.contains(*made)) return false;
    view.select_clip(*made);
    return true;
}

}  // namespace tavelin::app
