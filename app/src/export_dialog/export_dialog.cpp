// The road from the Export command to a finished file: opening and closing the dialog, the
// save dialog, starting the export thread, and the dialog's background checks.
#include <QStandardPaths>
#include <QString>
#include <chrono>
#include <filesystem>

#include "brevel/brevel.h"
#include "brevel/picker_failure.h"
#include "brevel/results.h"
#include "export_dialog/commands.h"
#include "export_dialog/size_estimate.h"
#include "export_dialog/state.h"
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
// How long a file check's answer stands while the project isn't edited.
constexpr auto kRecheck = std::chrono::seconds(3);

// Tries the folders in order and takes the first that exists. Qt can name a folder that was never
// created, hence the check on disk. The error_code forms report a failure instead of throwing, so
// a folder that can't be examined is passed over like a missing one.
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

// The preset and the options both come from the same aspect, so the tile marked as chosen and the
// options behind it start out in step.
ExportDialog fresh_dialog(const core::Aspect& aspect) {
    ExportDialog d;
    d.preset = default_preset_index(aspect);
    d.options = opening_options(aspect);
    return d;
}

// A null flag is left alone. Setting it is a request: the thread holding the other copy has to
// look at it, and nothing here waits for that.
void set_flag(const CancelFlag& flag) {
    if (flag) flag->store(true);
}

}  // namespace

ExportWorkers& export_workers(Brevel& view) {
    if (!view.exports->workers) view.exports->workers = std::make_shared<ExportWorkers>();
    return *view.exports->workers;
}

void open_export_dialog(Brevel& view) {
    view.play_speed = 1.0;
    view.stop_playback();
    // Started as the dialog opens, so that an answer may already be there when export_to_path asks
    // for the HEVC support state.
    start_hevc_check(export_workers(view));
    // The old dialog's samples must not go on beside the new one's.
    if (view.exports->export_dialog) set_flag(view.exports->export_dialog->size_cancel);
    view.exports->export_dialog.emplace(fresh_dialog(view.project.settings.aspect));
}

void close_export_dialog(Brevel& view) {
    if (view.exports->export_dialog) {
        // Both flags are set before the reset, because the reset drops the dialog's handles to
        // them. The threads hold copies of their own and can still read the flag after the dialog
        // is gone.
        if (auto* running = view.exports->export_dialog->exporting()) set_flag(running->cancel);
        set_flag(view.exports->export_dialog->size_cancel);
    }
    view.exports->export_dialog.reset();
    view.exports->export_review_ask = false;
}

// Makes a copy that outlives the callback. A worker thread needs this, as it can't hold a
// reference to a project that the main thread goes on editing.
core::Project project_for_export(const Brevel& view) {
    core::Project out;
    with_export_project(view, [&](const core::Project& p) { out = p; });
    return out;
}

void with_export_project(const Brevel& view, const std::function<void(const core::Project&)>& f) {
    // Flattened once per export or check, never per frame.
    if (view.compound_stack.empty()) {
        // An empty stack means the open timeline is already the outermost one, so no project has
        // to be put together first.
        core::with_flattened(view.project, f);
        return;
    }
    // This project lives until the function returns, so f must copy what it wants to keep and not
    // store the reference or anything pointing into it.
    const core::Project whole = view.project_to_save();
    core::with_flattened(whole, f);
}

std::vector<MediaFileEntry> export_media_files(const Brevel& view) {
    std::vector<MediaFileEntry> files;
    with_export_project(view, [&](const core::Project& p) { files = media_files_of(p); });
    return files;
}

std::optional<std::string> missing_files_message(const Brevel& view) {
    // Written as a negation so that a NaN duration counts as nothing to export too.
    if (!(view.project.duration() > 0.0))
        return "There's nothing to export yet. Add a video, photo or sound to the timeline first.";
    // The files are opened on the calling thread at each call, so this belongs to a user's command
    // and not to drawing.
    const auto missing = unopenable_source_files(export_media_files(view));
    if (!missing.empty()) return missing_files_text(missing);
    // Reading the files as media is the background check's work; its last answer holds here.
    if (view.exports->export_dialog)
        return unreadable_files_text(view.exports->export_dialog->unreadable_files);
    return std::nullopt;
}

