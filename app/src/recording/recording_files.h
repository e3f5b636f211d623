#pragma once
// The small remembered state of screen recording (the options, the camera, the bar's place)
// and the names of the files a recording makes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/records/recording_options.h"
#include "tavelin/media/capture/camera.h"

namespace tavelin::app {

// Every "." and ":" becomes "-": a time stamp any file system takes in a name.
std::string file_safe_time(std::string_view stamp);

// "Recordings" in the data root; "Tavelin Recordings" in the temporary folder when the
// projects folder has no parent. Nothing is made here.
std::filesystem::path recordings_folder(const std::filesystem::path& projects_folder);

// The files of the screen recording with stamp S, in the recordings folder.
struct RecordingFiles {
    std::filesystem::path screen;          // "Screen S.mp4"
    std::filesystem::path voice;           // "Screen S voice.wav"
    std::filesystem::path computer_sound;  // "Screen S computer sound.wav"
    std::filesystem::path camera;          // "Screen S camera.mp4"
    std::filesystem::path cursor_track;    // "Screen S.cursor.json"
};
RecordingFiles recording_files(const std::filesystem::path& folder, std::string_view stamp);

// recording.json in the data root; the defaults when it is missing or not whole.
core::RecordWith load_recording_options(const std::filesystem::path& dir);
// Makes the folder and writes the file; errors are ignored and leave the old file.
void save_recording_options(const std::filesystem::path& dir, const core::RecordWith& options);

// recording-camera.json: the chosen camera's name, or null for none.
void save_recording_camera(const std::filesystem::path& dir,
                           const std::optional<std::string>& name);
// The first listed camera of the remembered name; none for null, an unknown name or a file
// that does not read.
std::optional<media::CameraDevice> load_recording_camera(
    const std::filesystem::path& dir, const std::vector<media::CameraDevice>& cameras);

// recording-bar.json: the bar window's last top-left place.
using BarPosition = std::pair<float, float>;
void save_bar_position(const std::filesystem::path& dir, BarPosition at);
std::optional<BarPosition> load_bar_position(const std::filesystem::path& dir);

// The primary display's bounds, for the bar's first place.
struct DisplayBounds {
    float x = 0, y = 0, width = 0, height = 0;
};
// The 330-pixel bar centred, 48 below the top; (200, 48) without a display.
BarPosition default_bar_position(const std::optional<DisplayBounds>& display);

}  // namespace tavelin::app
