#pragma once
// The library's downloadable content: the catalog's address, fetching a catalog or a pack file,
// and installing one catalog item into the library downloads folder.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "tavelin/core/records/catalog.h"
#include "tavelin/core/result.h"

namespace tavelin::app {

// No catalog file comes near it; a pack file is held whole in memory before it is written.
inline constexpr std::size_t kFetchCap = 50u << 20;

// BREVEL_CATALOG_URL as it is when set and empty or an http or https address (a "file://" one
// too in a build with test hooks), else the built-in address.
std::string catalog_url();

// A "file://" address read from disk (in a build with test hooks), any other one GET over http
// or https, following redirects, the body at most 50 MiB; the reason in plain words on failure.
core::Result<std::string> fetch_bytes(const std::string& address, int timeout_seconds);

// What a catalog that arrived but can't be read gives, in place of the reader's own message.
inline constexpr std::string_view kCatalogUnreadable = "The library's list isn't readable.";

// The fetched catalog's items; a failure when it can't be fetched or read.
core::Result<std::vector<core::CatalogItem>> fetch_catalog_items(const std::string& address);

// Installs the item's file or pack folder under its kind folder. Each file is written under a
// temporary name and renamed, and a pack's "pack.json" goes last, so a stopped download never
// looks installed. A pack file must come from https, or from the catalog's own host over http
// with a digest; a file of this computer only for a local catalog. Every digest given is checked
// before its file is written. The reason on failure: a sentence for the user or the system's
// text.
core::Result<void> install_catalog_item(const core::CatalogItem& item, const std::string& catalog,
                                        const std::filesystem::path& downloads);

// The item's file, or its pack's "pack.json", is in the downloads folder.
bool is_catalog_item_installed(const core::CatalogItem& item,
                               const std::filesystem::path& downloads);

// "You have 1 saved look and 0 LUTs."
std::string addon_counts_text(std::size_t looks, std::size_t luts);

}  // namespace tavelin::app
