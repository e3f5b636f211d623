#pragma once
// The podcast dialog: the camera files of one conversation chosen from the project or the disk,
// and the button that lines them up and cuts to whoever talks.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavelin/core/project/project.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The project's videos with sound whose file is there, as (name, path), sorted by name then
// path, each once. It asks the disk: the dialog runs it as a job when it opens.
std::vector<std::pair<std::string, std::string>> podcast_video_candidates(
    const core::Project& project);
// Adds the paths not chosen yet, in order, and clears the dialog's message.
void add_podcast_dialog_files(Brevel& b, const std::vector<std::filesystem::path>& paths);
// The picker's answer: the videos with sound are added; any other file is refused with the
// reason in the dialog's message, before a line-up could start on it.
void add_picked_podcast_files(Brevel& b, const std::vector<std::filesystem::path>& paths);
// Closes the dialog and abandons a line-up under way.
void close_podcast_dialog(Brevel& b);
bool podcast_lining_up(const Brevel& b);

// "Camera N" with the file's name; its remove button takes the file out.
ui::Box podcast_camera_file_row(const std::filesystem::path& file, std::size_t i,
                                ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_podcast_dialog(Brevel& b, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
