/*
 * Downloads a model file over HTTP so that a broken transfer can be resumed, and puts it under its
 * final name only after it has passed the caller's check. Bytes collect in a ".part" file beside
 * the destination, whose size decides where the next attempt starts. Each attempt gets a fresh
 * Attempt record, which curl's callbacks fill on the calling thread and the loop in download_model
 * reads to decide between finishing, failing and retrying. Redirects are followed by hand, so each
 * target passes redirect_allowed first. The functions for speech models supply the address, size
 * and check.
 */
#include "tavelin/captions/model_download.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "tavelin/core/test_hooks.h"

namespace tavelin::captions {
namespace fs = std::filesystem;
namespace {

// Used both as the limit for connecting and as the longest time without data.
constexpr long seconds_limit = 15;
constexpr const char* kDamaged = "The downloaded model was damaged. Try the download again.";
constexpr const char* kSentElsewhere =
    "Couldn't download: the server sent the download to an address this program doesn't "
    "follow.";

std::string os_error_text(int error) {
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

std::string os_error_text(const std::error_code& ec) {
    return ec.message() + " (os error " + std::to_string(ec.value()) + ")";
}

std::uint64_t size_or_zero(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // A missing file and one whose size can't be read both count as 0, which makes the download
    // start from the beginning.
    return ec ? 0 : size;
}

// Visible ASCII digits with an optional "+", within 64 bits.
std::optional<std::uint64_t> parse_length(std::string_view text) {
    for (char c : text)
        if (!((c >= 32 && c <= 126) || c == '\t')) return std::nullopt;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so that value * 10 + digit can't wrap around.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// One attempt's view of the reply, filled by curl's callbacks.
struct Attempt {
    // These pointers are borrowed from download_model, whose objects outlive the attempt.
    const fs::path* part = nullptr;
    const std::atomic<bool>* stop = nullptr;
    const DownloadProgress* progress = nullptr;
    std::uint64_t expected = 0;
    // Size of the part file when the attempt began, and the offset the range request asks for.
    std::uint64_t existing = 0;
    std::uint64_t cap = 0;  // 0: no limit

    long status = 0;
    std::optional<std::string> content_length;
    bool head_done = false;
    bool resume = false;
    bool known_length = false;
    std::uint64_t total = 0;
    std::uint64_t written = 0;
    std::FILE* file = nullptr;
    bool stopped = false;
    bool over_size = false;
    // Set when the part file can't be opened or written; download_model then gives up instead of
    // retrying.
    std::optional<std::string> failure;

    // The reply's head is complete once the first body byte (or the end) arrives.
    bool open_file() {
        // Only status 206 means the server honoured the range. With any other status the body
        // starts at byte 0, so the file is truncated instead of appended to.
        resume = existing > 0 && status == 206;
        if (content_length) {
            if (auto n = parse_length(*content_length)) {
                known_length = true;
                // For a resumed reply the header counts only the remaining bytes: 400 on disk and
                // a length of 600 give a total of 1000.
                total = *n + (resume ? existing : 0);
            }
        }
        // Without a usable length the expected size serves for the progress fraction only;
        // known_length stays false, so it doesn't decide completeness.
        if (!known_length) total = expected;
        written = resume ? existing : 0;
        file = std::fopen(part->c_str(), resume ? "ab" : "wb");
        if (!file) {
            failure = os_error_text(errno);
            return false;
        }
        return true;
    }
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& a = *static_cast<Attempt*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new reply (after a redirect): forget the previous one's head.
        a.content_length.reset();
        const auto space = line.find(' ');
        a.status = space == std::string_view::npos
                       ? 0
                       : std::atol(std::string(line.substr(space + 1, 3)).c_str());
        // curl takes any count other than the full line as an error and ends the transfer.
        return line.size();
    }
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string name(line.substr(0, colon));
        // Header names are case-insensitive, and HTTP/2 sends them in lower case.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == "content-length") {
            auto value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n' ||
                                      value.back() == ' ' || value.back() == '\t'))
                value.remove_suffix(1);
            a.content_length = std::string(value);
        }
    }
    return line.size();
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& a = *static_cast<Attempt*>(user);
    const std::size_t n = size * count;
    if (a.status >= 300) return n;  // a redirect or an error page; the status decides
    if (!a.head_done) {
        // The file is opened here and not earlier because the status, now known, decides between
        // appending and truncating.
        a.head_done = true;
        if (!a.open_file()) return 0;
    }
    if (a.stop->load()) {
        a.stopped = true;
        // Returning less than n makes curl abort with a write error, so the flag set beforehand is
        // what tells the loop the real reason.
        return 0;
    }
    if (a.cap > 0 && a.written + n > a.cap) {
        a.over_size = true;
        return 0;
    }
    if (std::fwrite(data, 1, n, a.file) != n) {
        a.failure = os_error_text(errno);
        return 0;
    }
    a.written += n;
    // The expected size may be too small, so the fraction is held at 1.0; the inner max avoids
    // dividing by zero.
    const double fraction = std::min(
        static_cast<double>(a.written) / static_cast<double>(std::max<std::uint64_t>(a.total, 1)),
        1.0);
    if (*a.progress) (*a.progress)(fraction);
    return n;
}

