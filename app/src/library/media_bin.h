#pragma once
// The media list's rows, the asset menu, the preview requests of the assets and the finding
// of missing files.
#include <filesystem>
#include <string>

#include "tavelin/core/project/project.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The asset's row of the media list.
ui::Box render_media_bin(Brevel& view, const core::Asset& asset, ui::Ctx<Brevel>& cx);
// The asset's menu, in place of any open context menu, at a window point.
void render_asset_menu(Brevel& view, const std::string& asset_id, float x, float y);
// Asks the preview workers for what the asset still lacks; nothing for a missing file.
void request_asset_previews(Brevel& view, const core::Asset& asset);
void request_preview_copy(Brevel& view, const core::Asset& asset);
// What each asset of the project still lacks of its pictures and sound shape.
void request_project_previews(Brevel& view);
// As the last check found it; a render never asks the disk.
bool asset_is_missing(const Brevel& view, const core::Asset& asset);
// Asks the disk: not "local:", not the adjustment layer, and the file's metadata can't be
// read.
bool asset_file_missing(const core::Asset& asset);
// The checks behind the media bin's "Missing: ": at once (a project opened, a relink), or off
// the window's thread (the window coming to the front).
void check_missing_files(Brevel& view);
void check_missing_files_later(Brevel& view);
// Points the asset at the chosen file and every other missing file at its namesake in the
// same folder, as one edit.
void relink_missing_files(Brevel& view, const std::string& asset_id,
                          const std::filesystem::path& chosen);
// Asks for the file of an asset that can't be found and points the asset at it.
void choose_file_for_missing_media(Brevel& view, const std::string& asset_id,
                                   ui::Window* parent = nullptr);

}  // namespace tavelin::app
