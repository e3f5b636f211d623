#pragma once
// The free library's index (index.json: music, sounds and stickers) and its items, which
// downloaded packs use too. Only read; no key is checked beyond its JSON type.
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

struct LibraryItem {
    std::string title;
    // Relative to folder, or to the free library's own folder when there is none.
    std::string file;
    std::string mood;
    std::string group;
    double seconds = 0.0;
    // Not in the JSON: reading never sets it; the library sets it for a pack's items.
    std::optional<std::string> folder;

    bool operator==(const LibraryItem&) const = default;
};

struct FreeLibrary {
    std::vector<LibraryItem> music;
    std::vector<LibraryItem> sounds;
    std::vector<LibraryItem> stickers;
    // Not in the JSON: the folder whose index.json was read, set by the loader.
    std::string folder;

    bool operator==(const FreeLibrary&) const = default;
};

const json::RecordSpec<LibraryItem>& describe(json::Tag<LibraryItem>);
const json::RecordSpec<FreeLibrary>& describe(json::Tag<FreeLibrary>);

}  // namespace tavelin::core
