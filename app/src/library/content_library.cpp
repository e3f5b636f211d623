// "Library: what's new": fetching the catalog and installing one of its items, each on the
// background pool, their results applied on the view.
#include <algorithm>

#include "brevel/brevel.h"
#include "library/addon_folders.h"
#include "library/content.h"
#include "library/library_view.h"
#include "library/state.h"

namespace tavelin::app {

namespace {

// The words must fit after "is ready in ", as in "“Neon” is ready in the Stickers panel." The
// return after the switch covers a value outside the listed kinds.
std::string ready_place(core::ContentKind kind) {
    switch (kind) {
        case core::ContentKind::Template:
            return "Templates";
        case core::ContentKind::CaptionStyle:
            return "the caption styles";
        case core::ContentKind::Stickers:
            return "the Stickers panel";
        case core::ContentKind::Music:
            return "the Music panel";
    }
    return "Templates";
}

}  // namespace

// Both overloads dereference library and sheets unchecked, so both must be set before any function
// here runs.
LibraryViewState& library_state(Brevel& view) {
    return *view.library->sheets;
}

const LibraryViewState& library_state(const Brevel& view) {
    return *view.library->sheets;
}

// Fetches only when no list is held and no fetch is under way. A list that arrived empty counts as
// held, while a failed fetch clears it, so opening the sheet again after a failure tries once
// more.
void open_content_library(Brevel& b, ui::Ctx<Brevel>& cx) {
    LibraryViewState& st = library_state(b);
    st.addons_open = true;
    if (!st.catalog && !st.catalog_loading) fetch_catalog(b, cx);
}

void fetch_catalog(Brevel& b, ui::Ctx<Brevel>& cx) {
    // Set before the job starts, so opening the sheet again meanwhile doesn't begin a second
    // fetch.
    library_state(b).catalog_loading = true;
    cx.background<core::Result<std::vector<core::CatalogItem>>>(
          [address = catalog_url()] { return fetch_catalog_items(address); },
          [](Brevel& b, core::Result<std::vector<core::CatalogItem>> items, ui::Ctx<Brevel>& lcx) {
              on_catalog_fetched(b, std::move(items));
              lcx.notify();
          })
        .detach();
}

// Leaves either a catalog or an error message set, never both. A failed fetch also drops a list
// held from before.
void on_catalog_fetched(Brevel& b, core::Result<std::vector<core::CatalogItem>> items) {
    LibraryViewState& st = library_state(b);
    st.catalog_loading = false;
    b.library->catalog_fetch_failed = !items.has_value();
    if (items) {
        st.catalog = std::move(*items);
        st.catalog_error.reset();
    } else {
        st.catalog.reset();
        st.catalog_error = std::move(items.error().message);
    }
}

// One install runs at a time: while installing_item is set, another call returns without effect.
// The id is looked up in the current catalog, and one no longer listed is ignored.
void install_addon(Brevel& b, const std::string& id, ui::Ctx<Brevel>& cx) {
    LibraryViewState& st = library_state(b);
    if (!st.catalog || st.installing_item) return;
    const auto it = std::find_if(st.catalog->begin(), st.catalog->end(),
                                 [&](const core::CatalogItem& i) { return i.id == id; });
    if (it == st.catalog->end()) return;
    const auto downloads = library_downloads_dir();
    if (!downloads) return;
    st.installing_item = id;
    // Both lambdas hold their own copy of the item, because the catalog it points into may be
    // replaced by another fetch before the install ends.
    cx.background<core::Result<void>>(
          [item = *it, address = catalog_url(), folder = *downloads] {
              return install_catalog_item(item, address, folder);
          },
          [item = *it](Brevel& v, core::Result<void> done, ui::Ctx<Brevel>& lcx) {
              on_addon_installed(v, item, std::move(done));
              lcx.notify();
          })
        .detach();
}

void on_addon_installed(Brevel& b, const core::CatalogItem& item, core::Result<void> done) {
    // Cleared before the result is looked at, so a failed install also frees the slot; otherwise
    // install_addon would turn away every later request.
    library_state(b).installing_item.reset();
    if (!done) {
        b.show_status_str("Couldn't download that: " + done.error().message);
        return;
    }
    // The new pack shows in its drawer before the notice says so.
    if (item.kind == core::ContentKind::Stickers || item.kind == core::ContentKind::Music)
        reload_free_library(b);
    b.show_status_str("\u201C" + item.name + "\u201D is ready in " + ready_place(item.kind) + ".");
}

}  // namespace tavelin::app
