#include "tavelin/core/records/feedback.h"

#include "tavelin/core/records/file_text.h"

namespace tavelin::core {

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
    Json body = json::to_value(message);
    body.erase("local_id");
    return body;
}

}  // namespace tavelin::core
