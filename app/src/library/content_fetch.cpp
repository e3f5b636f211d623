/*
 * Chooses the catalog's address and turns an address into bytes or a failure worded for the user.
 * fetch_catalog_items passes what fetch_bytes returns to the JSON reader, and pack installs call
 * fetch_bytes directly, so one size cap and one status rule cover both. Nothing here keeps state
 * between calls. Each call blocks until its read or transfer ends, so callers run it off the
 * view's thread.
 */
#include <strings.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "library/content.h"
#include "support/http_exchange.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/test_hooks.h"
#include "tavelin/media/atomic_file.h"

// The build sets the site (TAVELIN_CATALOG_SITE in app/CMakeLists.txt).
#ifndef TAVELIN_CATALOG_SITE
#define TAVELIN_CATALOG_SITE "https://library.tavelin.app"
#endif

namespace tavelin::app {

namespace {

bool starts_with_scheme(const char* text, const char* scheme) {
    return ::strncasecmp(text, scheme, std::strlen(scheme)) == 0;
}

}  // namespace

std::string catalog_url() {
    const char* raw = std::getenv("BREVEL_CATALOG_URL");
    // An empty value passes and is returned as it is; fetch_bytes then fails before making any
    // request.
    if (raw && core::json::is_valid_utf8(raw) &&
        (!*raw || starts_with_scheme(raw, "https://") || starts_with_scheme(raw, "http://") ||
         (core::test_hooks_built() && starts_with_scheme(raw, "file://"))))
        return raw;
    return std::string(TAVELIN_CATALOG_SITE) + "/library/v1/catalog.json";
}

core::Result<std::string> fetch_bytes(const std::string& address, int timeout_seconds) {
    // Local catalogs are for the tests; the shipped program reads none.
    if (const auto path = core::file_url_path(address); path && core::test_hooks_built()) {
        std::error_code ec;
        // On an error file_size returns the largest value, which would pass for too large; with
        // !ec, a missing file is left to the read below.
        if (std::filesystem::file_size(*path, ec) > kFetchCap && !ec)
            return core::fail("The file is larger than 50 MB.");
        auto bytes = media::read_whole_file(*path);
        if (!bytes) return core::fail("Couldn't read " + path->string() + ".");
        return std::move(*bytes);
    }
    if (address.empty()) return core::fail("There is no library address.");
    BoundedRequest request;
    request.url = address;
    ExchangeLimits limits;
    // Each limit gets the full number: 20 allows 20 seconds apiece, not 20 shared between them.
    limits.connect = limits.head = limits.body = std::chrono::seconds(timeout_seconds);
    limits.body_cap = kFetchCap;
    auto answer = bounded_exchange(request, limits);
    if (!answer) return core::fail("Couldn't reach " + address + ".");
    if (answer->over_cap) return core::fail("The download was larger than 50 MB.");
    if (answer->status < 200 || answer->status >= 300)
        return core::fail("The library answered " + std::to_string(answer->status) + " for " +
                          address + ".");
    return std::move(answer->body);
}

core::Result<std::vector<core::CatalogItem>> fetch_catalog_items(const std::string& address) {
    auto bytes = fetch_bytes(address, 20);
    if (!bytes) return core::fail(bytes.error().message);
    auto catalog = core::json::from_text<core::Catalog>(*bytes);
    // The content sheet compares the stored message with this constant to choose its wording, so
    // the text must stay exactly this.
    if (!catalog) return core::fail(std::string(kCatalogUnreadable));
    return std::move(catalog->items);
}

}  // namespace tavelin::app
