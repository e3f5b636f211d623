// The start-up support checks: for now the crash notice of a crash in the last run.
#include <cstdlib>
#include <fstream>
#include <sstream>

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
    std::ifstream in(root / "crash.log", std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad() || !core::json::is_valid_utf8(text.str())) return;
    auto record = last_crash_record(text.str());
    if (!record || record->header == handled_crash_header(root)) return;
    // The notice comes back at every start until the user answers it.
    crash_notice = record->header;
}

}  // namespace tavelin::app
