#pragma once
// The content catalog: the document that lists the add-ons library's downloadable packs.
#include <cstdint>
#include <string>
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

const json::EnumSpec<ContentKind>& describe(json::Tag<ContentKind>);
const json::RecordSpec<CatalogItem>& describe(json::Tag<CatalogItem>);
const json::RecordSpec<Catalog>& describe(json::Tag<Catalog>);

}  // namespace tavelin::core
