#pragma once
// The content catalog: the document that lists the add-ons library's downloadable packs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

enum class ContentKind : std::uint8_t { Template, CaptionStyle, Stickers, Music };

struct CatalogItem {
    // Also the installed file or folder name.
    std::string id;
    ContentKind kind = ContentKind::Template;
    std::string name;
    std::string about;
    // Inline content (a template or a caption style); null when there is none.
    Json data;
    std::vector<std::string> files;
    std::string license;
    // Hexadecimal digests of files.
    std::vector<std::string> sha256;

    bool operator==(const CatalogItem&) const = default;
};

struct Catalog {
    std::vector<CatalogItem> items;

    bool operator==(const Catalog&) const = default;
};

// The local path of a "file://" address (a slash before a drive letter dropped); none for any
// other address. Percent escapes stay as they are.
std::optional<std::filesystem::path> file_url_path(std::string_view address);
// The address of a pack file: a full address unchanged, a relative one beside the catalog.
std::string resolve_catalog_ref(std::string_view catalog, std::string_view ref);
// The part of a reference after its last slash.
std::string catalog_ref_file_name(std::string_view ref);
// The kind's folder in the library downloads folder: "templates", "caption styles", ...
const char* content_kind_folder(ContentKind kind);

const json::EnumSpec<ContentKind>& describe(json::Tag<ContentKind>);
const json::RecordSpec<CatalogItem>& describe(json::Tag<CatalogItem>);
const json::RecordSpec<Catalog>& describe(json::Tag<Catalog>);

}  // namespace tavelin::core
