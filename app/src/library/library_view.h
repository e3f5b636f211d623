#pragma once
// The commands of the welcome screen, the "Library: what's new" sheet, the add-ons and the
// storage section; their state is the library area's (library/library_view_state.h).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/library_view_state.h"
#include "tavelin/core/records/catalog.h"
#include "tavelin/core/result.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The view's welcome, sheet and measuring state (Brevel::library's sheets).
LibraryViewState& library_state(Brevel& view);
const LibraryViewState& library_state(const Brevel& view);

// ---- The welcome screen (brevel/welcome.cpp).
// At launch: page 0 unless BREVEL_NO_WELCOME is set or "welcome-seen" is in the data root.
void maybe_show_welcome(Brevel& b);
// Closes it and, when it was open, writes "welcome-seen".
void dismiss_welcome(Brevel& b);
std::optional<ui::Box> render_welcome(Brevel& b, ui::Ctx<Brevel>& cx);

// ---- "Library: what's new" (library/content_library.cpp, content_sheet.cpp).
// "template-more" and "stickers-more": opens the sheet, fetching when nothing is there.
void open_content_library(Brevel& b, ui::Ctx<Brevel>& cx);
void fetch_catalog(Brevel& b, ui::Ctx<Brevel>& cx);
void on_catalog_fetched(Brevel& b, core::Result<std::vector<core::CatalogItem>> items);
// The first item of that id, one install at a time, into the library downloads folder.
void install_addon(Brevel& b, const std::string& id, ui::Ctx<Brevel>& cx);
void on_addon_installed(Brevel& b, const core::CatalogItem& item, core::Result<void> done);
std::optional<ui::Box> render_content_sheet(Brevel& b, ui::Ctx<Brevel>& cx);

// ---- The user's add-ons and the free library's packs (library/addon_commands.cpp,
// library/downloads.cpp).
// One picked add-on file or sticker folder, with its notice.
void install_addon_file(Brevel& b, const std::filesystem::path& path);
// Installs each in the order given, off the window's thread; the notices follow in that order.
void install_addon_files(Brevel& b, std::vector<std::filesystem::path> paths);
// Copies it into the add-ons folder: "Added the {kind}. It's ready to use." or the reason.
core::Result<std::string> add_addon_file_notice(const std::filesystem::path& path);
// "addon-install" (files) and "addon-install-folder" (folders): several at once.
void choose_addon_files(Brevel& b, bool folders);
void open_addon_templates_folder(Brevel& b, ui::Window* window, ui::Ctx<Brevel>& cx);
// The index's items with the downloaded and added packs after them.
void reload_free_library(Brevel& b);
// The downloaded and added packs after the index's items (the view finds the index itself).
void add_downloaded_packs(Brevel& b);

// ---- Where the preview copies live (library/storage.cpp).
// Moves the copies into the chosen folder's "Tavelin preview copies", or back to the usual
// folder with none, on a thread of its own while the sheet shows how far it got; says how it
// went in the sheet and saves storage.json on success. A move while one runs is ignored.
void move_preview_copies(Brevel& b, std::optional<std::filesystem::path> folder,
                         ui::Ctx<Brevel>& cx);
// The sheet's Cancel: the move stops after the block it is copying; every copy stays whole.
void cancel_moving_preview_copies(Brevel& b);
// "storage-move": the folder window; the answer moves the copies.
void choose_preview_copy_folder(Brevel& b);
void save_storage_settings(Brevel& b);
// Starts the every-2-seconds measure unless it runs.
void keep_measuring_preview_copies(Brevel& b, ui::Ctx<Brevel>& cx);
// Opens the sheet and measures the copies off the window's thread.
void show_storage_settings(Brevel& view, ui::Ctx<Brevel>& cx);
void measure_preview_copies(Brevel& view, ui::Ctx<Brevel>& cx);
// Shows "Clearing…" and notifies; the folder is emptied in the background.
void begin_clearing_preview_copies(Brevel& view, ui::Ctx<Brevel>& cx);
void clear_preview_copies(Brevel& view, std::uint64_t cleared, std::uint64_t left);
// 2, 8 or 20 GB; anything else changes nothing. Trims to it and saves storage.json.
void set_preview_copy_limit(Brevel& view, std::uint32_t gb, ui::Ctx<Brevel>& cx);
std::filesystem::path preview_copy_folder(const Brevel& view);

// ---- The settings sheet (library/settings_sheet.cpp).
std::optional<ui::Box> render_settings_sheet(Brevel& view, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
