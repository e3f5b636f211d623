/*
 * Runs one HTTP request through libcurl with separate time limits for the answer's head and body,
 * a size cap, and redirects followed by hand. bounded_exchange sets up one handle and performs it
 * once per hop; meanwhile curl calls on_header, on_body and on_transfer, which share an Exchange
 * record. on_header marks the end of the head, on_body collects the body or gives up on it, and
 * on_transfer compares the clocks with the limits and aborts. After a hop the loop reads the
 * record to tell an oversized body from a failure.
 */
#include "support/http_exchange.h"

#include <curl/curl.h>

#include <string_view>

#include "tavelin/captions/model_download.h"

namespace tavelin::app {

namespace {

using Clock = std::chrono::steady_clock;

// The limits pointer refers to the caller's object, so the record must not outlive
// bounded_exchange. sent_at and head_at mean something only once sent and head_done are true.
struct Exchange {
    CURL* handle = nullptr;
    const ExchangeLimits* limits = nullptr;
    Clock::time_point sent_at{};
    bool sent = false;
    Clock::time_point head_at{};
    bool head_done = false;
    bool over_cap = false;
    bool timed_out = false;
    std::string body;
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const std::string_view line(data, size * count);
    if (line == "\r\n" || line == "\n") {
        long status = 0;
        curl_easy_getinfo(x.handle, CURLINFO_RESPONSE_CODE, &status);
        // A 1xx head is followed by the real one.
        if (status >= 200 && !x.head_done) {
            x.head_done = true;
            x.head_at = Clock::now();
        }
        // A body of announced size is received into room made once, not grown and copied.
        curl_off_t length = -1;
        curl_easy_getinfo(x.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (status >= 200 && status < 300 && length > 0 &&
            static_cast<std::uint64_t>(length) <= x.limits->body_cap)
            x.body.reserve(static_cast<std::size_t>(length));
    }
    return line.size();
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    // The check comes before the append, so a body of exactly body_cap bytes passes. Returning the
    // error makes curl_easy_perform fail, which is why over_cap is recorded first.
    if (x.body.size() + n > x.limits->body_cap) {
        x.over_cap = true;
        x.body.clear();
        x.body.shrink_to_fit();
        return CURL_WRITEFUNC_ERROR;
    }
    x.body.append(data, n);
    return n;
}

int on_transfer(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto& x = *static_cast<Exchange*>(user);
    const auto now = Clock::now();
    if (!x.sent) {
        curl_off_t pretransfer = 0;
        curl_easy_getinfo(x.handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        if (pretransfer > 0 || ulnow > 0 || dlnow > 0) {
            x.sent = true;
            x.sent_at = now;
        }
    }
    // One clock counts at a time: the head limit until the head is complete, then the body limit
    // from head_at. A nonzero return makes curl abort the transfer.
    if (x.head_done) {
        if (now - x.head_at > x.limits->body) x.timed_out = true;
    } else if (x.sent && now - x.sent_at > x.limits->head) {
        x.timed_out = true;
    }
    return x.timed_out ? 1 : 0;
}

struct Easy {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~Easy() {
        if (headers) curl_slist_free_all(headers);
        if (handle) curl_easy_cleanup(handle);
    }
};

bool http_or_https(std::string_view url) {
    auto lower_starts = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return lower_starts("http://") || lower_starts("https://");
}

}  // namespace

std::optional<BoundedAnswer> bounded_exchange(const BoundedRequest& request,
                                              const ExchangeLimits& limits) {
    // curl guesses a scheme for an address without one; such an address is refused here.
    if (!http_or_https(request.url)) return std::nullopt;
    captions::init_downloads();
    Easy easy;
    if (!easy.handle) return std::nullopt;
    CURL* h = easy.handle;
    Exchange x;
    x.handle = h;
    x.limits = &limits;
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Followed here, one at a time, so that each redirect is looked at before it is taken.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its timeouts, which don't mix well with a program that
    // runs several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    // A last stop in case the transfer callback is not reached.
    const auto whole = limits.connect + limits.head + limits.body + std::chrono::seconds(2);
    // With the default limits this is 15 + 15 + 15 + 2 = 47 seconds, counted anew for each hop.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(whole.count()));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &x);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &x);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &x);
    // curl leaves on_transfer uncalled unless this is 0, and the head and body limits would then
    // go unchecked.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    for (const std::string& line : request.headers)
        easy.headers = curl_slist_append(easy.headers, line.c_str());
    if (easy.headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);
    if (request.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying the bytes, so request.body must stay unchanged
        // until the last hop. The explicit size below lets it hold zero bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    const auto hosts =
        request.same_host_redirects ? captions::RedirectHosts::Same : captions::RedirectHosts::Any;
    bool posting = request.method == "POST";
    std::string at = request.url;
    for (int hops = 0;; ++hops) {
        curl_easy_setopt(h, CURLOPT_URL, at.c_str());
        const CURLcode code = curl_easy_perform(h);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        // Must precede the check of code: giving up in on_body also makes the transfer fail, yet
        // the status is known and is returned.
        if (x.over_cap && status > 0) return BoundedAnswer{status, {}, true};
        if (code != CURLE_OK || x.timed_out || status <= 0) return std::nullopt;
        char* next = nullptr;
        const bool redirect =
            status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (!redirect || curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next)
            return BoundedAnswer{status, std::move(x.body), false};
        const std::string to = next;
        if (hops + 1 > captions::kMaxRedirects || !captions::redirect_allowed(at, to, hosts))
            return std::nullopt;
        if (posting && (status == 307 || status == 308)) {
            // These ask for the same POST again: its body goes to no other host.
            if (!captions::redirect_allowed(at, to, captions::RedirectHosts::Same))
                return std::nullopt;
        } else if (posting) {
            // After a 301, 302 or 303 the next hop is a GET without a body, and a later 307 then
            // repeats that GET.
            posting = false;
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        }
        at = to;
        // The next hop gets its own clocks and body; the two time points are set again along with
        // their flags.
        x.sent = x.head_done = x.over_cap = false;
        x.body.clear();
    }
}

}  // namespace tavelin::app
