/*
 * Builds review and problem messages from what a user typed and turns them into JSON, singly or as
 * the text of an outbox file. The two builders trim and shorten the input, so the limits are
 * applied before a message is stored or written. The Outgoing spec then decides which empty fields
 * are left out.
 */
#include "tavelin/core/records/feedback.h"

#include <algorithm>

#include "tavelin/core/records/file_text.h"
#include "tavelin/core/transcript/words.h"
#include "tavelin/core/utf8.h"

namespace tavelin::core {

// Empty text fields and a false allow_public are omitted, but message has no such test and is
// written even when empty. Each omit_if belongs to the field just above it.
const json::RecordSpec<Outgoing>& describe(json::Tag<Outgoing>) {
    static const auto spec = json::RecordSpec<Outgoing>("Outgoing")
                                 .required("kind", &Outgoing::kind)
                                 .optional("rating", &Outgoing::rating)
                                 .defaulted("title", &Outgoing::title)
                                 .omit_if([](const Outgoing& m) { return m.title.empty(); })
                                 .defaulted("message", &Outgoing::message)
                                 .defaulted("display_name", &Outgoing::display_name)
                                 .omit_if([](const Outgoing& m) { return m.display_name.empty(); })
                                 .defaulted("allow_public", &Outgoing::allow_public)
                                 .omit_if([](const Outgoing& m) { return !m.allow_public; })
                                 .defaulted("contact_email", &Outgoing::contact_email)
                                 .omit_if([](const Outgoing& m) { return m.contact_email.empty(); })
                                 .required("app_version", &Outgoing::app_version)
                                 .required("os", &Outgoing::os)
                                 .required("os_version", &Outgoing::os_version)
                                 .defaulted("device_id", &Outgoing::device_id)
                                 .omit_if([](const Outgoing& m) { return m.device_id.empty(); })
                                 .optional("diagnostics", &Outgoing::diagnostics)
                                 .array_default()
                                 .defaulted("local_id", &Outgoing::local_id)
                                 .omit_if([](const Outgoing& m) { return m.local_id.empty(); })
                                 .array_form();
    return spec;
}

Result<std::string> outbox_file_text(const std::vector<Outgoing>& messages) {
    return file_text(messages);
}

Json write_outgoing(const Outgoing& message) {
    return json::to_value(message);
}

Outgoing Outgoing::review(std::uint8_t rating, std::string_view title, std::string_view message) {
    Outgoing m;
    m.kind = "review";
    // Out-of-range ratings are pulled to the nearest end: 0 becomes 1 and 9 becomes 5.
    m.rating = std::clamp<std::uint8_t>(rating, 1, 5);
    // Trimming comes before the cut, so leading spaces don't use up the 120 characters.
    m.title = first_chars(trim_unicode_space(title), 120);
    m.message = first_chars(trim_unicode_space(message), 4000);
    m.app_version = "1.0.0";
    m.os = "linux";
    return m;
}

Outgoing Outgoing::problem(std::string_view what, std::string_view doing,
                           std::optional<std::string> diagnostics) {
    Outgoing m;
    m.kind = "problem";
    std::string text = first_chars(trim_unicode_space(what), 3000);
    // The heading is added only if something is left after trimming.
    if (const std::string did = trim_unicode_space(doing); !did.empty())
        text += "\n\nWhat I was doing:\n" + first_chars(did, 900);
    // The parts already fit: 3000 characters, 20 for the heading with its line breaks and 900 more
    // make 3920. Raising either part's limit could make this cut take effect.
    m.message = first_chars(text, 4000);
    // Diagnostics are shortened but not trimmed, and an empty text still counts as present.
    if (diagnostics) m.diagnostics = first_chars(*diagnostics, 60000);
    m.app_version = "1.0.0";
    m.os = "linux";
    return m;
}

}  // namespace tavelin::core
