#pragma once
// What the help, feedback and update code keeps between runs (support.json). Every key may be
// missing on reading and takes its zero value; writing puts all eight.
#include <cstdint>
#include <string>

#include "tavelin/core/json/record.h"
#include "tavelin/core/result.h"

namespace tavelin::core {

struct Memory {
    // Seconds since 1970-01-01 UTC; 0 is never.
    std::uint64_t last_check = 0;
    std::string skip_version;
    // The crash notice shows itself only while this differs from the crash log's key.
    std::string crash_handled;
    std::uint32_t exports = 0;
    bool review_done = false;
    bool review_asked = false;
    // Seconds since 1970-01-01 UTC; 0 is not yet recorded.
    std::uint64_t first_seen = 0;
    bool rate_link_shown = false;

    bool operator==(const Memory&) const = default;
};

const json::RecordSpec<Memory>& describe(json::Tag<Memory>);

// The whole of support.json; fails, with no text, when a text is not valid UTF-8.
Result<std::string> support_state_file_text(const Memory& state);

}  // namespace tavelin::core
