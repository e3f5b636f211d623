/*
 * Maps the JSON keys of a request to the members of Request and parses the whole batch through
 * that mapping.
 */
#include "requests.h"

#include "tavelin/core/json/record.h"

namespace tavelin::writer {

// Only "user" is required. Request's own initialisers hold the values for the others, such as 300
// for max_tokens. The static object outlives the returned reference.
const core::json::RecordSpec<Request>& describe(core::json::Tag<Request>) {
    static const auto spec = core::json::RecordSpec<Request>("Request")
                                 .defaulted("system", &Request::system)
                                 .required("user", &Request::user)
                                 .defaulted("max_tokens", &Request::max_tokens)
                                 .defaulted("seed", &Request::seed);
    return spec;
}

core::Result<std::vector<Request>> parse_requests(std::string_view text) {
    auto requests = core::json::from_text<std::vector<Request>>(text);
    if (!requests) return core::fail("bad requests: " + requests.error().message);
    return requests;
}

}  // namespace tavelin::writer
