#pragma once
// The part of the library area's state that library_state() hands out, apart so that the
// welcome screen's and the sheets' readers need not see the rest.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/records/catalog.h"

namespace tavelin::app {

// What the view keeps for the welcome screen, the "Library: what's new" sheet and the storage
// section's measuring.
struct LibraryViewState {
    // The welcome screen's page, absent while it is closed; the page shown is min(step, 2).
    std::optional<std::uint32_t> welcome_step;
    bool addons_open = false;
    bool catalog_loading = false;
    // Absent until a catalog arrived and again after a failed fetch.
    std::optional<std::vector<core::CatalogItem>> catalog;
    // Why the last fetch failed; none after one that worked.
    std::optional<std::string> catalog_error;
    std::optional<std::string> installing_item;
    // The every-2-seconds measure while the settings sheet stays open.
    bool usage_measuring = false;
};

}  // namespace tavelin::app
