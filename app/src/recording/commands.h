#pragma once
// Screen recording's commands on the view: the setup and its cameras, the countdown, the
// recording with its bar, and the takes it adds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "recording/screen_recording.h"
#include "tavelin/core/records/recording_options.h"
#include "tavelin/core/result.h"
#include "tavelin/media/capture/camera.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// Opens the setup with the stored options and looks for cameras; not while recording.
void open_recording_setup(Brevel& view, ui::Ctx<Brevel>& cx);
void close_recording_setup(Brevel& view);
void refresh_camera_list(Brevel& view, ui::Ctx<Brevel>& cx);
void apply_camera_list(Brevel& view, core::Result<std::vector<media::CameraDevice>> listed,
                       ui::Ctx<Brevel>& cx);
void set_recording_camera(Brevel& view, bool on, std::size_t index, ui::Ctx<Brevel>& cx);
bool check_camera_access(Brevel& view);
void refresh_camera_preview(Brevel& view, ui::Ctx<Brevel>& cx);
void close_camera_preview(Brevel& view);
void on_camera_preview_tick(Brevel& view, ui::Ctx<Brevel>& cx);
// A click on one of the setup's or the recording's controls, by element id.
void click_recording_control(Brevel& view, std::string_view id, ui::Ctx<Brevel>& cx);
void begin_screen_recording(Brevel& view, ui::Ctx<Brevel>& cx);
void finish_countdown(Brevel& view, ui::Ctx<Brevel>& cx);
void start_screen_recording(Brevel& view, const core::RecordWith& options, ui::Ctx<Brevel>& cx);
void on_recording_tick(Brevel& view, ui::Ctx<Brevel>& cx);
void stop_screen_recording(Brevel& view, ui::Ctx<Brevel>& cx);
void on_screen_recording_stopped(Brevel& view, FinishedRecording done, ui::Ctx<Brevel>& cx);
// Probes the takes' files and looks for faces in the camera's: slow, so off the window's
// thread. None when the screen file can't be opened.
std::optional<RecordingTakes> read_recording_takes(
    const std::filesystem::path& screen, const std::optional<OffsetTake>& camera,
    const std::optional<OffsetTake>& voice, const std::optional<OffsetTake>& sound,
    const std::optional<std::filesystem::path>& cursor_track, bool pointer_hidden);
// Adds the takes in one undoable edit.
bool add_screen_recording(Brevel& view, RecordingTakes takes);
std::optional<ui::Box> render_screen_setup(Brevel& view, ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_recording_panel(Brevel& view, ui::Ctx<Brevel>& cx);
void open_countdown_window(Brevel& view, ui::Ctx<Brevel>& cx);
void open_recording_bar_window(Brevel& view, ui::Ctx<Brevel>& cx);
// The bar's seconds: none below zero or for no number, the largest beyond the range.
std::uint64_t recording_bar_whole_seconds(double seconds);

}  // namespace tavelin::app
