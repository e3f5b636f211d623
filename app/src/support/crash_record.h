#pragma once
// The last crash record of crash.log, and the one the user has already answered (kept in
// support.json), which decide on the crash notice at start.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin::app {

struct CrashRecord {
    // "Tavelin 1.0.0 on linux · <time>": what tells one crash from another.
    std::string header;
    // The record's first 25 lines.
    std::string excerpt;
};

// The last record of crash.log's text; none when no line looks like a record's header.
std::optional<CrashRecord> last_crash_record(std::string_view text);

// BREVEL_NO_UPDATE_CHECK: on when present and neither empty nor exactly "0".
bool update_check_switched_off(const char* value);
// The switch as the environment holds it now: read afresh at each use.
bool update_check_off();

// The header of the crash the user answered, from support.json in the data root; "" when
// the file or the key is missing or unreadable.
std::string handled_crash_header(const std::filesystem::path& data_root);

}  // namespace tavelin::app
