#pragma once
// One feedback message on its way to the feedback service: a review with its rating or a
// problem report. Unsent messages wait in the outbox file, a JSON array of these records.
// Writing leaves out empty texts, a false flag and absent values, apart from the five keys that
// are always written. The record carries no credentials of any kind.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    // Empty in every record made here; a stored record's id is kept and sent as it is.
    std::string device_id;
    std::optional<std::string> diagnostics;
    // The outbox's own key, given when the record first waits there; sent with it, so the
    // service can tell a record it already has when its answer was lost.
    std::string local_id;

    // A rating from the Rate dialog: stars held to 1..5, title and message trimmed and cut.
    static Outgoing review(std::uint8_t rating, std::string_view title, std::string_view message);
    // A problem report: what went wrong, what the user was doing below it, and the details.
    static Outgoing problem(std::string_view what, std::string_view doing,
                            std::optional<std::string> diagnostics);

    bool operator==(const Outgoing&) const = default;
};

const json::RecordSpec<Outgoing>& describe(json::Tag<Outgoing>);

// The whole outbox file; fails, with no text, when a text is not valid UTF-8.
Result<std::string> outbox_file_text(const std::vector<Outgoing>& messages);

// The body that is posted: the same object as in the outbox.
Json write_outgoing(const Outgoing& message);

}  // namespace tavelin::core
