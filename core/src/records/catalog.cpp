#include "tavelin/core/records/catalog.h"

namespace tavelin::core {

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
