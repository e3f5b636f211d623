/*
 * Runs one blocking HTTP exchange on a fresh curl handle and turns the outcome into a response or
 * a failure. on_body gathers the reply in a Body during curl_easy_perform and ends the transfer
 * when the cap would be passed. Afterwards the status decides: without one the call fails, with
 * one the caller gets a response, with body_error set if the body is incomplete.
 */
#include "shell/http_client.h"

#include <curl/curl.h>

#include <memory>

#include "tavelin/captions/model_download.h"

namespace tavelin::app {

namespace {

struct Body {
    std::string text;
    std::size_t cap = 0;
    bool too_large = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    // A chunk that would pass the cap is dropped whole, so text never grows beyond it: with a cap
    // of 10, chunks of 6 and 6 leave 6 bytes.
    if (body->text.size() + n > body->cap) {
        body->too_large = true;
        return 0;  // ends the transfer with a write error
    }
    body->text.append(data, n);
    return n;
}

// 16777216 gives "16 MiB"; 1000, no whole number of MiB, gives "1000 bytes".
std::string cap_text(std::size_t cap) {
    if (cap % (std::size_t{1} << 20) == 0) return std::to_string(cap >> 20) + " MiB";
    return std::to_string(cap) + " bytes";
}

}  // namespace

core::Result<HttpResponse> http_exchange(const HttpRequest& request, const HttpOptions& options) {
    captions::init_downloads();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return core::fail("the HTTP client could not be made");
    CURL* c = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    Body body;
    body.cap = options.body_cap;
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // Keeps curl from using signals for its time-outs, which would be unsuitable in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    if (request.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // curl keeps only this pointer, so request.body must stay unchanged until the transfer
        // ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        // Only the method's name changes here; request.body is sent for POST alone.
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // curl adds "Expect: 100-continue" to larger POSTs; an empty value keeps it out.
    headers = curl_slist_append(headers, "Expect:");
    // curl does not copy the list, so it has to live until curl_easy_perform has returned.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(headers,
                                                                            curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A time-out before any status line fails here; a connection cut after a 200 goes on and
    // returns the partial body.
    if (rc != CURLE_OK && status == 0) {
        std::string why = error[0] ? std::string(error) : std::string(curl_easy_strerror(rc));
        return core::fail(std::move(why));
    }
    HttpResponse response;
    response.status = static_cast<std::uint16_t>(status);
    response.body = std::move(body.text);
    // Tested before rc, because going over the cap also ends in a curl write error whose text
    // would hide the real reason.
    if (body.too_large)
        response.body_error = "the reply is larger than " + cap_text(options.body_cap);
    else if (rc != CURLE_OK)
        response.body_error = error[0] ? std::string(error) : std::string(curl_easy_strerror(rc));
    return response;
}

}  // namespace tavelin::app
