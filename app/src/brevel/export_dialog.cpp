// The road from the Export command to a finished file: opening and closing the dialog, the
// save dialog, starting the export thread, and the dialog's background checks.
#include <QStandardPaths>
#include <QString>
#include <chrono>
#include <filesystem>

#include "brevel/brevel.h"
#include "brevel/picker_failure.h"
#include "brevel/results.h"
#include "export_dialog/size_estimate.h"
#include "shell/program_log.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/media/audio/mix_builder.h"
#include "tavelin/media/encoder.h"
#include "tavelin/media/probe.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace {

constexpr const char* kStopped = "Export stopped. Nothing was saved.";
// While the project stays unedited, start_export_checks looks at the media files again after this
// long, so a file moved or deleted outside the program is still noticed.
constexpr auto kRecheck = std::chrono::seconds(3);

// Takes the first standard folder that exists as a directory. The error_code overloads make a
// folder that can't be examined count as absent instead of throwing, and the last resort is the
// temporary folder.
std::filesystem::path proposed_folder() {
    for (auto where : {QStandardPaths::MoviesLocation, QStandardPaths::DownloadLocation,
                       QStandardPaths::HomeLocation}) {
        const QString dir = QStandardPaths::writableLocation(where);
        std::error_code ec;
        if (!dir.isEmpty() && std::filesystem::is_directory(dir.toStdString(), ec))
            return dir.toStdString();
    }
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : tmp;
}

ExportDialog fresh_dialog(const core::Aspect& aspect) {
    ExportDialog d;
    d.preset = default_preset_index(aspect);
    d.options = opening_options(aspect);
    return d;
}

// A flag may be null, for work that was never given one.
void set_flag(const CancelFlag& flag) {
    if (flag) flag->store(true);
}

}  // namespace

// The workers are made on first use and belong to the view, not to the dialog, so they outlast any
// one dialog.
ExportWorkers& Brevel::export_workers() {
    if (!export_workers_) export_workers_ = std::make_shared<ExportWorkers>();
    return *export_workers_;
}

void Brevel::open_export_dialog() {
    play_speed = 1.0;
    stop_playback();
    // Started as the dialog opens because export_to_path and build_export_settings read the HEVC
    // state without waiting for it; the earlier the check begins, the likelier its answer is there
    // by then.
    start_hevc_check(export_workers());
    // The old dialog's samples must not go on beside the new one's.
    if (export_dialog) set_flag(export_dialog->size_cancel);
    export_dialog.emplace(fresh_dialog(project.settings.aspect));
}

// The flags have to be set before the reset, since the dialog's own handles to them go with it.
// The threads hold copies of the same flags and notice the stop by themselves; nothing here waits
// for them.
void Brevel::close_export_dialog() {
    if (export_dialog) {
        if (auto* running = export_dialog->exporting()) set_flag(running->cancel);
        set_flag(export_dialog->size_cancel);
    }
    export_dialog.reset();
    export_review_ask = false;
}

// Copies the flattened project out of the callback, for a caller such as the size worker that
// needs it after with_export_project has returned.
core::Project Brevel::project_for_export() const {
    core::Project out;
    with_export_project([&](const core::Project& p) { out = p; });
    return out;
}

// Hands f the project as it should be exported, with compounds flattened. While compound_stack
// isn't empty, the view's project isn't the whole one, so project_to_save supplies it first; that
// copy lives until f returns. Callers should keep no reference to the argument.
void Brevel::with_export_project(const std::function<void(const core::Project&)>& f) const {
    // Flattened once per export or check, never per frame.
    if (compound_stack.empty()) {
        core::with_flattened(project, f);
        return;
    }
    const core::Project whole = project_to_save();
    core::with_flattened(whole, f);
}

std::vector<MediaFileEntry> Brevel::export_media_files() const {
    std::vector<MediaFileEntry> files;
    with_export_project([&](const core::Project& p) { files = media_files_of(p); });
    return files;
}

