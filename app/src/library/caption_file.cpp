#include <QStandardPaths>
#include <cstdlib>
#include <system_error>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/picker_failure.h"
#include "brevel/pickers.h"
#include "export_dialog/export_texts.h"
#include "library/captions_drawer.h"
#include "library/captions_panel.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/edit/subtitle_text.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

std::string xdg_folder(QStandardPaths::StandardLocation where) {
    // Qt answers the home folder's "Videos" even when it isn't there: only a folder that
    // exists counts.
    const QString path = QStandardPaths::writableLocation(where);
    std::error_code ec;
    if (path.isEmpty() || !fs::is_directory(path.toStdString(), ec)) return {};
    return path.toStdString();
}

// Like every file the editor writes: a temporary file in the same folder renamed over the
// target, so a failed write leaves an old file whole.
core::Result<void> write_caption_file(const fs::path& path, const std::string& text) {
    return replace_file(path, unique_temp_path(path, ".", ".srt.tmp"), text, FileAccess::Shared);
}

}  // namespace

fs::path caption_file_folder(const std::string& videos, const std::string& downloads,
                             const char* tmpdir) {
    if (!videos.empty()) return videos;
    if (!downloads.empty()) return downloads;
    if (tmpdir && *tmpdir) return tmpdir;
    return "/tmp";
}

std::string caption_file_name(const std::string& project_name) {
    // Cleaned as an export's name is: the stem holds no dot, so only the extension changes.
    return fs::path(suggested_export_name(project_name, ExportFormat::Mp4))
        .replace_extension(".srt")
        .string();
}

std::string caption_file_text(const Brevel& view) {
    return core::subtitle_text(core::flattened_for_render(view.project).caption_cues());
}

void on_captions_saved(Brevel& view, const core::Result<void>& result) {
    if (result)
        view.show_status_str("Captions saved.");
    else
        view.show_status_str("Couldn't save the captions: " + result.error().message);
}

void save_captions_file(Brevel& view, ui::Window* window, ui::Ctx<Brevel>& cx) {
    const fs::path folder =
        caption_file_folder(xdg_folder(QStandardPaths::MoviesLocation),
                            xdg_folder(QStandardPaths::DownloadLocation), std::getenv("TMPDIR"));
    // Fixed now: edits made while the window is open are not in the file.
    std::string text = caption_file_text(view);
    ui::App* app = &cx.app();
    ui::Weak<Brevel> weak = cx.weak();
    auto answer = [weak, app, window, text = std::move(text)](ui::PickedPath picked) mutable {
        ui::detail::queue_effect(
            *app, [weak, app, window, text = std::move(text), picked = std::move(picked)] {
                if (picked && !*picked) return;
                std::optional<core::Result<void>> written;
                if (picked) written = write_caption_file(**picked, text);
                weak.update(
                    *app,
                    [&](Brevel& b, ui::Ctx<Brevel>& c) {
                        if (!picked)
                            b.show_status_str(picker_failure_text(picked.error().message));
                        else
                            on_captions_saved(b, *written);
                        c.notify();
                    },
                    window);
            });
    };
    const std::string name = caption_file_name(view.project.name);
    if (view.pickers->save_picker_seam)
        view.pickers->save_picker_seam(folder, name, std::move(answer));
    else
        ui::pick_new_path(*app, window, folder, name, std::move(answer));
}

}  // namespace tavelin::app
