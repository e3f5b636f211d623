/*
 * Turns the references in a catalog into full addresses, file names and folder names, and declares
 * the JSON form of the catalog and its items. A reference is resolved against the place the
 * catalog itself came from, with local file addresses handled as paths and the others as plain
 * text.
 */
#include "tavelin/core/records/catalog.h"

namespace tavelin::core {

std::optional<std::filesystem::path> file_url_path(std::string_view address) {
    constexpr std::string_view kScheme = "file://";
    if (!address.starts_with(kScheme)) return std::nullopt;
    std::string_view rest = address.substr(kScheme.size());
    // A drive path arrives with an extra slash: "/C:/packs" has ':' at index 2, so the slash is
    // dropped to leave "C:/packs". "/home/packs" keeps its slash, which is part of the path.
    if (rest.size() > 2 && rest[0] == '/' && rest[2] == ':') rest.remove_prefix(1);
    return std::filesystem::path(std::string(rest));
}

// A ref with its own scheme is returned unchanged. Otherwise it replaces the last part of the
// catalog's address: a catalog ending in "/packs/list.json" and the ref "a.zip" give an address
// ending in "/packs/a.zip".
std::string resolve_catalog_ref(std::string_view catalog, std::string_view ref) {
    if (ref.find("://") != std::string_view::npos) return std::string(ref);
    if (const auto local = file_url_path(catalog); local && local->has_parent_path())
        return "file://" + (local->parent_path() / std::string(ref)).string();
    // Also takes a local catalog whose path has no parent folder.
    if (const auto slash = catalog.rfind('/'); slash != std::string_view::npos)
        return std::string(catalog.substr(0, slash)) + "/" + std::string(ref);
    return std::string(ref);
}

// A ref without a slash is returned whole, and one that ends in a slash gives an empty name.
std::string catalog_ref_file_name(std::string_view ref) {
    const auto slash = ref.rfind('/');
    return std::string(slash == std::string_view::npos ? ref : ref.substr(slash + 1));
}

const char* content_kind_folder(ContentKind kind) {
    switch (kind) {
        case ContentKind::Template:
            return "templates";
        case ContentKind::CaptionStyle:
            return "caption styles";
        case ContentKind::Stickers:
            return "stickers";
        case ContentKind::Music:
            return "music";
    }
    // Reached only by a value outside the named kinds.
    return "templates";
}

const json::EnumSpec<ContentKind>& describe(json::Tag<ContentKind>) {
    static const json::EnumSpec<ContentKind> spec(
        "ContentKind", {"template", "captionStyle", "stickers", "music"});
    return spec;
}

const json::RecordSpec<CatalogItem>& describe(json::Tag<CatalogItem>) {
    static const auto spec = json::RecordSpec<CatalogItem>("CatalogItem")
                                 .required("id", &CatalogItem::id)
                                 .required("kind", &CatalogItem::kind)
                                 .required("name", &CatalogItem::name)
                                 .defaulted("about", &CatalogItem::about)
                                 .defaulted("data", &CatalogItem::data)
                                 .defaulted("files", &CatalogItem::files)
                                 .defaulted("license", &CatalogItem::license)
                                 .defaulted("sha256", &CatalogItem::sha256)
                                 .array_form();
    return spec;
}

const json::RecordSpec<Catalog>& describe(json::Tag<Catalog>) {
    static const auto spec =
        json::RecordSpec<Catalog>("Catalog").defaulted("items", &Catalog::items).array_form();
    return spec;
}

}  // namespace tavelin::core