// Gives the first reason not to export, or nothing. An empty timeline is tested first, then files
// that can't be opened at this moment, and last the files the background check found unreadable.
// It runs before the save dialog, after a format change and again in start_export, because files
// can vanish in between.
std::optional<std::string> Brevel::missing_files_message() const {
    // Written as a negation so that a NaN duration also counts as empty.
    if (!(project.duration() > 0.0))
        return "There's nothing to export yet. Add a video, photo or sound to the timeline first.";
    const auto missing = unopenable_source_files(export_media_files());
    if (!missing.empty()) return missing_files_text(missing);
    // Reading the files as media is the background check's work; its last answer holds here.
    if (export_dialog) return unreadable_files_text(export_dialog->unreadable_files);
    return std::nullopt;
}

// The whole-video choice wins over the marks; without a dialog the marks still count. With marks
// at 4 and 10 the result is 4 to 10, and with no marked range it is 0 to the project's duration.
// start_export applies the same rule, so the two must change together.
ExportRange Brevel::export_dialog_range() const {
    const bool whole = export_dialog && export_dialog->whole_video;
    if (!whole)
        if (auto marks = core::marked_range(project)) return {marks->start, marks->end};
    return {0.0, project.duration()};
}

// The stored estimates cover the picture alone, and the sound's share is added here from the
// length. Sound-only exports therefore have an answer at once, while others give nothing until an
// estimate exists for exactly these options, range and edit revision.
std::optional<double> Brevel::cached_size_estimate(const ExportOptions& options, double start,
                                                   double end) const {
    const double sound = (end - start) * kSoundBytesPerSecond;
    if (options.format == ExportFormat::Audio) return sound;
    if (!export_dialog) return std::nullopt;
    const auto it =
        export_dialog->size_estimates.find(size_estimate_key(options, start, end, edit_revision));
    if (it == export_dialog->size_estimates.end()) return std::nullopt;
    return it->second + sound;
}

std::optional<std::string> Brevel::export_summary_text() const {
    if (!export_dialog) return std::nullopt;
    const ExportRange r = export_dialog_range();
    const auto bytes = cached_size_estimate(export_dialog->options, r.start, r.end);
    const std::string size = bytes ? approx_size_label(*bytes) : "working out the size\u2026";
    return export_length_text(r.end - r.start) + " long \u00b7 " + size;
}

// Only opens the save dialog; the export starts later, from its callback. The view is held weakly
// because it may be gone by the time the user answers.
void Brevel::ask_export_path(ui::Window& window, ui::Ctx<Brevel>& cx) {
    if (auto why = missing_files_message()) {
        show_status(*why);
        return;
    }
    if (export_dialog) export_dialog->notice.reset();
    const ExportFormat format =
        export_dialog ? export_dialog->options.format : ExportOptions{}.format;
    auto weak = cx.weak();
    ui::App* app = &cx.app();
    ui::Window* w = &window;
    ui::pick_new_path(*app, w, proposed_folder(), suggested_export_name(project.name, format),
                      [weak, app, w](ui::PickedPath picked) {
                          weak.update(
                              *app,
                              [&](Brevel& b, ui::Ctx<Brevel>& c) {
                                  // There are three outcomes: an error is shown, a path starts the
                                  // export, and an empty answer means the user backed out, which
                                  // changes nothing.
                                  if (!picked) {
                                      b.show_status(picker_failure_text(picked.error().message));
                                  } else if (*picked) {
                                      b.export_to_path(**picked, c);
                                  }
                                  c.notify();
                              },
                              w);
                      });
}