// With marks at 2 and 5.5 seconds the range is {2, 5.5}. With whole_video set, or without marks,
// it runs from 0 to the project's duration. start_export applies the same rule by itself, so a
// change here has to be made there as well.
ExportRange export_dialog_range(const Brevel& view) {
    const bool whole = view.exports->export_dialog && view.exports->export_dialog->whole_video;
    if (!whole)
        if (auto marks = core::marked_range(view.project)) return {marks->start, marks->end};
    return {0.0, view.project.duration()};
}

std::optional<double> cached_size_estimate(const Brevel& view, const ExportOptions& options,
                                           double start, double end) {
    const double sound = (end - start) * kSoundBytesPerSecond;
    // Sound has a fixed rate, so its size follows from the length alone and needs neither a sample
    // nor a dialog.
    if (options.format == ExportFormat::Audio) return sound;
    if (!view.exports->export_dialog) return std::nullopt;
    // The key holds the edit revision, so an estimate measured before an edit is no longer found.
    // The map stores video bytes without sound, and the sound for this range is added on the way
    // out.
    const auto it = view.exports->export_dialog->size_estimates.find(
        size_estimate_key(options, start, end, view.edit_revision));
    if (it == view.exports->export_dialog->size_estimates.end()) return std::nullopt;
    return it->second + sound;
}

std::optional<std::string> export_summary_text(const Brevel& view) {
    if (!view.exports->export_dialog) return std::nullopt;
    const ExportRange r = export_dialog_range(view);
    const auto bytes =
        cached_size_estimate(view, view.exports->export_dialog->options, r.start, r.end);
    const std::string size = bytes ? approx_size_label(*bytes) : "working out the size\u2026";
    return export_length_text(r.end - r.start) + " long \u00b7 " + size;
}

void ask_export_path(Brevel& view, ui::Window& window, ui::Ctx<Brevel>& cx) {
    if (auto why = missing_files_message(view)) {
        view.show_status_str(*why);
        return;
    }
    // The notice is about the file name chosen last time and would be misleading beside a new
    // choice.
    if (view.exports->export_dialog) view.exports->export_dialog->notice.reset();
    const ExportFormat format = view.exports->export_dialog
                                    ? view.exports->export_dialog->options.format
                                    : ExportOptions{}.format;
    // The save dialog answers later, when the view may be gone. The weak handle lets the answer be
    // dropped then, where a captured reference would dangle.
    auto weak = cx.weak();
    ui::App* app = &cx.app();
    ui::Window* w = &window;
    ui::pick_new_path(
        *app, w, proposed_folder(), suggested_export_name(view.project.name, format),
        [weak, app, w](ui::PickedPath picked) {
            weak.update(
                *app,
                [&](Brevel& b, ui::Ctx<Brevel>& c) {
                    // Three outcomes: an error is shown in the status line, a path starts the
                    // export, and an empty optional, meaning no file was chosen, changes nothing.
                    if (!picked) {
                        b.show_status_str(picker_failure_text(picked.error().message));
                    } else if (*picked) {
                        export_to_path(b, **picked, c);
                    }
                    c.notify();
                },
                w);
        });
}

void export_to_path(Brevel& view, const std::filesystem::path& path, ui::Ctx<Brevel>& cx) {
    const ExportFormat current = view.exports->export_dialog
                                     ? view.exports->export_dialog->options.format
                                     : ExportOptions{}.format;
    auto [notice, format] = format_for_path(path, current, media::hevc_support_state());
    if (format != current && view.exports->export_dialog) {
        // Stored before start_export runs, since that reads the format from the dialog's options
        // and not from an argument.
        view.exports->export_dialog->options.format = format;
        if (auto why = missing_files_message(view)) {
            view.show_status_str(*why);
            return;
        }
        // A notice from format_for_path comes first; the remark about size fills the place only
        // when there is none.
        if (format == ExportFormat::ProRes && !notice)
            notice = "ProRes files are much bigger than MP4.";
    }
    if (view.exports->export_dialog) view.exports->export_dialog->notice = std::move(notice);
    start_export(view, path, cx);
}

