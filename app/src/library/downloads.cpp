// The free library with the packs that were downloaded or added: sticker and music packs from
// the library downloads folder first, then from the add-ons folder, each in path order.
#include <system_error>

#include "brevel/brevel.h"
#include "library/addon_folders.h"
#include "library/free_library.h"
#include "library/library_view.h"
#include "library/state.h"
#include "tavelin/core/records/addon_lists.h"
#include "tavelin/core/records/library_packs.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

using PackReader = std::optional<core::PackItems> (*)(const fs::path&);

// Each item's folder is its kind folder and its file starts with the pack's name, so two packs
// holding a picture of one name give two items and two copies.
std::vector<core::LibraryItem> load_packs(const char* kind, PackReader read) {
    std::vector<fs::path> roots;
    if (auto d = library_downloads_dir()) roots.push_back(*d / kind);
    if (auto a = addons_dir()) roots.push_back(*a / kind);
    // A new pack folder changes its kind folder's time; a file added inside a pack does not.
    return core::AddonListCache::shared().get_or_load<std::vector<core::LibraryItem>>(
        kind, core::addon_fingerprint(roots), [&] {
            std::vector<core::LibraryItem> out;
            for (const fs::path& root : roots)
                for (const fs::path& pack : core::addon_folder_entries(root)) {
                    auto found = read(pack);
                    if (!found) continue;
                    for (core::LibraryItem& item :
                         pack_item_paths(std::move(found->second), pack.filename().string(), root))
                        out.push_back(std::move(item));
                }
            return out;
        });
}

}  // namespace

std::vector<core::LibraryItem> pack_item_paths(std::vector<core::LibraryItem> items,
                                               const std::string& pack_name,
                                               const fs::path& packs_folder) {
    for (core::LibraryItem& item : items) {
        item.file = (fs::path(pack_name) / item.file).string();
        item.folder = packs_folder.string();
    }
    return items;
}

std::vector<core::LibraryItem> downloaded_sticker_items() {
    return load_packs("stickers", &core::read_sticker_pack);
}

std::vector<core::LibraryItem> downloaded_music_items() {
    return load_packs("music", &core::read_music_pack);
}

namespace {

void append_downloaded_packs(core::FreeLibrary& library) {
    for (auto& item : downloaded_music_items()) library.music.push_back(std::move(item));
    for (auto& item : downloaded_sticker_items()) library.stickers.push_back(std::move(item));
}

}  // namespace

core::FreeLibrary merged_free_library(const std::optional<std::string>& first) {
    core::FreeLibrary library = free_library_location(first);
    append_downloaded_packs(library);
    return library;
}

void reload_free_library(Brevel& b) {
    b.library->free_library = merged_free_library(b.startup.free_library);
}

void add_downloaded_packs(Brevel& b) {
    append_downloaded_packs(b.library->free_library);
}

}  // namespace tavelin::app
