/*
 * Finds, fetches and reads the update feed, and compares version numbers. fetch_update_feed runs
 * the bounded exchange and passes the body to parse_update_feed, which gives nothing unless
 * parse_version can read the version; other fields may be missing and are then empty. A caller
 * holding an UpdateInfo from here can therefore parse its version again and expect success, then
 * go on to is_newer_version and update_link.
 */
#include "support/update_feed.h"

#include <cstdlib>

#include "support/feedback_send.h"
#include "support/http_exchange.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::app {

namespace {

constexpr const char* kBuiltInFeed = "https://downloads.tavelin.app/latest.json";
constexpr std::size_t kFeedCap = 65536;

std::string text_of(const core::Json& doc, const char* key) {
    if (!doc.is_object()) return {};
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) return {};
    return core::trim_unicode_space(it->get<std::string>());
}

std::optional<std::uint64_t> number_of(std::string_view part) {
    if (part.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying: with n at 1844674407370955161, a next digit of 5
        // gives UINT64_MAX and passes, while 6 is refused.
        if (n > (UINT64_MAX - d) / 10) return std::nullopt;
        n = n * 10 + d;
    }
    return n;
}

}  // namespace

std::string update_feed_url() {
    const char* raw = std::getenv("BREVEL_UPDATE_FEED");
    if (!raw || !core::json::is_valid_utf8(raw) || core::trim_unicode_space(raw).empty())
        return kBuiltInFeed;
    return raw;
}

std::optional<UpdateInfo> fetch_update_feed(const std::string& url) {
    BoundedRequest request;
    request.url = url;
    request.same_host_redirects = true;
    ExchangeLimits limits;
    limits.connect = limits.head = limits.body = std::chrono::seconds(12);
    limits.body_cap = kFeedCap;
    auto answer = bounded_exchange(request, limits);
    if (!answer || answer->over_cap || answer->status >= 400 || answer->status < 100)
        return std::nullopt;
    if (!core::json::is_valid_utf8(answer->body)) return std::nullopt;
    return parse_update_feed(answer->body);
}

std::optional<UpdateInfo> parse_update_feed(std::string_view body) {
    if (body.size() > kFeedCap || !core::json::is_valid_utf8(body)) return std::nullopt;
    auto doc = core::json::parse(body);
    if (!doc) return std::nullopt;
    UpdateInfo info{text_of(*doc, "version"), text_of(*doc, "notes"),   text_of(*doc, "date"),
                    text_of(*doc, "mac"),     text_of(*doc, "windows"), text_of(*doc, "linux"),
                    text_of(*doc, "page")};
    if (!parse_version(info.version)) return std::nullopt;
    return info;
}

std::optional<ParsedVersion> parse_version(std::string_view text) {
    std::string trimmed = core::trim_unicode_space(text);
    std::string_view s = trimmed;
    while (!s.empty() && (s.front() == 'v' || s.front() == 'V')) s.remove_prefix(1);
    ParsedVersion v;
    // The first of the two signs decides: v1.2-beta.1 is 1.2.0 and a pre-release, while 1.2+b-5 is
    // 1.2.0 and not one, since its plus comes first.
    if (auto cut = s.find_first_of("-+"); cut != s.npos) {
        v.pre_release = s[cut] == '-';
        s = s.substr(0, cut);
    }
    std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
    std::size_t n = 0;
    while (true) {
        const auto dot = s.find('.');
        // A fourth part is refused before parts[3] would be written. Missing parts stay 0, so "2"
        // reads as 2.0.0, but "2." fails on its empty last part.
        if (n == 3) return std::nullopt;
        auto value = number_of(s.substr(0, dot));
        if (!value) return std::nullopt;
        *parts[n++] = *value;
        if (dot == s.npos) break;
        s.remove_prefix(dot + 1);
    }
    return v;
}

bool is_newer_version(const ParsedVersion& feed, const ParsedVersion& program) {
    if (feed.major != program.major) return feed.major > program.major;
    if (feed.minor != program.minor) return feed.minor > program.minor;
    if (feed.patch != program.patch) return feed.patch > program.patch;
    // Reached when the numbers are equal: a final 1.2.0 is newer than a pre-release 1.2.0, and two
    // pre-releases count as the same whatever their suffixes.
    return !feed.pre_release && program.pre_release;
}

std::string update_link(const UpdateInfo& info) {
    // The prefix test is case-sensitive and an empty link fails it, so a missing field falls
    // through to the next choice.
    for (const std::string* link : {&info.linux_link, &info.page})
        if (link->starts_with("https://")) return *link;
    return site_base_url();
}

}  // namespace tavelin::app
