#pragma once
// The view's template commands: opening the picker, previewing a template on sample pictures
// and giving the user's work back, putting a template in with sample pictures or with files,
// and the results of the jobs and file windows those start.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "text/template_state.h"

namespace tavelin::app {

// Opens the picker; over the open editor playback stops and the template goes in near the
// playhead.
void open_template_picker(Brevel& view);
std::optional<ui::Box> render_template_picker(Brevel& view, ui::Ctx<Brevel>& cx);
// The top bar while a preview plays.
ui::Box render_template_preview_bar(Brevel& view, ui::Ctx<Brevel>& cx);

// Seconds into the open video where a template at `position` would go.
double template_insert_time(const Brevel& view, std::uint8_t position);

void start_template_preview(Brevel& view, const std::string& key, ui::Ctx<Brevel>& cx);
void show_template_preview(Brevel& view, const std::string& key, std::vector<core::Asset> samples,
                           ui::Ctx<Brevel>& cx);
std::optional<EndedTemplatePreview> end_template_preview(Brevel& view);
// "preview-back" (and Escape during a preview), and "preview-use".
void back_to_templates(Brevel& view);
bool exit_template_preview(Brevel& view);
void use_previewed_template(Brevel& view, ui::Ctx<Brevel>& cx);

void insert_template_with_samples(Brevel& view, const std::string& key, ui::Ctx<Brevel>& cx);
void start_project_from_template(Brevel& view, const std::string& key, ui::Ctx<Brevel>& cx);
void insert_template_with_files(Brevel& view, const std::string& key,
                                const std::vector<std::string>& asset_ids, std::uint8_t position);
void note_sample_insert(Brevel& view, const std::string& key, std::uint8_t position);
// Takes the last sample insertion out and puts the template in again with these files;
// nothing after another edit, undo or redo.
void replace_sample_pictures(Brevel& view, std::vector<std::filesystem::path> paths);
// The last sample insertion is still the newest change.
bool sample_bar_shown(const Brevel& view);
// The stage's "Put my clips in…": the file window, then the replacement.
void choose_template_clips(Brevel& view);
// Imported assets that a waiting template takes; false when none waits.
bool add_template_media(Brevel& view, std::vector<core::Asset>& made);

// Starts the job that writes the sample pictures.
void request_sample_pictures(Brevel& view, ui::Ctx<Brevel>& cx);
// Results of the template jobs and file windows.
void on_template_preview_made(Brevel& view, const std::string& key,
                              std::vector<core::Asset> samples, ui::Ctx<Brevel>& cx);
void on_template_pictures_made(Brevel& view, std::vector<std::filesystem::path> paths);
void on_template_files_chosen(Brevel& view, std::vector<std::filesystem::path> paths);
void on_brand_file_chosen(Brevel& view, std::uint8_t kind,
                          const std::vector<std::filesystem::path>& paths);

}  // namespace tavelin::app
