#pragma once
// The export dialog's commands on the view: from the Export command to a finished file, and
// the dialog's background results.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "brevel/export_thread.h"
#include "export_dialog/export_options.h"
#include "export_dialog/file_check.h"
#include "tavelin/core/channel.h"
#include "tavelin/core/project/project.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;
class ExportWorkers;

// A fresh dialog in its Choose phase, replacing any other; playback stops.
void open_export_dialog(Brevel& view);
// Stops a running export and any size sample, and drops the dialog.
void close_export_dialog(Brevel& view);
// Asks the desktop's save dialog for the file, then exports to it.
void ask_export_path(Brevel& view, ui::Window& window, ui::Ctx<Brevel>& cx);
void export_to_path(Brevel& view, const std::filesystem::path& path, ui::Ctx<Brevel>& cx);
// Also without a dialog: then the default options, and a dialog that follows it.
void start_export(Brevel& view, const std::filesystem::path& path, ui::Ctx<Brevel>& cx);
// Waits on the export's events until the channel closes; dropping the task stops that.
ui::TaskHandle follow_export(Brevel& view, ui::Ctx<Brevel>& cx, core::Receiver<ExportEvent> events);
// The whole video as the export writes it: the outermost timeline, even while inside a
// compound clip, with every compound clip flattened.
core::Project project_for_export(const Brevel& view);
// f of that project; it is the open project itself when there is nothing to flatten.
void with_export_project(const Brevel& view, const std::function<void(const core::Project&)>& f);
std::vector<MediaFileEntry> export_media_files(const Brevel& view);
// Why an export can't start now: nothing on the timeline, or files that can't be read
// (opened here).
std::optional<std::string> missing_files_message(const Brevel& view);
std::optional<double> cached_size_estimate(const Brevel& view, const ExportOptions& options,
                                           double start, double end);
// "00:10 long · about 4.2 MB"; none without a dialog.
std::optional<std::string> export_summary_text(const Brevel& view);
// The dialog's range: the marks unless the whole timeline is asked for or there are none.
ExportRange export_dialog_range(const Brevel& view);
// The Choose phase's background work when it is due: the size estimate, the file check.
void start_export_checks(Brevel& view, ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_export_dialog(Brevel& view, ui::Ctx<Brevel>& cx);
// The view's export threads, made on first use; other areas run their threads here too.
ExportWorkers& export_workers(Brevel& view);
void on_export_progress(Brevel& view, double fraction, ui::Ctx<Brevel>& cx);
// finished: a progress of 1 came; error: the last error text; written: the file's name.
void on_export_finished(Brevel& view, std::optional<std::string> error, bool finished,
                        std::optional<std::string> written, ui::Ctx<Brevel>& cx);
void on_export_files_checked(Brevel& view, MediaFileCheck check, std::uint64_t revision,
                             ui::Ctx<Brevel>& cx);
void on_export_size_estimated(Brevel& view, std::string key, const ExportOptions& options,
                              double start, double end, std::optional<double> measured,
                              ui::Ctx<Brevel>& cx);
// A sample stopped before its answer: its key is free again and keeps no value.
void on_export_size_stopped(Brevel& view, const std::string& key, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