void start_export(Brevel& view, const std::filesystem::path& path, ui::Ctx<Brevel>& cx) {
    // Checked here again because an export can be started without passing through the save dialog.
    if (auto why = missing_files_message(view)) {
        view.show_status_str(*why);
        return;
    }
    const ExportOptions options =
        view.exports->export_dialog ? view.exports->export_dialog->options : ExportOptions{};
    const std::filesystem::path output = export_output_path(path, options.format);
    // Left empty, the range stands for the whole timeline. Marks count even without a dialog, as
    // there is then no whole_video choice to overrule them.
    std::optional<ExportRange> range;
    if (!(view.exports->export_dialog && view.exports->export_dialog->whole_video))
        if (auto marks = core::marked_range(view.project))
            range = ExportRange{marks->start, marks->end};
    ExportJob job;
    // Settings and sound mix are both built from the same flattened project inside the callback,
    // while the reference is valid. After this the job no longer needs the view.
    with_export_project(view, [&](const core::Project& exported) {
        job.settings = build_export_settings(exported, output.string(), options.short_side,
                                             options.fps, options.format, options.level,
                                             media::build_preview_mix(exported), range);
    });
    job.cancel = new_cancel_flag();
    auto [reply, events] = core::make_channel<ExportEvent>();
    job.reply = std::move(reply);
    // Copied out before the job is moved into the thread's function. The job, the worker list and
    // the Rendering phase then share one flag, so closing the dialog reaches the running export.
    const CancelFlag cancel = job.cancel;

    // An export started without a dialog gets one here to show its progress. This must come before
    // the lines below, which use the dialog without checking for it. The options are those the job
    // was built with, not the ones fresh_dialog picks for the aspect.
    if (!view.exports->export_dialog) {
        ExportDialog d = fresh_dialog(view.project.settings.aspect);
        d.options = options;
        d.preset = 0;
        view.exports->export_dialog.emplace(std::move(d));
    }
    // No sample encodes beside the real export.
    set_flag(view.exports->export_dialog->size_cancel);
    ExportWorkers& workers = export_workers(view);
    const bool started = workers.start(
        "export", cancel,
        [run = workers.run_export, check = workers.hevc_check, job = std::move(job)]() mutable {
            resolve_hevc(job.settings, check);
            run(std::move(job));
        });
    // Nothing was started, so there is no flag to set and no channel to follow; the dialog goes
    // straight to Failed with its options kept.
    if (!started) {
        append_app_log("an export failed: start export thread");
        view.exports->export_dialog->phase = export_phase::Failed{"start export thread"};
        cx.notify();
        return;
    }
    view.exports->export_dialog->phase =
        export_phase::Rendering{output.string(), std::chrono::steady_clock::now(), cancel, 0.0};
    view.exports->export_dialog->confirm_stop = false;
    view.exports->export_dialog->export_task = follow_export(view, cx, std::move(events));
    if (!view.exports->export_dialog->export_task.active()) {
        // Nobody could follow it: stopped, so that no file appears unannounced.
        cancel->store(true);
        append_app_log("an export failed: start export thread");
        view.exports->export_dialog->phase = export_phase::Failed{"start export thread"};
    }
    cx.notify();
}

