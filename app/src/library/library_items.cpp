// Adding a free-library item to the project: its file is copied into the data folder and
// imported to be placed as its kind says; and hearing an item before adding it.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/startup.h"
#include "brevel/view_jobs.h"
#include "library/drawers.h"
#include "library/import.h"
#include "library/state.h"
#include "tavelin/core/records/library_packs.h"
#include "tavelin/media/file_copy.h"
#include "ui/picture_file.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

fs::path library_item_file(const core::FreeLibrary& library, const core::LibraryItem& item) {
    return fs::path(item.folder ? *item.folder : library.folder) / item.file;
}

}  // namespace

void add_free_library_item(Brevel& view, LibraryAddKind kind, const core::LibraryItem& item) {
    const fs::path from = library_item_file(view.library->free_library, item);
    const fs::path folder =
        view.projects_dir.has_parent_path()
            ? view.projects_dir.parent_path() / "Free library"
            : fs::path(process_env("HOME").value_or("")) / "Tavelin Free library";
    // A pack's items keep their pack's folder; a whole copy made before is used as it is.
    const fs::path to = folder / item.file;
    if (!core::is_library_file_inside(item.file)) {
        view.show_status_str("Couldn't add \u201C" + item.title +
                             "\u201D: it isn't in the library.");
        return;
    }
    // A pack's sticker is taken only as a picture of the kinds a pack may hold: the import
    // would otherwise hand the file to whatever reader its bytes happen to fit.
    if (kind == LibraryAddKind::Sticker && !ui::picture_file_format(from)) {
        view.show_status_str("Couldn't add \u201C" + item.title +
                             "\u201D: it isn't a PNG, JPEG, WebP or GIF picture.");
        return;
    }
    // The copy is made off the window's thread: a big file or a slow disk must not stall it.
    // The item goes in where the playhead was at the click.
    PendingLibraryAdd pending{item.title, view.playhead, kind, view.library->sticker_motion};
    (void)start_view_job<std::optional<std::string>>(
        view, "free library copy",
        [from, to]() -> std::optional<std::string> {
            std::error_code ec;
            make_private_folders(to.parent_path(), ec);
            if (ec) return ec.message();
            // A copy there already is used only when whole: one cut short by a full disk or a
            // quit is made again, never imported broken. The copy is the user's alone.
            if (auto copied = media::copy_file_whole(from, to); !copied)
                return copied.error().message;
            return std::nullopt;
        },
        [to, pending = std::move(pending)](Brevel& v, std::optional<std::string> failed) {
            if (failed) {
                v.show_status_str("Couldn't add \u201C" + pending.title + "\u201D: " + *failed);
                return;
            }
            stop_library_preview(v);
            import_files(v, {to}, ImportPurpose::library_item(pending));
        })
        .detach();
}

void listen_library_item(Brevel& view, const core::LibraryItem& item) {
    const auto now = std::chrono::steady_clock::now();
    if (view.library->library_preview_item &&
        view.library->library_preview_item->plays(item, now)) {
        stop_library_preview(view);
        return;
    }
    view.play_speed = 1.0;
    view.stop_playback();
    // A view started without sound makes no second output either.
    if (!view.library->library_preview && view.playback)
        view.library->library_preview = media::Playback::start();
    const double length = std::max(item.seconds, 0.5);
    if (view.library->library_preview) {
        media::MixSource source;
        source.path = library_item_file(view.library->free_library, item).string();
        source.duration = length;
        view.library->library_preview->play(media::MixPlan{{std::move(source)}}, 0.0);
    }
    view.library->library_preview_item =
        LibraryPreview{item, now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(length))};
}

void stop_library_preview(Brevel& view) {
    if (view.library->library_preview) view.library->library_preview->stop();
    view.library->library_preview_item.reset();
}

}  // namespace tavelin::app
