/*
 * Finds the newest crash record in a log's text and cuts out its header and a short excerpt. It
 * also reads the two other facts kept outside that text: the environment's update switch and the
 * header of the crash already answered.
 */
#include "support/crash_record.h"

#include <cstdlib>
#include <vector>

#include "brevel/atomic_file.h"
#include "support/support_state.h"

namespace tavelin::app {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Drops a carriage return before the line end, so logs with either line ending give the same
// header and excerpt.
std::string_view line_at(std::string_view text, std::size_t at) {
    auto end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? text.npos : end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<CrashRecord> last_crash_record(std::string_view text) {
    std::optional<std::size_t> last;
    for (std::string_view name : {std::string_view("Tavelin "), std::string_view("Quillmere ")}) {
        for (auto at = text.find(name); at != std::string_view::npos;
             at = text.find(name, at + 1)) {
            // Only a name at the start of a line can open a record; the same word inside a message
            // is passed over.
            if (at != 0 && text[at - 1] != '\n') continue;
            auto line = line_at(text, at);
            if (line.find(" on ") == line.npos || line.find(" \xc2\xb7 ") == line.npos) continue;
            // The second name's search starts again from the top, so the positions must be
            // compared for the later record to win.
            if (!last || at > *last) last = at;
        }
    }
    if (!last) return std::nullopt;
    std::string_view tail = text.substr(*last);
    while (!tail.empty() && is_space(tail.back())) tail.remove_suffix(1);
    CrashRecord r;
    r.header = std::string(trim(line_at(tail, 0)));
    std::size_t at = 0;
    for (int n = 0; n < 25 && at <= tail.size(); ++n) {
        if (n) r.excerpt += '\n';
        auto line = line_at(tail, at);
        r.excerpt += line;
        auto nl = tail.find('\n', at);
        if (nl == std::string_view::npos) break;
        at = nl + 1;
    }
    return r;
}

// Null, "" and "0" leave the switch off; any other text turns it on, even "false" or "00".
bool update_check_switched_off(const char* value) {
    return value && *value && std::string_view(value) != "0";
}

bool update_check_off() {
    return update_check_switched_off(std::getenv("BREVEL_NO_UPDATE_CHECK"));
}

std::string handled_crash_header(const std::filesystem::path& data_root) {
    return read_support_state(data_root / "support.json").crash_handled;
}

}  // namespace tavelin::app
