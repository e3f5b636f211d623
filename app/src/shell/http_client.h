#pragma once
// One HTTP exchange over libcurl (TLS included): GET or POST with headers and a body, one
// time-out for the whole request, error statuses delivered as ordinary responses and a cap
// on the body's size.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavelin/core/result.h"

namespace tavelin::app {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct HttpResponse {
    std::uint16_t status = 0;
    std::string body;
    // Set when the body could not be read whole (too large, cut off); body is then partial.
    std::optional<std::string> body_error;
};

struct HttpOptions {
    // From connecting to the last byte of the body.
    std::chrono::milliseconds timeout{120000};
    std::size_t body_cap = std::size_t{16} << 20;
};

// Fails, with the transport's own text, only when no response arrived.
core::Result<HttpResponse> http_exchange(const HttpRequest& request, const HttpOptions& options);

}  // namespace tavelin::app
