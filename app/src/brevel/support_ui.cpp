// The start-up support checks: for now the crash notice of a crash in the last run.
#include <cstdlib>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "support/crash_record.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

void Brevel::run_startup_support_checks() {
    if (update_check_switched_off(std::getenv("BREVEL_NO_UPDATE_CHECK"))) return;
    check_last_crash();
}

void Brevel::check_last_crash() {
    const auto root = data_root_of(projects_dir);
    auto text = read_whole_file(root / "crash.log");
    if (!text || !core::json::is_valid_utf8(*text)) return;
    auto record = last_crash_record(*text);
    if (!record || record->header == handled_crash_header(root)) return;
    // The notice comes back at every start until the user answers it.
    crash_notice = record->header;
}

}  // namespace tavelin::app
