// What the window does once at start for the user's relationship with the program: the first
// start is recorded, then, unless BREVEL_NO_UPDATE_CHECK is on, the waiting feedback goes, the
// crash of the last run is offered and the day's update check starts.
#include <chrono>

#include "brevel/brevel.h"
#include "help/feedback.h"
#include "help/notices.h"
#include "help/state.h"
#include "library/library_view.h"
#include "library/library_view_state.h"
#include "support/crash_record.h"
#include "support/diagnostics.h"
#include "support/support_state.h"
#include "support/update_feed.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

namespace {

// crash.log grows for ever; the notice looks at its end only, as the report's gathering does.
constexpr std::size_t kCrashTail = 262144;

std::uint64_t clock_seconds() {
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    return s > 0 ? static_cast<std::uint64_t>(s) : 0;
}

}  // namespace

void run_startup_support_checks(Brevel& view, ui::Ctx<Brevel>& cx) {
    record_first_seen(view, clock_seconds());
    if (update_check_off()) return;
    flush_feedback_outbox(view, cx);
    check_last_crash(view);
    const std::string url = update_feed_url();
    (void)check_for_updates_automatically(view, url, clock_seconds(), cx);
}

void record_first_seen(Brevel& view, std::uint64_t now) {
    const auto path = support_state_path(view.projects_dir);
    core::Memory m = read_support_state(path);
    if (m.first_seen != 0) return;
    m.first_seen = now;
    write_support_state(m, path);
}

void check_last_crash(Brevel& view) {
    // The welcome comes first: closing it runs this check again.
    if (library_state(view).welcome_step) return;
    const auto root = data_root_of(view.projects_dir);
    auto text = read_file_tail(root / "crash.log", kCrashTail);
    if (!text || !core::json::is_valid_utf8(*text)) return;
    auto record = last_crash_record(*text);
    if (!record || record->header == handled_crash_header(root)) return;
    // The notice comes back at every start until the user answers it.
    view.help->crash_notice = record->header;
}

}  // namespace tavelin::app
