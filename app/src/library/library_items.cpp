// Adding a free-library item to the project: its file is copied into the data folder and
// imported as the pending library add; and hearing an item before adding it.
#include <chrono>
#include <filesystem>
#include <string>

#include "brevel/brevel.h"
#include "brevel/startup.h"
#include "tavelin/core/records/library_packs.h"

namespace tavelin::app {

namespace fs = std::filesystem;

void Brevel::add_free_library_item(LibraryAddKind kind, const core::LibraryItem& item) {
    const fs::path from = fs::path(item.folder ? *item.folder : free_library.folder) / item.file;
    const fs::path folder =
        projects_dir.has_parent_path()
            ? projects_dir.parent_path() / "Free library"
            : fs::path(process_env("HOME").value_or("")) / "Tavelin Free library";
    // A pack's items keep their pack's folder; a copy made before is used as it is.
    const fs::path to = folder / item.file;
    if (!core::is_library_file_inside(item.file)) {
        show_status("Couldn't add \u201C" + item.title + "\u201D: it isn't in the library.");
        return;
    }
    std::error_code ec;
    if (!fs::exists(to, ec)) {
        std::error_code ignored;
        fs::create_directories(to.parent_path(), ignored);
        fs::copy_file(from, to, ec);
        if (ec) {
            show_status("Couldn't add \u201C" + item.title + "\u201D: " + ec.message());
            return;
        }
    }
    library_preview.reset();
    import_files({to});
    // After import_files, whose own start leaves the pending add alone.
    pending_library_add = PendingLibraryAdd{item.title, playhead, kind, sticker_motion};
}

void Brevel::listen_library_item(const core::LibraryItem& item) {
    if (library_preview && library_preview->item == item) {
        library_preview.reset();
        return;
    }
    const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(item.seconds > 0 ? item.seconds : 0.0));
    library_preview = LibraryPreview{item, std::chrono::steady_clock::now() + length};
}

}  // namespace tavelin::app