// Meant to be called again and again: size_key and file_check_running keep a second sample or
// check from starting beside the first. Outside the Choose phase it returns at once, so a running
// export isn't joined by either. The two halves are independent, and a failed size sample doesn't
// hold back the file check.
void start_export_checks(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.exports->export_dialog || !view.exports->export_dialog->choosing()) return;
    ExportDialog& d = *view.exports->export_dialog;
    ExportWorkers& workers = export_workers(view);

    const ExportRange r = export_dialog_range(view);
    // An empty range has nothing to measure, and an audio export's size is known without a sample.
    const bool sized = r.end - r.start > 0.0 && d.options.format != ExportFormat::Audio;
    const std::string wanted =
        sized ? size_estimate_key(d.options, r.start, r.end, view.edit_revision) : std::string();
    // A sample for what is no longer chosen only holds memory (two 1080-line stretches take
    // well over a gigabyte): it stops, and the chosen one's follows once it has ended.
    if (d.size_key && *d.size_key != wanted) set_flag(d.size_cancel);
    // While a key is set a sample is still out, even one already told to stop, so a new one waits
    // for a later call. Changing from A to B thus goes: flag A, wait until its key is released,
    // then start B.
    if (sized && !d.size_key) {
        std::string key = wanted;
        if (!d.size_estimates.contains(key)) {
            // A flag that was set stays set, and a new sample given it would stop at once. The old
            // sample keeps the old flag, so replacing it here doesn't revive that one.
            if (d.size_cancel->load()) d.size_cancel = new_cancel_flag();
            d.size_key = key;
            auto [tx, rx] = core::make_channel<std::optional<double>>();
            const bool started =
                workers.start("export-size", d.size_cancel,
                              [measure = workers.measure, project = project_for_export(view),
                               options = d.options, r, cancel = d.size_cancel, tx = std::move(tx)] {
                                  media::lower_thread_priority();
                                  std::optional<double> bytes;
                                  // A throw becomes an empty answer, so the send below still
                                  // happens and the key gets released.
                                  try {
                                      bytes = measure(project, options, r.start, r.end, cancel);
                                  } catch (...) {
                                      // No measure: the rough estimate takes its place.
                                  }
                                  tx.send(bytes);
                              });
            // A copy, because the user can change the dialog's options before the answer arrives,
            // and the answer belongs to the options it was measured with.
            const ExportOptions options = d.options;
            if (!started) {
                append_app_log("start size thread");
                on_export_size_estimated(view, std::move(key), options, r.start, r.end,
                                         std::nullopt, cx);
            } else {
                // The first callback takes an answer, the second a channel that closed. The flag
                // is captured by value because the dialog's size_cancel may belong to a newer
                // sample by then. The second callback compares keys for the same reason: a dialog
                // that has moved on to another key is left alone.
                d.size_task = watch_replies<std::optional<double>>(
                    cx, workers, std::move(rx),
                    [key, options, r, cancel = d.size_cancel](
                        Brevel& b, std::optional<double> bytes, ui::Ctx<Brevel>& c) {
                        // Stopped, not failed: the key stays open for a later sample.
                        if (!bytes && cancel->load())
                            on_export_size_stopped(b, key, c);
                        else
                            on_export_size_estimated(b, key, options, r.start, r.end, bytes, c);
                    },
                    [key, options, r](Brevel& b, ui::Ctx<Brevel>& c) {
                        // Ended without an answer: the key must not wait for ever.
                        if (b.exports->export_dialog && b.exports->export_dialog->size_key == key)
                            on_export_size_estimated(b, key, options, r.start, r.end, std::nullopt,
                                                     c);
                    });
                // Without a watcher no reply would ever release the key, so the sample is treated
                // as one that gave no measure.
                if (!d.size_task.active()) {
                    append_app_log("start size thread");
                    on_export_size_estimated(view, std::move(key), options, r.start, r.end,
                                             std::nullopt, cx);
                }
            }
        }
    }

    const auto now = std::chrono::steady_clock::now();
    // Due when never checked, after an edit, or once kRecheck has passed. Checked at second 10 and
    // not edited since, it is not due at 12 and due at 13. The timed repeat notices files that
    // were moved or changed outside the editor.
    const bool due = !d.checked_at || d.checked_revision != view.edit_revision ||
                     now - *d.checked_at >= kRecheck;
    if (d.file_check_running || !due) return;
    // The answer is reported with the revision it was started for, so an edit made during the
    // check isn't taken as covered by it.
    const std::uint64_t revision = view.edit_revision;
    d.file_check_running = true;
    auto [tx, rx] = core::make_channel<MediaFileCheck>();
    // The file list is built here, on the calling thread, and moved into the worker, which
    // therefore never touches the view. The check is given no cancel flag.
    const bool started = workers.start("export-files", nullptr,
                                       [files = export_media_files(view), tx = std::move(tx)] {
                                           tx.send(check_media_files(files));
                                       });
    if (!started) {
        append_app_log("start file check thread");
        view.show_status_str("The media files couldn't be checked (start file check thread).");
        d.file_check_running = false;
        // A failed start is recorded like a finished check. Otherwise the check would stay due,
        // and each call would try again and repeat the message; now the next try waits for an edit
        // or for kRecheck.
        d.checked_revision = revision;
        d.checked_at = now;
        return;
    }
    d.file_check_task = watch_replies<MediaFileCheck>(
        cx, workers, std::move(rx),
        [revision](Brevel& b, MediaFileCheck check, ui::Ctx<Brevel>& c) {
            on_export_files_checked(b, std::move(check), revision, c);
        },
        [](Brevel&, ui::Ctx<Brevel>&) {});
    // The thread runs but its answer can't be received, so the running mark is taken back here, as
    // no callback will do it.
    if (!d.file_check_task.active()) {
        append_app_log("start file check thread");
        d.file_check_running = false;
        d.checked_revision = revision;
        d.checked_at = now;
    }
}

}  // namespace tavelin::app
