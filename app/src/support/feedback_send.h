#pragma once
// Moving reviews and reports to the feedback service: one upload and its verdict, and the
// flush that sends what waits in the outbox.
#include <cstddef>
#include <string>

#include "support/feedback_outbox.h"
#include "support/feedback_result.h"
#include "support/http_exchange.h"
#include "tavelin/core/records/feedback.h"

namespace tavelin::app {

// The variable's value without blanks around it and slashes at its end, or the default when it
// is unset, not UTF-8 or leaves nothing.
std::string env_url_or_default(const char* name, const std::string& fallback);
std::string api_base_url();
std::string site_base_url();

// The verdict on one answer (none: no answer came).
FeedbackResult feedback_result_of(const std::optional<BoundedAnswer>& answer);
// One POST of the record to the service under the API base, with the given limits.
FeedbackResult send_feedback_with(const core::Outgoing& message, const ExchangeLimits& limits);
// The same with 15 s for the connection, the head and the body.
FeedbackResult send_feedback(const core::Outgoing& message);

// Sends the waiting records oldest first; stops at the first that must wait. Answered records
// are removed (a refused one too); the count is of those the service took.
std::size_t flush_outbox(const FeedbackOutbox& outbox, const FeedbackSender& sender);

// The line app.log gets for a result.
const char* feedback_log_line(const FeedbackResult& result);

}  // namespace tavelin::app