// The name the user typed can change the format. The new format is put into the dialog's options
// before start_export reads them, and the files are checked first so that a refusal comes without
// a notice about the format.
void Brevel::export_to_path(const std::filesystem::path& path, ui::Ctx<Brevel>& cx) {
    const ExportFormat current =
        export_dialog ? export_dialog->options.format : ExportOptions{}.format;
    auto [notice, format] = format_for_path(path, current, media::hevc_support_state());
    if (format != current && export_dialog) {
        export_dialog->options.format = format;
        if (auto why = missing_files_message()) {
            show_status(*why);
            return;
        }
        // A notice from format_for_path takes precedence over this one.
        if (format == ExportFormat::ProRes && !notice)
            notice = "ProRes files are much bigger than MP4.";
    }
    if (export_dialog) export_dialog->notice = std::move(notice);
    start_export(path, cx);
}

// Builds the job, starts the worker and then follows its replies. Every failure to start ends in
// the Failed phase, so the dialog doesn't stay in Rendering with nobody working.
void Brevel::start_export(const std::filesystem::path& path, ui::Ctx<Brevel>& cx) {
    if (auto why = missing_files_message()) {
        show_status(*why);
        return;
    }
    const ExportOptions options = export_dialog ? export_dialog->options : ExportOptions{};
    // May differ from the path the user picked: the extension is made to fit the format, and a
    // name already taken gets a number.
    const std::filesystem::path output = export_output_path(path, options.format);
    std::optional<ExportRange> range;
    // A range left empty makes build_export_settings take the project's full duration.
    if (!(export_dialog && export_dialog->whole_video))
        if (auto marks = core::marked_range(project)) range = ExportRange{marks->start, marks->end};
    ExportJob job;
    // The settings and the sound mix are both built from the same flattened project inside the
    // callback, so picture and sound can't come from different states of it.
    with_export_project([&](const core::Project& exported) {
        job.settings = build_export_settings(exported, output.string(), options.short_side,
                                             options.fps, options.format, options.level,
                                             media::build_preview_mix(exported), range);
    });
    job.cancel = new_cancel_flag();
    auto [reply, events] = core::make_channel<ExportEvent>();
    job.reply = std::move(reply);
    // Copied before the job is moved into the worker. The job, the worker and the dialog's phase
    // then share one flag, and setting it anywhere stops the export.
    const CancelFlag cancel = job.cancel;

    // An export may start with no dialog open. One is made here because the phase, the progress
    // and the following task live in it.
    if (!export_dialog) {
        ExportDialog d = fresh_dialog(project.settings.aspect);
        d.options = options;
        d.preset = 0;
        export_dialog.emplace(std::move(d));
    }
    // No sample encodes beside the real export.
    set_flag(export_dialog->size_cancel);
    ExportWorkers& workers = export_workers();
    // The run function is copied into the closure, so the thread doesn't reach back into the
    // view's workers. The closure is mutable because the job is moved out when it runs.
    const bool started = workers.start(
        "export", cancel,
        [run = workers.run_export, job = std::move(job)]() mutable { run(std::move(job)); });
    if (!started) {
        append_app_log("an export failed: start export thread");
        export_dialog->phase = export_phase::Failed{"start export thread"};
        cx.notify();
        return;
    }
    export_dialog->phase =
        export_phase::Rendering{output.string(), std::chrono::steady_clock::now(), cancel, 0.0};
    export_dialog->confirm_stop = false;
    export_dialog->export_task = follow_export(cx, std::move(events));
    if (!export_dialog->export_task.active()) {
        // Nobody could follow it: stopped, so that no file appears unannounced.
        cancel->store(true);
        append_app_log("an export failed: start export thread");
        export_dialog->phase = export_phase::Failed{"start export thread"};
    }
    cx.notify();
}

