#pragma once
// Bringing media in: the import's probe and its result, the podcast's camera files and the
// best-moments video, and the replacement of a clip's file.
#include <filesystem>
#include <string>
#include <vector>

#include "library/probed_file.h"

namespace tavelin::ui {
class Window;
}

namespace tavelin::app {

class Brevel;

// Probes the files on the background pool (counted in pending_imports meanwhile), then
// hands them with their purpose to on_files_probed in an update of the view.
void import_files(Brevel& view, const std::vector<std::filesystem::path>& paths,
                  ImportPurpose purpose = {});
// The import's result: pending imports fall, unplayable videos are reported, the rest
// goes to add_media_files.
void on_files_probed(Brevel& view, std::vector<ProbedFile> probed, ImportPurpose purpose = {});
// Readable files become assets and, as the purpose or the project asks, clips; the frame is
// decided by the first video and the new clips framed; waiting flows get the new assets.
void add_media_files(Brevel& view, std::vector<ProbedFile> files, ImportPurpose purpose = {});
void add_podcast_camera_files(Brevel& view, const std::vector<std::filesystem::path>& paths);
void import_for_best_moments(Brevel& view, const std::vector<std::filesystem::path>& paths);
bool speech_waveforms_ready(const Brevel& view);
// "Replace": the chosen file is imported and the clip (with its linked clips) plays it.
void pick_replacement_file(Brevel& view, const std::string& clip_id, ui::Window* parent = nullptr);

}  // namespace tavelin::app
