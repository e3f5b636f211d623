// A screen recording from "Start recording" to its stop: the recorders, the periodic check, the
// stop key and the judging of the sound takes before they are added.
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "brevel/brevel.h"
#include "brevel/view_clock.h"
#include "recording/commands.h"
#include "recording/recording_files.h"
#include "recording/state.h"
#include "tavelin/core/project/timestamp.h"
#include "tavelin/media/cursor_track_file.h"

namespace tavelin::app {

namespace {

// Runs a screen recording through its stages: a countdown is set up, the recorders and the bar are
// started, a periodic tick watches them, and a stop takes everything apart. The view's recording
// state holds the countdown, the session and the bar, and which of them are set decides which
// calls go ahead. Stopping moves the session out of that state, finishes the recorders and reads
// their files on a background task, then hands one FinishedRecording back to the view. The sound,
// camera and cursor are timed from the screen recorder's start.
constexpr auto kTick = std::chrono::milliseconds(250);
// In seconds. A sound take must be longer than this: exactly 0.5 is dropped, 0.51 goes on.
constexpr double kShortestTake = 0.5;
constexpr float kSilentPeak = 0.002f;

double seconds_between(std::chrono::steady_clock::time_point from,
                       std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

std::uint64_t whole_seconds(double s) {
    // Written as a negated test so that NaN, for which "s > 0" is false, gives 0 just as negative
    // values do.
    if (!(s > 0)) return 0;
    // As a double the largest 64-bit value rounds up to 2^64, so this catches every value too big
    // for the cast below, which would be undefined.
    if (s >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(s);
}

// The voice first, then the computer's sound: their messages keep that order.
void finish_sound_takes(SoundSource* microphone, SoundSource* computer_sound,
                        std::chrono::steady_clock::time_point t0, FinishedRecording& done) {
    if (microphone) {
        // Peak and first sound are read before finish() closes the recorder. Length is judged
        // before loudness: 0.4 seconds at peak 0 gives the "almost nothing" message, 3 seconds at
        // peak 0.001 gives the silence message, and 3 seconds at peak 0.01 is kept.
        const float peak = microphone->peak();
        const auto first = microphone->first_sound();
        auto take = microphone->finish();
        if (!take) {
            done.messages.push_back("Your voice wasn't saved: " + take.error().message);
        } else {
            // A warning does not reject the take: it is reported, and the take can still be added.
            if (take->warning) done.messages.push_back(*take->warning);
            if (take->seconds <= kShortestTake)
                done.messages.push_back(
                    "Your microphone recorded almost nothing, so no voice was added.");
            else if (peak < kSilentPeak)
                done.messages.push_back(
                    "Your microphone only picked up silence, so no voice was added. Check it "
                    "isn't muted or blocked, or pick it in the system's Sound settings.");
            else
                done.voice = OffsetTake{take->path, first ? seconds_between(t0, *first) : 0.0};
        }
    }
    if (computer_sound) {
        // heard() decides here because peak() is a fixed 1 for computer sound and would tell
        // nothing about silence.
        const bool heard = computer_sound->heard();
        const auto first = computer_sound->first_sound();
        auto take = computer_sound->finish();
        if (!take) {
            done.messages.push_back("The computer's sound wasn't saved: " + take.error().message);
        } else {
            if (take->warning) done.messages.push_back(*take->warning);
            if (!heard || take->seconds <= kShortestTake)
                done.messages.push_back(
                    "No computer sound was heard, so no sound track was added.");
            else
                done.computer_sound =
                    OffsetTake{take->path, first ? seconds_between(t0, *first) : 0.0};
        }
    }
}

// Once the screen file is whole: the cursor's track beside it, and every take read.
void read_finished_takes(FinishedRecording& done) {
    // done.screen must hold a take at this point; the caller checks it before calling.
    const std::filesystem::path video = done.screen->path;
    std::optional<std::filesystem::path> track;
    // The track path is set only when there are samples and their file was written. Otherwise the
    // takes are read without a track.
    if (!done.cursor.samples.empty() && media::write_cursor_track_file(video, done.cursor))
        track = media::cursor_track_path(video);
    std::optional<OffsetTake> camera;
    // The optional says whether a camera was recorded, the result inside it whether its file was
    // finished. A failed camera is left out of the takes, while its error stays in done.camera.
    if (done.camera && *done.camera) camera = OffsetTake{(*done.camera)->path, done.camera_offset};
    done.takes = read_recording_takes(video, camera, done.voice, done.computer_sound, track,
                                      done.cursor_effects);
}

}  // namespace

void begin_screen_recording(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    if (rec.screen_recording || view.recording->voiceover_recorder || rec.countdown) return;
    core::RecordWith options =
        rec.screen_setup ? *rec.screen_setup : load_recording_options(view.data_root());
    // When access is refused the setup stays open and nothing has been saved or closed yet, so
    // Start can be tried again from it.
    if (rec.screen_setup && !check_camera_access(view)) {
        cx.notify();
        return;
    }
    rec.screen_setup.reset();
    // Lets go of the preview's camera but keeps recording_camera and camera_devices, which
    // start_screen_recording reads to pick the camera to record.
    close_camera_preview(view);
    save_recording_options(view.data_root(), options);
    view.play_speed = 1.0;
    view.stop_playback();
    if (options.hide_app)
        if (ui::Window* w = view.host_window()) w->minimize();
    rec.countdown = PendingCountdown{options, 3, false, {}, std::nullopt};
    open_countdown_window(view, cx);
    cx.notify();
}

void start_screen_recording(Brevel& view, const core::RecordWith& options, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    if (rec.screen_recording || view.recording->voiceover_recorder) return;
    RecordingBackend& be = *rec.recording_backend;
    const RecordingFiles files = recording_files(recordings_folder(view.projects_dir),
                                                 file_safe_time(core::now_timestamp()));
    const bool cursor_effects = options.cursor_fx && be.cursor_capture_available();
    // The screen goes first: if it fails nothing else is started, and its started_at() is time
    // zero for the other takes. With cursor effects on, the recorder is told not to draw the
    // pointer, which is then known only from the cursor track.
    auto screen = be.start_screen(files.screen, !cursor_effects);
    if (!screen) {
        // Brought back first, so the message is seen.
        if (ui::Window* w = view.host_window()) w->activate();
        view.show_status_str(screen.error().message);
        cx.notify();
        return;
    }
    auto session = std::make_unique<ScreenRecordingSession>();
    session->screen = std::move(*screen);
    // From here on a recorder that fails to start only adds a warning and leaves its pointer null,
    // so the recording goes on without it.
    if (options.mic) {
        if (auto mic = be.start_voice(files.voice))
            session->microphone = std::move(*mic);
        else
            session->warnings.push_back("Recording without your microphone: " +
                                        mic.error().message);
    }
    if (options.system) {
        if (auto sound = be.start_computer_sound(files.computer_sound))
            session->computer_sound = std::move(*sound);
        else
            session->warnings.push_back("Recording without the computer's sound: " +
                                        sound.error().message);
    }
    if (rec.recording_camera && *rec.recording_camera < rec.camera_devices.size()) {
        if (auto camera = be.start_camera(rec.camera_devices[*rec.recording_camera], files.camera))
            session->camera = std::move(*camera);
        else
            session->warnings.push_back("Recording without the camera: " + camera.error().message);
    }
    session->tick = view.clock->every(
        kTick, [](Brevel& b, ui::Ctx<Brevel>& tcx) { on_recording_tick(b, tcx); });
    // Only the first warning is shown now. The whole list stays in the session and opens the
    // messages handed over at the stop.
    if (!session->warnings.empty()) view.show_status_str(session->warnings.front());
    session->cursor = be.start_cursor(session->screen->started_at());
    session->cursor_effects = cursor_effects;
    session->from_home = !view.project_open;
    // Read before the session is moved into the view's state on the next line, which leaves the
    // local pointer null.
    const bool note = !session->screen->hides_own_windows();
    rec.screen_recording = std::move(session);

    RecordingBarState bar;
    bar.note = note;
    bar.stop_key_works = !be.stop_key_unavailable();
    if (auto why = be.stop_key_unavailable()) {
        view.show_status_str(*why);
    } else if (auto key = be.start_stop_key()) {
        bar.stop_key = std::move(*key);
    } else {
        view.show_status_str(key.error().message);
    }
    rec.recording_bar.reset();
    rec.recording_bar = std::move(bar);
    open_recording_bar_window(view, cx);
    cx.notify();
}

void on_recording_tick(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    // Taking the press also clears it, so one press stops one recording. Without a session the
    // stop call simply returns.
    if (rec.recording_backend->take_stop_key_press()) {
        stop_screen_recording(view, cx);
        return;
    }
    if (!rec.screen_recording) return;
    // A screen recorder that ended by itself, or a voice file that no longer takes sound, goes
    // through the same stop as the button, so the takes are still finished and handed over.
    if (rec.screen_recording->screen->is_finished() ||
        (rec.screen_recording->microphone && rec.screen_recording->microphone->sink_error())) {
        stop_screen_recording(view, cx);
        return;
    }
    if (rec.recording_bar) {
        const std::uint64_t s = whole_seconds(rec.screen_recording->screen->elapsed_seconds());
        // Ticks come four times a second but the whole second changes about once in four, so the
        // view is redrawn only then.
        if (s != rec.recording_bar->elapsed) {
            rec.recording_bar->elapsed = s;
            cx.notify();
        }
    }
}

void stop_screen_recording(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    if (!rec.screen_recording) return;
    // Moving the session out first turns a second stop into a no-op and makes the panel disappear
    // at the next drawing.
    std::unique_ptr<ScreenRecordingSession> s = std::move(rec.screen_recording);
    s->tick.cancel();
    std::optional<RecordingBarState> bar = std::move(rec.recording_bar);
    rec.recording_bar.reset();
    std::optional<ui::WindowHandle> bar_window;
    if (bar) {
        bar->stop_key.reset();
        // The handle is kept apart from the bar's state because the window stays open until the
        // background work is done and is closed there.
        bar_window = bar->window;
    }
    // Read while the session still owns the recorders; they are moved away below. A camera that
    // started 0.3 seconds after the screen gets the offset 0.3.
    const auto t0 = s->screen->started_at();
    FinishedRecording done;
    done.messages = std::move(s->warnings);
    if (s->camera) done.camera_offset = seconds_between(t0, s->camera->started_at());
    done.cursor_effects = s->cursor_effects;
    done.from_home = s->from_home;

    // Finishing joins the recorders' threads and writes the files' ends; the takes are then
    // probed and the camera's searched for faces: all off the main thread, so the window only
    // adds what comes back, in one edit.
    struct Finishing {
        std::shared_ptr<media::RecordingHandle> screen, camera;
        std::shared_ptr<SoundSource> microphone, computer_sound;
        CursorStop cursor;
    };
    // Shared pointers let the background lambda hold the recorders by copy, which unique pointers
    // would not allow.
    auto handles = std::make_shared<Finishing>(Finishing{
        std::shared_ptr<media::RecordingHandle>(std::move(s->screen)),
        std::shared_ptr<media::RecordingHandle>(std::move(s->camera)),
        std::shared_ptr<SoundSource>(std::move(s->microphone)),
        std::shared_ptr<SoundSource>(std::move(s->computer_sound)), std::move(s->cursor)});
    auto carried = std::make_shared<FinishedRecording>(std::move(done));
    using Both = std::shared_ptr<FinishedRecording>;
    cx.background<Both>(
          [handles, carried, t0]() -> Both {
              // The cursor's samples must be in place before read_finished_takes, which writes
              // them beside the video. That step runs only when the screen file finished, so a
              // failed screen leaves takes empty.
              if (handles->cursor) carried->cursor = handles->cursor();
              finish_sound_takes(handles->microphone.get(), handles->computer_sound.get(), t0,
                                 *carried);
              if (handles->camera) carried->camera = handles->camera->finish();
              carried->screen = handles->screen->finish();
              if (carried->screen) read_finished_takes(*carried);
              return carried;
          },
          [bar_window](Brevel& b, Both finished, ui::Ctx<Brevel>& fcx) {
              // The bar's last place is where the next recording's bar opens.
              if (bar_window)
                  if (ui::Window* w = bar_window->get()) {
                      // The bounds have to be read before the window is closed.
                      const ui::Rect r = w->bounds();
                      save_bar_position(b.data_root(), {r.x, r.y});
                      w->close();
                  }
              if (ui::Window* w = b.host_window()) w->activate();
              on_screen_recording_stopped(b, std::move(*finished), fcx);
          })
        .detach();
    cx.notify();
}

}  // namespace tavelin::app
