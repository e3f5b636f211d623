#pragma once
// Screen, camera and sound recording's state, held by the view (Brevel::recording).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brevel/voiceover.h"
#include "recording/screen_recording.h"
#include "tavelin/core/records/recording_options.h"
#include "tavelin/core/result.h"
#include "tavelin/media/capture/camera.h"
#include "ui/ui.h"

namespace tavelin::app {

struct RecordingState {
    std::unique_ptr<VoiceoverSession> voiceover_recorder;
    // A stopped voice-over's take being finished and read off the window's thread.
    ui::TaskHandle voiceover_finish;
    // Whether the video is heard while a voice-over records.
    bool hear_while_recording = false;
    std::shared_ptr<RecordingBackend> recording_backend;
    // Present exactly while the setup is open.
    std::optional<core::RecordWith> screen_setup;
    std::optional<std::size_t> recording_camera;
    std::vector<media::CameraDevice> camera_devices;
    bool looking_for_cameras = false;
    // Why no camera can be listed at all (the camera input is not available).
    std::optional<std::string> camera_unavailable;
    std::optional<std::string> camera_problem;
    std::optional<std::size_t> opening_camera;
    std::optional<SetupPreview> camera_preview;
    std::uint64_t camera_ticks = 0;
    ui::TaskHandle camera_list_task, camera_open_task, camera_tick_task;
    std::optional<PendingCountdown> countdown;
    std::unique_ptr<ScreenRecordingSession> screen_recording;
    std::optional<RecordingBarState> recording_bar;
    std::optional<ui::Rect> recording_bar_bounds;
    // Pop-up windows (the countdown, the bar); tests hand in their own opener.
    std::function<core::Result<ui::WindowHandle>(const ui::WindowOptions&,
                                                 std::function<ui::AnyView(ui::Window&, ui::App&)>)>
        open_popup;
};

}  // namespace tavelin::app
