#pragma once
// The left rail's drawers of media and the free library: the drawer column, the Media, Audio
// and Stickers drawers and their commands.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/probed_file.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tavelin/core/project/asset.h"
#include "tavelin/core/records/brand_kit.h"
#include "tavelin/core/records/library.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The open drawer of the left rail added to the row.
ui::Box render_library_drawer(Brevel& view, ui::Box row, ui::Ctx<Brevel>& cx);
ui::Box render_media_drawer(Brevel& view, ui::Ctx<Brevel>& cx);
ui::Box render_audio_drawer(Brevel& view, ui::Ctx<Brevel>& cx);
ui::Box render_stickers_drawer(Brevel& view, ui::Ctx<Brevel>& cx);
// The Media drawer's "add-brand"; the names of the parts added.
void add_my_brand(Brevel& view);
// The brand kit's files as read off the window's thread: each path's asset, none for a file
// that is gone or isn't media; and the names of the files that can't be found.
struct BrandFiles {
    std::map<std::string, std::optional<core::Asset>> assets;
    std::vector<std::string> missing;
};
BrandFiles read_brand_files(const core::BrandKit& kit);
std::vector<std::string> add_brand_to_video(Brevel& view, const BrandFiles& files);
// The edit with the files read, and its message.
void add_read_brand(Brevel& view, const BrandFiles& files);
// The movement chip: later stickers, and the selected sticker as one edit.
void choose_sticker_motion(Brevel& view, core::MotionPreset preset);
// Copies the library file into the data folder and imports it as the pending add.
void add_free_library_item(Brevel& view, LibraryAddKind kind, const core::LibraryItem& item);
void listen_library_item(Brevel& view, const core::LibraryItem& item);
// Silences the library item being heard, if any, and forgets it.
void stop_library_preview(Brevel& view);
// The "template-insert" button: playback stops and the picker opens for the playhead.
void open_template_insert(Brevel& view);

}  // namespace tavelin::app
