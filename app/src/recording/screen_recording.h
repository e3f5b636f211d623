#pragma once
// What the main view holds for a screen recording: the table of recorder operations it goes
// through, the setup's live camera look, the pending countdown, the running session and its bar.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recording/recording_files.h"
#include "tavelin/core/project/asset.h"
#include "tavelin/core/records/cursor_track.h"
#include "tavelin/core/records/recording_options.h"
#include "tavelin/core/result.h"
#include "tavelin/media/capture/camera.h"
#include "tavelin/media/capture/camera_preview.h"
#include "tavelin/media/capture/recording_handle.h"
#include "tavelin/media/capture/sound_take.h"
#include "ui/app.h"
#include "ui/image.h"
#include "ui/ui.h"

namespace tavelin::app {

// A running microphone or computer-sound recorder as the view reads it.
class SoundSource {
public:
    virtual ~SoundSource() = default;
    // The loudest block since the start (the microphone's; 1 for computer sound).
    virtual float peak() const = 0;
    // Whether anything above silence was heard (computer sound).
    virtual bool heard() const = 0;
    virtual std::optional<std::chrono::steady_clock::time_point> first_sound() const = 0;
    // The text of the writer's error while recording (a disk that stopped taking the sound).
    virtual std::optional<std::string> sink_error() const = 0;
    // Stops and closes the file. Called once.
    virtual core::Result<media::SoundTake> finish() = 0;
};

// The stop of a running cursor recorder: it joins the sampling and gives its track.
using CursorStop = std::function<core::CursorTrack()>;

// Every recorder the view starts, reached through one table so the view never calls a recorder
// itself; built once with the view.
struct RecordingBackend {
    std::function<core::Result<std::unique_ptr<media::RecordingHandle>>(
        const std::filesystem::path& path, bool draw_pointer)>
        start_screen;
    std::function<core::Result<std::unique_ptr<media::RecordingHandle>>(
        const media::CameraDevice& camera, const std::filesystem::path& path)>
        start_camera;
    std::function<CursorStop(std::chrono::steady_clock::time_point time_zero)> start_cursor;
    std::function<std::vector<media::CameraDevice>()> list_cameras;
    std::function<core::Result<std::unique_ptr<media::CameraPreview>>(
        const media::CameraDevice& camera)>
        open_preview;
    std::function<bool()> camera_access_allowed;
    std::function<void()> ask_camera_access;
    std::function<std::optional<std::string>()> check_camera_input;
    std::function<bool()> cursor_capture_available;
    bool background = true;

    std::function<core::Result<std::unique_ptr<SoundSource>>(const std::filesystem::path&)>
        start_voice;
    std::function<core::Result<std::unique_ptr<SoundSource>>(const std::filesystem::path&)>
        start_computer_sound;

    // Why no global stop key can be had; none when it can.
    std::function<std::optional<std::string>()> stop_key_unavailable;
    // A running stop-key listener, kept while held; or why it could not be set up.
    std::function<core::Result<std::shared_ptr<void>>()> start_stop_key;
    // Whether the stop key was pressed since the last take; clears it.
    std::function<bool()> take_stop_key_press;
};

// The recorders of this machine.
RecordingBackend system_recording_backend();
// Whether the X11 pointer can be read here; the source is released at once.
bool x11_available();

// The setup's open camera look.
struct SetupPreview {
    std::unique_ptr<media::CameraPreview> preview;
    std::size_t camera = 0;
    std::uint64_t seq = 0;
    // The last picture, marked with the bubble's outline.
    std::shared_ptr<const ui::Picture> picture;
};

// A camera picture as the window shows it, under an id of its own.
std::shared_ptr<ui::Picture> camera_picture(media::PreviewImage image);

// The 3-2-1 before a recording, with its own window while it shows.
struct PendingCountdown {
    core::RecordWith options;
    int seconds_left = 3;
    // Set once the count ended or was clicked away: the recording starts 350 ms later.
    bool finished = false;
    ui::TaskHandle task;
    std::optional<ui::WindowHandle> window;
};

struct OffsetTake {
    std::filesystem::path path;
    double offset = 0.0;  // seconds after the screen's time zero
};

// What the view holds while a screen recording runs.
struct ScreenRecordingSession {
    std::unique_ptr<SoundSource> microphone;
    std::unique_ptr<SoundSource> computer_sound;
    std::vector<std::string> warnings;
    ui::TaskHandle tick;
    std::unique_ptr<media::RecordingHandle> screen;
    CursorStop cursor;
    std::unique_ptr<media::RecordingHandle> camera;
    bool cursor_effects = false;
    bool from_home = false;
};

// The bar's side of a recording: the stop key's listener, the bar window and its time.
struct RecordingBarState {
    std::shared_ptr<void> stop_key;
    std::optional<ui::WindowHandle> window;
    std::uint64_t elapsed = 0;
    bool stop_key_works = false;
    bool note = true;
    // The bar's polls since it opened; its place is stored on the first and every 15th.
    std::uint64_t polls = 0;
};

// A finished recording's takes as the one edit adds them, read off the window's thread: each
// file probed and the camera's faces found. Names are given when added.
struct RecordingTakes {
    core::Asset screen;
    std::optional<core::Asset> camera, voice, sound;
    double camera_offset = 0.0, voice_offset = 0.0, sound_offset = 0.0;
    bool cursor_fx = false;
    // Where the camera's faces sit, as the middle of those found; none without a face.
    std::optional<std::array<double, 2>> camera_face;
};

// What the background finish hands to the step that adds the takes.
struct FinishedRecording {
    core::Result<media::RecordedTake> screen = core::fail("");
    std::optional<core::Result<media::RecordedTake>> camera;
    double camera_offset = 0.0;
    std::optional<OffsetTake> voice;
    std::optional<OffsetTake> computer_sound;
    core::CursorTrack cursor;
    std::vector<std::string> messages;
    bool cursor_effects = false;
    bool from_home = false;
    // None when the screen file can't be opened.
    std::optional<RecordingTakes> takes;
};

// The stop key's label and the bar's note.
inline constexpr const char* kStopKeyLabel = "Ctrl+Shift+2";
inline constexpr const char* kRecordingBarNote =
    "Shows in the recording on this system: drag it to the edge.";
inline constexpr float kRecordingBarWidth = 330;
inline constexpr const char* kCountdownTitle = "Tavelin countdown";
inline constexpr const char* kRecordingBarTitle = "Tavelin recording bar";

// The panel's time: whole minutes (past 99 too) and two-digit seconds, rounded.
std::string recording_panel_time(double seconds);
// The countdown window's place: centred on the primary display, (400, 300) without one.
ui::Point countdown_origin(std::optional<DisplayBounds> display);

}  // namespace tavelin::app
