#pragma once
// One feedback message on its way to the feedback service: a review with its rating or a
// problem report. Unsent messages wait in the outbox file, a JSON array of these records.
// Writing leaves out empty texts, a false flag and absent values, apart from the five keys that
// are always written. The record carries no credentials of any kind.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/json/record.h"
#include "tavelin/core/result.h"

namespace tavelin::core {

struct Outgoing {
    // "review" or "problem".
    std::string kind;
    std::optional<std::uint8_t> rating;
    std::string title;
    std::string message;
    std::string display_name;
    bool allow_public = false;
    std::string contact_email;
    std::string app_version;
    std::string os;
    std::string os_version;
    std::optional<std::string> diagnostics;
    // The outbox's own id: never sent.
    std::string local_id;

    bool operator==(const Outgoing&) const = default;
};

const json::RecordSpec<Outgoing>& describe(json::Tag<Outgoing>);

// The whole outbox file; fails, with no text, when a text is not valid UTF-8.
Result<std::string> outbox_file_text(const std::vector<Outgoing>& messages);

// The body that is posted: the outbox's form without "local_id".
Json write_outgoing(const Outgoing& message);

}  // namespace tavelin::core
