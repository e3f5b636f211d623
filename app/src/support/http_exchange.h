#pragma once
// One bounded HTTP exchange: a GET or a POST whose connection, answer head and answer body
// each have their own time limit, whose body is read up to a cap, and which reaches only http
// and https addresses, so an address from the environment can never read or write a local
// file. At most five redirects are followed, never from https down to http; a POST's body
// goes on after a 307 or 308 only to the same host, and after any other redirect not at all.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::app {

struct ExchangeLimits {
    std::chrono::milliseconds connect{15000};
    // From the request being sent to the whole head of the answer.
    std::chrono::milliseconds head{15000};
    // From the head to the end of the body.
    std::chrono::milliseconds body{15000};
    std::size_t body_cap = 1 << 20;
};

struct BoundedRequest {
    // "GET" or "POST".
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;
    std::string body;
    // Redirects only to the host of the address (the services that receive what the user sends
    // or that say where to download the program from).
    bool same_host_redirects = false;
};

struct BoundedAnswer {
    long status = 0;
    // Empty when the body was longer than the cap.
    std::string body;
    bool over_cap = false;
};

// The answer with whatever status it carries, or none when no whole answer came: no
// connection, a limit passed, a broken exchange or an address that is not http or https.
std::optional<BoundedAnswer> bounded_exchange(const BoundedRequest& request,
                                              const ExchangeLimits& limits);

}  // namespace tavelin::app
