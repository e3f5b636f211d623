// The export dialog's background results: the export's progress and end, the file check and
// the size estimates. Each is dropped when the dialog it belongs to is gone.
#include <algorithm>
#include <chrono>

#include "brevel/brevel.h"
#include "brevel/export_dialog_state.h"
#include "brevel/results.h"
#include "export_dialog/size_estimate.h"
#include "shell/program_log.h"

namespace tavelin::app {

namespace {

// Shown when the replies end with neither an error nor a progress of 1.0, as when the thread goes
// away early.
const char* const kCutShort = "The export stopped before it finished. Please try again.";

// A system clock set before 1970 gives 0 instead of a negative count.
std::int64_t seconds_since_1970() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

void Brevel::watch_export(ui::Ctx<Brevel>& cx, core::Receiver<ExportReply> replies) {
    // Only the waiting task sees every message: it keeps the last error and whether the
    // export reached its end, and hands both over when the channel closes.
    struct Seen {
        std::optional<std::string> error;
        bool finished = false;
    };
    // Shared because both callbacks need it: the first fills it in, and the second reads it once
    // the channel has closed.
    auto seen = std::make_shared<Seen>();
    export_task = watch_replies<ExportReply>(
        cx, std::move(replies),
        [seen](Brevel& b, ExportReply reply, ui::Ctx<Brevel>& c) {
            if (const double* x = std::get_if<double>(&reply)) {
                // A fraction of 1.0 is the only sign of success, so an export whose last message
                // was 0.999 counts as cut short.
                if (*x >= 1.0) seen->finished = true;
                b.on_export_progress(*x, c);
            } else {
                seen->error = std::get<std::string>(std::move(reply));
            }
        },
        [seen](Brevel& b, ui::Ctx<Brevel>& c) {
            b.on_export_finished(std::move(seen->error), seen->finished, c);
        });
}

void Brevel::on_export_progress(double fraction, ui::Ctx<Brevel>& cx) {
    // Progress that arrives after the run has ended is dropped, so it can't move the bar of a
    // finished or failed export.
    if (!export_dialog || !std::holds_alternative<ExportRunning>(export_dialog->run)) return;
    export_dialog->progress = fraction;
    cx.notify();
}

void Brevel::on_export_finished(std::optional<std::string> error, bool finished,
                                ui::Ctx<Brevel>& cx) {
    export_task = {};
    if (!export_dialog) return;
    auto* running = std::get_if<ExportRunning>(&export_dialog->run);
    if (!running) return;
    // The cancel flag is looked at before the error, so an error the thread sends because it was
    // stopped isn't shown as a failure.
    if (running->shared && running->shared->cancel) {
        export_dialog->run = ExportStopped{};
        export_dialog->stop_question = false;
        show_status("Export stopped. Nothing was saved.");
        cx.notify();
        return;
    }
    const bool ok = !error && finished;
    append_app_log(ok ? "an export finished" : "an export failed");
    if (ok) {
        // The output is copied into the new value before the assignment destroys the ExportRunning
        // that running points to; running must not be used afterwards.
        export_dialog->run = ExportDone{running->output};
        count_export_for_review(seconds_since_1970());
    } else {
        export_dialog->run = ExportFailed{error ? std::move(*error) : std::string(kCutShort)};
    }
    cx.notify();
}

void Brevel::on_export_files_checked(std::vector<MissingFile> missing, std::uint64_t revision,
                                     ui::Ctx<Brevel>& cx) {
    if (!export_dialog) return;
    export_dialog->checking = false;
    export_dialog->checked_revision = revision;
    export_dialog->checked_at = std::chrono::steady_clock::now();
    // The time and revision above are recorded even when the list is unchanged, or the check would
    // stay due. Only the redraw is spared.
    if (missing == export_dialog->missing_files) return;
    export_dialog->missing_files = std::move(missing);
    cx.notify();
}

void Brevel::on_export_size_estimated(std::string key, const ExportOptions& options, double start,
                                      double end, std::optional<double> measured,
                                      ui::Ctx<Brevel>& cx) {
    if (export_dialog) {
        export_dialog->pending_estimate_key.reset();
        // Without a measurement the rough figure is stored under the same key, so the dialog has a
        // size to show and the failed measurement isn't repeated for these choices.
        const double bytes =
            measured ? *measured : rough_video_bytes(project, options, end - start);
        export_dialog->estimates[std::move(key)] = bytes;
    }
    cx.notify();
}

}  // namespace tavelin::app
