#include "tavelin/core/records/library.h"

namespace tavelin::core {

const json::RecordSpec<LibraryItem>& describe(json::Tag<LibraryItem>) {
    static const auto spec = json::RecordSpec<LibraryItem>("LibraryItem")
                                 .required("title", &LibraryItem::title)
                                 .required("file", &LibraryItem::file)
                                 .defaulted("mood", &LibraryItem::mood)
                                 .defaulted("group", &LibraryItem::group)
                                 .defaulted("seconds", &LibraryItem::seconds)
                                 .array_form();
    return spec;
}

const json::RecordSpec<FreeLibrary>& describe(json::Tag<FreeLibrary>) {
    static const auto spec = json::RecordSpec<FreeLibrary>("FreeLibrary")
                                 .defaulted("music", &FreeLibrary::music)
                                 .defaulted("sounds", &FreeLibrary::sounds)
                                 .defaulted("stickers", &FreeLibrary::stickers)
                                 .array_form();
    return spec;
}

}  // namespace tavelin::core
