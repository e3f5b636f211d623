#pragma once
// What became of one review or report handed to the feedback service, and the operation that
// sends one (thread-safe; it blocks while the exchange runs).
#include <functional>
#include <string>
#include <variant>

#include "tavelin/core/records/feedback.h"

namespace tavelin::app {

// The service took it; its id for it (empty when the answer carried none).
struct FeedbackSent {
    std::string id;
};
// No answer, or a 5xx: the message waits in the outbox.
struct FeedbackOffline {};
// 429: the message waits in the outbox.
struct FeedbackWait {};
// Any other status: the message is gone; the service's words for why.
struct FeedbackRefused {
    std::string message;
};
using FeedbackResult = std::variant<FeedbackSent, FeedbackOffline, FeedbackWait, FeedbackRefused>;

inline constexpr const char* kRefusedDefault = "The server didn't accept it. Please try again.";

using FeedbackSender = std::function<FeedbackResult(const core::Outgoing&)>;

// send_feedback with its real limits.
FeedbackSender default_feedback_sender();

}  // namespace tavelin::app
