#pragma once
// Pieces the Audio and Stickers drawers share: the search rule, the length text, the notes.
#include <cstddef>
#include <string>
#include <vector>

#include "tavelin/core/records/library.h"
#include "ui/ui.h"

namespace tavelin::app {

// Minutes and seconds, each at least two digits, to the nearest whole second.
std::string library_length_text(double seconds);
// The search text without white space at its ends, in lower case.
std::string library_query(const std::string& text);
// The positions of the items whose title, mood or group holds the query (all for an empty one).
std::vector<std::size_t> library_matches(const std::vector<core::LibraryItem>& items,
                                         const std::string& query);
ui::Box library_missing_note();
// The media list's row for a file whose import still runs.
ui::Box adding_placeholder_tile();
// A pill-shaped choice, its border and fill accented while selected.
ui::Box tab_chip(const std::string& id, std::string label, bool selected);

}  // namespace tavelin::app