// Starts whichever background work is due: a size estimate for the current choices and a check of
// the media files. It can be called often, since a pending key, a stored estimate, a running check
// or a recent answer each keep the same work from starting twice.
void Brevel::start_export_checks(ui::Ctx<Brevel>& cx) {
    if (!export_dialog || !export_dialog->choosing()) return;
    ExportDialog& d = *export_dialog;
    ExportWorkers& workers = export_workers();

    const ExportRange r = export_dialog_range();
    // An empty range and a sound-only export need no measuring. A set size_key means a measurement
    // is still out, and no second one starts beside it.
    if (r.end - r.start > 0.0 && d.options.format != ExportFormat::Audio && !d.size_key) {
        std::string key = size_estimate_key(d.options, r.start, r.end, edit_revision);
        if (!d.size_estimates.contains(key)) {
            d.size_key = key;
            auto [tx, rx] = core::make_channel<std::optional<double>>();
            // The thread gets its own copies of the project and the options, so edits made while
            // it measures can't reach it.
            const bool started =
                workers.start("export-size", d.size_cancel,
                              [measure = workers.measure, project = project_for_export(),
                               options = d.options, r, cancel = d.size_cancel, tx = std::move(tx)] {
                                  media::lower_thread_priority();
                                  std::optional<double> bytes;
                                  try {
                                      bytes = measure(project, options, r.start, r.end, cancel);
                                  } catch (...) {
                                      // No measure: the rough estimate takes its place.
                                  }
                                  tx.send(bytes);
                              });
            // The dialog's options may change before the answer arrives, so the callbacks keep the
            // ones this measurement was asked with.
            const ExportOptions options = d.options;
            if (!started) {
                append_app_log("start size thread");
                // An empty result stands for a failed measurement, so a thread that can't start is
                // handled like one that found no size.
                on_export_size_estimated(std::move(key), options, r.start, r.end, std::nullopt, cx);
            } else {
                d.size_task = watch_replies<std::optional<double>>(
                    cx, workers, std::move(rx),
                    [key, options, r](Brevel& b, std::optional<double> bytes, ui::Ctx<Brevel>& c) {
                        b.on_export_size_estimated(key, options, r.start, r.end, bytes, c);
                    },
                    [key, options, r](Brevel& b, ui::Ctx<Brevel>& c) {
                        // Ended without an answer: the key must not wait for ever.
                        if (b.export_dialog && b.export_dialog->size_key == key)
                            b.on_export_size_estimated(key, options, r.start, r.end, std::nullopt,
                                                       c);
                    });
                if (!d.size_task.active()) {
                    append_app_log("start size thread");
                    on_export_size_estimated(std::move(key), options, r.start, r.end, std::nullopt,
                                             cx);
                }
            }
        }
    }

    const auto now = std::chrono::steady_clock::now();
    // With a check of revision 7 made a second ago, nothing is due; an edit to revision 8 makes
    // one due at once, and without edits it comes due after kRecheck.
    const bool due =
        !d.checked_at || d.checked_revision != edit_revision || now - *d.checked_at >= kRecheck;
    if (d.file_check_running || !due) return;
    // Taken before the thread starts. If the user edits during the check, its answer is recorded
    // under the old revision, and the next call sees a mismatch and checks again.
    const std::uint64_t revision = edit_revision;
    d.file_check_running = true;
    auto [tx, rx] = core::make_channel<MediaFileCheck>();
    const bool started = workers.start(
        "export-files", nullptr,
        [files = export_media_files(), tx = std::move(tx)] { tx.send(check_media_files(files)); });
    if (!started) {
        append_app_log("start file check thread");
        show_status("The media files couldn't be checked (start file check thread).");
        // The failed attempt is recorded as if it had been a check. Without the time and revision,
        // each further call would try to start the thread again at once and repeat the message.
        d.file_check_running = false;
        d.checked_revision = revision;
        d.checked_at = now;
        return;
    }
    d.file_check_task = watch_replies<MediaFileCheck>(
        cx, workers, std::move(rx),
        [revision](Brevel& b, MediaFileCheck check, ui::Ctx<Brevel>& c) {
            b.on_export_files_checked(std::move(check), revision, c);
        },
        [](Brevel&, ui::Ctx<Brevel>&) {});
    // With no task to receive the answer, file_check_running would never be cleared and would
    // block all later checks.
    if (!d.file_check_task.active()) {
        append_app_log("start file check thread");
        d.file_check_running = false;
        d.checked_revision = revision;
        d.checked_at = now;
    }
}

}  // namespace tavelin::app