int on_transfer(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& a = *static_cast<Attempt*>(user);
    // curl calls this while no data arrives too, so a stop is noticed during a stall. A nonzero
    // result aborts the transfer.
    if (a.stop->load()) {
        a.stopped = true;
        return 1;
    }
    return 0;
}

void wait_before_retry(const std::atomic<bool>& stop) {
    // Waits up to 2 s in steps of 0.1 s, so that a stop request cuts the wait short.
    for (int i = 0; i < 20 && !stop.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Address {
    std::string scheme;
    std::string host;
};

std::optional<Address> parse_address(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<Address> out;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        Address a{scheme, host};
        // Lower case lets redirect_allowed compare schemes and hosts with plain equality.
        for (std::string* text : {&a.scheme, &a.host})
            std::transform(text->begin(), text->end(), text->begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        out = std::move(a);
    }
    // Both pointers start as null and curl_free accepts null, so this cleanup also serves when
    // parsing failed halfway.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return out;
}

struct EasyHandle {
    CURL* handle = curl_easy_init();
    ~EasyHandle() {
        if (handle) curl_easy_cleanup(handle);
    }
};

}  // namespace

bool redirect_allowed(const std::string& from, const std::string& to, RedirectHosts hosts) {
    const auto a = parse_address(from);
    const auto b = parse_address(to);
    if (!a || !b) return false;
    if (b->scheme != "https" && b->scheme != "http") return false;
    // A redirect may move from http to https but not back, so an encrypted download can't continue
    // unencrypted.
    if (a->scheme == "https" && b->scheme != "https") return false;
    return hosts == RedirectHosts::Any || a->host == b->host;
}

void init_downloads() {
    // curl's global setup must not run twice at once, so concurrent callers wait here until the
    // first has finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

core::Result<fs::path> download_model(const std::string& url, const fs::path& destination,
                                      std::uint64_t expected_bytes, const std::atomic<bool>& stop,
                                      const DownloadProgress& progress,
                                      const DownloadCheck& check) {
    init_downloads();
    if (destination.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(destination.parent_path(), ec);
        if (ec) return core::fail(os_error_text(ec));
    }
    fs::path part = destination;
    part += ".part";

    EasyHandle easy;
    if (!easy.handle) return core::fail("Couldn't start the download.");
    CURL* h = easy.handle;
    // Redirects are followed here, one at a time, so that each can be looked at first.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // A file address works only in builds with test hooks; elsewhere curl is limited to http and
    // https.
    const bool local = core::test_hooks_built() && url.starts_with("file://");
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, local ? "file" : "http,https");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, seconds_limit);
    // An idle limit, not a cap on the whole body: a large file may take minutes, but 15 s
    // without a byte is a dead connection.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds_limit);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 65536L);
    // Keeps curl from using signals for timeouts, which matters in a program with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_transfer);
    // curl calls on_transfer only when its progress reporting is switched on, which this does.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    int attempts = 0;
    while (true) {
        // The part file is kept on a stop, so a later call can carry on from it.
        if (stop.load()) return core::fail("Download stopped.");
        const std::uint64_t before = size_or_zero(part);
        Attempt a;
        a.part = &part;
        a.stop = &stop;
        a.progress = &progress;
        a.expected = expected_bytes;
        // One percent of leeway: 100,000,000 expected bytes allow 101,000,000. An expected size of
        // 0 gives a cap of 0, which on_body takes as no limit.
        a.cap = expected_bytes + expected_bytes / 100;
        a.existing = size_or_zero(part);
        const std::string range = std::to_string(a.existing) + "-";
        // The handle is reused, so a null range is needed to clear the one left by an earlier
        // attempt.
        curl_easy_setopt(h, CURLOPT_RANGE, a.existing > 0 ? range.c_str() : nullptr);
        // The Attempt is new in each round, so all three callback pointers must be set again
        // before the transfer.
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &a);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &a);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &a);

        std::string at = url;
        CURLcode code = CURLE_OK;
        for (int hops = 0;; ++hops) {
            curl_easy_setopt(h, CURLOPT_URL, at.c_str());
            code = curl_easy_perform(h);
            long status = 0;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            if (status > 0) a.status = status;
            char* next = nullptr;
            if (code != CURLE_OK || !is_redirect(a.status) ||
                curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next)
                break;
            // The text belongs to curl and may not outlive the next transfer, so it is copied now.
            const std::string to = next;
            // Any host is accepted here, so the scheme rules and the number of hops decide.
            if (hops + 1 > kMaxRedirects || !redirect_allowed(at, to, RedirectHosts::Any))
                return core::fail(kSentElsewhere);
            at = to;
            // Clears the redirect's own status. Otherwise a failed connection to the next address
            // would be reported as a 302 reply instead of being retried.
            a.status = 0;
            a.content_length.reset();
        }
        bool complete = false;
        if (a.status > 0 && a.status < 300 && !a.head_done && !a.failure && !a.stopped &&
            code == CURLE_OK) {
            // An empty body still means the file is what the server sent.
            a.head_done = true;
            a.open_file();
        }
        // Closing comes before the check and the rename, so that buffered bytes are in the file by
        // then.
        if (a.file) std::fclose(a.file);
        // These three come before the status and curl's code, since a callback that stops the
        // transfer also makes curl report an error.
        if (a.failure) return core::fail(*a.failure);
        if (a.stopped) return core::fail("Download stopped.");
        if (a.over_size) {
            std::error_code ec;
            fs::remove(part, ec);
            return core::fail(kDamaged);
        }
        if (a.status >= 300) {
            // Status 416 says no bytes lie beyond the requested offset, so the part file may
            // already be whole; the check below decides.
            if (a.status == 416 && a.existing > 0) {
                complete = true;
            } else {
                return core::fail("Couldn't download (the server said " + std::to_string(a.status) +
                                  "). Try again later.");
            }
        } else if (code == CURLE_OK) {
            // A clean end with fewer bytes than announced isn't complete; the next round asks for
            // the rest.
            complete = !a.known_length || a.written >= a.total;
        } else if (a.status == 0) {
            // No reply came at all, so a pause is worthwhile. A transfer that broke off after a
            // reply resumes at once.
            wait_before_retry(stop);
        }
        if (complete) {
            std::error_code ec;
            if (check && !check(part)) {
                // A rejected file must go, or the next call would resume from the same bad bytes.
                fs::remove(part, ec);
                return core::fail(kDamaged);
            }
            fs::rename(part, destination, ec);
            if (ec) return core::fail(os_error_text(ec));
            return destination;
        }
        std::error_code ec;
        const auto now = fs::file_size(part, ec);
        // Only rounds in which the part file didn't grow are counted, and any growth resets the
        // count. A slow connection can therefore break off many times, while three fruitless
        // rounds in a row end the download.
        if (ec || now <= before)
            ++attempts;
        else
            attempts = 0;
        if (attempts >= 3)
            return core::fail(
                "Couldn't download. Check the internet connection and try again: it carries on "
                "where it stopped.");
    }
}

