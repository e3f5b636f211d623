/*
 * Works out where a recording's files go and keeps the recording's small settings between runs.
 * The paths come from the projects folder and a time stamp, so all takes of one recording share a
 * base name and differ only in their endings. Each setting is a small JSON file of its own in the
 * given folder, written through one helper that reports no failure. Reading is just as forgiving:
 * a missing or unreadable file gives defaults or none, so callers need no error path.
 */
#include "recording/recording_files.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "brevel/atomic_file.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

namespace {

// Settings files are small and rewritten whole; a failure anywhere leaves the old one.
void write_setting(const std::filesystem::path& dir, const char* name, const std::string& text) {
    std::error_code ec;
    make_private_folders(dir, ec);
    if (ec) return;
    const auto path = dir / name;
    (void)replace_file(path, unique_temp_path(path, std::string(".") + name + ".", ".tmp"), text);
}

// The shortest text that reads back as the same 32-bit float, with at least one decimal.
std::string float_text(float v) {
    // JSON has no infinity or NaN, so these are written as null.
    if (!std::isfinite(v)) return "null";
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc{} ? end : buf);
    // 200 becomes "200.0", while "48.5" and "1e+20" already read as non-integers and stay as they
    // are.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

// Turns "12:30:05.250" into "12-30-05-250". Other characters, slashes included, pass unchanged.
std::string file_safe_time(std::string_view stamp) {
    std::string out(stamp);
    for (char& c : out)
        if (c == '.' || c == ':') c = '-';
    return out;
}

std::filesystem::path recordings_folder(const std::filesystem::path& projects_folder) {
    std::error_code ec;
    // Made absolute first, since a bare relative name such as "projects" has an empty parent.
    std::filesystem::path projects = std::filesystem::absolute(projects_folder, ec);
    if (ec) projects = projects_folder;
    const std::filesystem::path parent = projects.parent_path();
    // The root folder is its own parent, and a bare name has none if the absolute path couldn't be
    // made. Neither offers a place beside the projects, so the temporary folder is used.
    if (parent.empty() || parent == projects) {
        std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
        if (ec) tmp = "/tmp";
        return tmp / "Tavelin Recordings";
    }
    // "/data/Projects" gives "/data/Recordings", a sibling of the projects folder.
    return parent / "Recordings";
}

// Only builds names and creates nothing. The stamp goes in as given, so it must already be fit for
// a file name.
RecordingFiles recording_files(const std::filesystem::path& folder, std::string_view stamp) {
    const std::string base = "Screen " + std::string(stamp);
    RecordingFiles f;
    f.screen = folder / (base + ".mp4");
    f.voice = folder / (base + " voice.wav");
    f.computer_sound = folder / (base + " computer sound.wav");
    f.camera = folder / (base + " camera.mp4");
    // Only ".mp4" is replaced, so "Screen X.mp4" gives "Screen X.cursor.json" even when the stamp
    // has dots.
    f.cursor_track = std::filesystem::path(f.screen).replace_extension("cursor.json");
    return f;
}

core::RecordWith load_recording_options(const std::filesystem::path& dir) {
    if (auto text = read_whole_file(dir / "recording.json"))
        if (auto options = core::json::from_text<core::RecordWith>(*text)) return *options;
    return core::RecordWith{};
}

void save_recording_options(const std::filesystem::path& dir, const core::RecordWith& options) {
    write_setting(dir, "recording.json", core::json::to_text(options, core::json::Layout::Compact));
}

void save_recording_camera(const std::filesystem::path& dir,
                           const std::optional<std::string>& name) {
    // No camera is written as null, which overwrites an earlier choice instead of leaving it in
    // force.
    std::string text = "null";
    if (name) {
        text.clear();
        core::json::append_quoted(text, *name);
    }
    write_setting(dir, "recording-camera.json", text);
}

// Finds the stored camera by name, not by its place in the list, which can change. With two of the
// same name the first one wins, and a camera that isn't listed gives none.
std::optional<media::CameraDevice> load_recording_camera(
    const std::filesystem::path& dir, const std::vector<media::CameraDevice>& cameras) {
    const auto text = read_whole_file(dir / "recording-camera.json");
    if (!text) return std::nullopt;
    const auto name = core::json::from_text<std::optional<std::string>>(*text);
    // Two different cases: the outer test is text that didn't parse, the inner one a stored null.
    if (!name || !*name) return std::nullopt;
    for (const auto& c : cameras)
        if (c.name == **name) return c;
    return std::nullopt;
}

void save_bar_position(const std::filesystem::path& dir, BarPosition at) {
    write_setting(dir, "recording-bar.json",
                  "[" + float_text(at.first) + "," + float_text(at.second) + "]");
}

std::optional<BarPosition> load_bar_position(const std::filesystem::path& dir) {
    const auto text = read_whole_file(dir / "recording-bar.json");
    if (!text) return std::nullopt;
    const auto at = core::json::from_text<std::array<float, 2>>(*text);
    if (!at) return std::nullopt;
    return BarPosition{(*at)[0], (*at)[1]};
}

// Centred for a width of 330 and 48 below the top edge: a 1920 wide display at 0, 0 gives 795, 48.
BarPosition default_bar_position(const std::optional<DisplayBounds>& display) {
    if (!display) return {200.0f, 48.0f};
    return {display->x + (display->width - 330.0f) * 0.5f, display->y + 48.0f};
}

}  // namespace tavelin::app
