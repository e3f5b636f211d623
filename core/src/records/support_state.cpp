/*
 * Describes the Memory record for JSON and turns it into the text of its file.
 */
#include "tavelin/core/records/support_state.h"

#include "tavelin/core/records/file_text.h"

namespace tavelin::core {

const json::RecordSpec<Memory>& describe(json::Tag<Memory>) {
    // All eight fields are defaulted, so a file that lacks some of them can still be read.
    static const auto spec = json::RecordSpec<Memory>("Memory")
                                 .defaulted("last_check", &Memory::last_check)
                                 .defaulted("skip_version", &Memory::skip_version)
                                 .defaulted("crash_handled", &Memory::crash_handled)
                                 .defaulted("exports", &Memory::exports)
                                 .defaulted("review_done", &Memory::review_done)
                                 .defaulted("review_asked", &Memory::review_asked)
                                 .defaulted("first_seen", &Memory::first_seen)
                                 .defaulted("rate_link_shown", &Memory::rate_link_shown)
                                 .array_form();
    return spec;
}

// The Result of file_text() goes back unchanged, so a caller has to check for failure before using
// the string.
Result<std::string> support_state_file_text(const Memory& state) {
    return file_text(state);
}

}  // namespace tavelin::core