core::Result<fs::path> download_speech_model(const fs::path& dir, const SpeechModel& row,
                                             const std::atomic<bool>& stop,
                                             const DownloadProgress& progress) {
    // Without an exact byte count the rounded size is used: 75 megabytes become 75,000,000 bytes.
    const std::uint64_t expected = row.bytes > 0 ? row.bytes : row.megabytes * 1'000'000;
    const fs::path destination = speech_model_path(dir, row);
    return download_model(speech_model_url(row), destination, expected, stop, progress,
                          [&](const fs::path& part) { return speech_model_file_ok(part, row); });
}

core::Result<fs::path> ready_speech_model(const fs::path& dir, const SpeechModel& row,
                                          const std::atomic<bool>& stop,
                                          const DownloadProgress& progress) {
    const fs::path model = speech_model_path(dir, row);
    std::error_code ec;
    if (!fs::exists(model, ec)) return download_speech_model(dir, row, stop, progress);
    // Waived checks come first, so the file isn't examined at all in that case.
    if (model_checks_waived() ||
        model_file_passes(model, [&](const fs::path& f) { return speech_model_file_ok(f, row); }))
        return model;
    // The bad file is deleted so that the next call finds none and downloads it. This call reports
    // an error instead of starting a long download unasked.
    fs::remove(model, ec);
    return core::fail(
        "The speech model on this computer was damaged, so it was removed. Start again to "
        "download it.");
}

}  // namespace tavelin::captions
