// The export dialog's background results: the export's progress and end, the file check and
// the size estimates. Each is dropped when the dialog it belongs to is gone.
#include <algorithm>
#include <chrono>
#include <utility>

#include "brevel/brevel.h"
#include "brevel/results.h"
#include "export_dialog/commands.h"
#include "export_dialog/dialog_state.h"
#include "export_dialog/size_estimate.h"
#include "export_dialog/state.h"
#include "help/notices.h"
#include "help/state.h"
#include "shell/program_log.h"

namespace tavelin::app {

namespace {

const char* const kCutShort = "The export stopped before it finished. Please try again.";

std::int64_t seconds_since_1970() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

ui::TaskHandle follow_export(Brevel& view, ui::Ctx<Brevel>& cx,
                             core::Receiver<ExportEvent> events) {
    // Only the waiting task sees every event: it keeps the last error, the name written and
    // whether the export reached its end, and hands them over when the channel closes.
    struct Seen {
        std::optional<std::string> error;
        std::optional<std::string> written;
        bool finished = false;
    };
    auto seen = std::make_shared<Seen>();
    return watch_replies<ExportEvent>(
        cx, export_workers(view), std::move(events),
        [seen](Brevel& b, ExportEvent event, ui::Ctx<Brevel>& c) {
            if (auto* p = std::get_if<export_event::Progress>(&event)) {
                if (p->fraction >= 1.0) seen->finished = true;
                on_export_progress(b, p->fraction, c);
            } else if (auto* w = std::get_if<export_event::Written>(&event)) {
                seen->written = std::move(w->path);
            } else {
                seen->error = std::get<export_event::Failed>(std::move(event)).text;
            }
        },
        [seen](Brevel& b, ui::Ctx<Brevel>& c) {
            on_export_finished(b, std::move(seen->error), seen->finished, std::move(seen->written),
                               c);
        });
}

void on_export_progress(Brevel& view, double fraction, ui::Ctx<Brevel>& cx) {
    auto* running =
        view.exports->export_dialog ? view.exports->export_dialog->exporting() : nullptr;
    if (!running) return;
    running->progress = fraction;
    cx.notify();
}

void on_export_finished(Brevel& view, std::optional<std::string> error, bool finished,
                        std::optional<std::string> written, ui::Ctx<Brevel>& cx) {
    cx.notify();
    auto* running =
        view.exports->export_dialog ? view.exports->export_dialog->exporting() : nullptr;
    if (!running) return;
    // A stop wins over whatever the export said before it noticed.
    if (running->cancel && running->cancel->load()) {
        view.exports->export_dialog->phase = export_phase::Choose{};
        view.exports->export_dialog->confirm_stop = false;
        view.show_status_str("Export stopped. Nothing was saved.");
        return;
    }
    if (error) {
        append_app_log("an export failed");
        view.exports->export_dialog->phase = export_phase::Failed{std::move(*error)};
        return;
    }
    if (finished) {
        append_app_log("an export finished");
        std::string output = written ? std::move(*written) : running->output;
        view.exports->export_dialog->phase = export_phase::Done{std::move(output)};
        count_export_for_review(view, seconds_since_1970());
        // The review count raises its own flag; the Done phase shows the link from this one.
        if (std::exchange(view.help->rate_link_visible, false))
            view.exports->export_review_ask = true;
        return;
    }
    append_app_log("an export failed");
    view.exports->export_dialog->phase = export_phase::Failed{kCutShort};
}

void on_export_files_checked(Brevel& view, MediaFileCheck check, std::uint64_t revision,
                             ui::Ctx<Brevel>& cx) {
    if (!view.exports->export_dialog) return;
    view.exports->export_dialog->file_check_running = false;
    view.exports->export_dialog->checked_revision = revision;
    view.exports->export_dialog->checked_at = std::chrono::steady_clock::now();
    if (check.missing == view.exports->export_dialog->missing_files &&
        check.unreadable == view.exports->export_dialog->unreadable_files)
        return;
    view.exports->export_dialog->missing_files = std::move(check.missing);
    view.exports->export_dialog->unreadable_files = std::move(check.unreadable);
    cx.notify();
}

void on_export_size_estimated(Brevel& view, std::string key, const ExportOptions& options,
                              double start, double end, std::optional<double> measured,
                              ui::Ctx<Brevel>& cx) {
    if (view.exports->export_dialog) {
        view.exports->export_dialog->size_key.reset();
        // Every key ends with a value, so a failed sample is not tried again and again.
        const double bytes =
            measured ? *measured : rough_video_bytes(view.project, options, end - start);
        view.exports->export_dialog->size_estimates[std::move(key)] = bytes;
    }
    cx.notify();
}

void on_export_size_stopped(Brevel& view, const std::string& key, ui::Ctx<Brevel>& cx) {
    if (view.exports->export_dialog && view.exports->export_dialog->size_key == key)
        view.exports->export_dialog->size_key.reset();
    cx.notify();
}

}  // namespace tavelin::app
