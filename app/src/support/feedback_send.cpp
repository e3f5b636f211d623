/*
 * Turns one message into a JSON POST and its answer into one of four results, and drains the
 * outbox by those same results. send_feedback_with builds the request from the API base, hands it
 * to bounded_exchange and passes what comes back to feedback_result_of, so a failed exchange and
 * an HTTP answer are judged in one place. flush_outbox takes the sender as a parameter, so it
 * works with a function other than the real one, and it relies on the split between results that
 * keep a message and results that end it.
 */
#include "support/feedback_send.h"

#include <cstdlib>

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::app {

namespace {

constexpr const char* kApiBase = "https://api.tavelin.app";
constexpr const char* kSiteBase = "https://tavelin.app";

// The string at body[outer][key], when the body is an object holding one.
std::optional<std::string> nested_string(const core::Json& body, const char* outer,
                                         const char* key) {
    if (!body.is_object()) return std::nullopt;
    const auto o = body.find(outer);
    if (o == body.end() || !o->is_object()) return std::nullopt;
    const auto k = o->find(key);
    if (k == o->end() || !k->is_string()) return std::nullopt;
    return k->get<std::string>();
}

}  // namespace

std::string env_url_or_default(const char* name, const std::string& fallback) {
    const char* raw = std::getenv(name);
    if (!raw || !core::json::is_valid_utf8(raw)) return fallback;
    // Trimming comes before the slash loop, so a slash followed by blanks is still dropped. Paths
    // appended to the result begin with a slash, which one left here would double. A value of
    // slashes alone ends empty and gives the fallback.
    std::string value = core::trim_unicode_space(raw);
    while (!value.empty() && value.back() == '/') value.pop_back();
    return value.empty() ? fallback : value;
}

std::string api_base_url() {
    return env_url_or_default("BREVEL_API_URL", kApiBase);
}
std::string site_base_url() {
    return env_url_or_default("BREVEL_SITE_URL", kSiteBase);
}

FeedbackResult feedback_result_of(const std::optional<BoundedAnswer>& answer) {
    if (!answer) return FeedbackOffline{};
    // Stays null when the answer was too long, empty or not JSON, and nested_string then finds
    // nothing. A 200 with such a body still counts as sent, with an empty id; a 400 gets
    // kRefusedDefault.
    core::Json body = nullptr;
    if (!answer->over_cap && !answer->body.empty())
        if (auto parsed = core::json::parse(answer->body)) body = std::move(*parsed);
    const long s = answer->status;
    if (s == 200 || s == 201) return FeedbackSent{nested_string(body, "data", "id").value_or("")};
    if (s == 429) return FeedbackWait{};
    if (s >= 500 && s <= 599) return FeedbackOffline{};
    return FeedbackRefused{nested_string(body, "error", "message").value_or(kRefusedDefault)};
}

FeedbackResult send_feedback_with(const core::Outgoing& message, const ExchangeLimits& limits) {
    BoundedRequest request;
    request.method = "POST";
    request.url = api_base_url() + "/v1/feedback";
    request.headers = {"Content-Type: application/json; charset=utf-8"};
    request.body = core::json::write(core::write_outgoing(message), core::json::Layout::Pretty);
    request.same_host_redirects = true;
    return feedback_result_of(bounded_exchange(request, limits));
}

FeedbackResult send_feedback(const core::Outgoing& message) {
    return send_feedback_with(message, ExchangeLimits{});
}

FeedbackSender default_feedback_sender() {
    return [](const core::Outgoing& m) { return send_feedback(m); };
}

std::size_t flush_outbox(const FeedbackOutbox& outbox, const FeedbackSender& sender) {
    std::vector<std::string> answered;
    std::size_t sent = 0;
    for (const core::Outgoing& message : outbox.read_locked()) {
        const FeedbackResult result = sender(message);
        // With messages answered 201, 422 and 503, the first two are removed and 1 is returned;
        // the third and those after it stay in the outbox.
        if (std::holds_alternative<FeedbackOffline>(result) ||
            std::holds_alternative<FeedbackWait>(result))
            break;
        answered.push_back(message.local_id);
        if (std::holds_alternative<FeedbackSent>(result)) ++sent;
    }
    if (!answered.empty()) outbox.remove(answered);
    return sent;
}

const char* feedback_log_line(const FeedbackResult& result) {
    struct Line {
        const char* operator()(const FeedbackSent&) const { return "a report or review was sent"; }
        const char* operator()(const FeedbackOffline&) const {
            return "a report or review was saved to send when online";
        }
        const char* operator()(const FeedbackWait&) const {
            return "a report or review was saved: the server asked this computer to wait";
        }
        const char* operator()(const FeedbackRefused&) const {
            return "a report or review was refused by the server";
        }
    };
    return std::visit(Line{}, result);
}

}  // namespace tavelin::app
