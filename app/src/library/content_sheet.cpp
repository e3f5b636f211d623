// The "Library: what's new" sheet: the catalog's items by kind with a Get button each, and the
// user's own add-ons with the buttons that add more.
#include "brevel/brevel.h"
#include "inspector/saved_looks.h"
#include "library/addon_folders.h"
#include "library/content.h"
#include "library/library_view.h"
#include "library/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

struct Section {
    core::ContentKind kind;
    const char* heading;
    const char* unit;
};

// The order here is the order on the sheet. An item whose kind has no row here is never drawn, so
// a new kind needs one.
constexpr Section kSections[] = {
    {core::ContentKind::Template, "Templates", nullptr},
    {core::ContentKind::CaptionStyle, "Caption styles", nullptr},
    {core::ContentKind::Stickers, "Sticker packs", " stickers"},
    {core::ContentKind::Music, "Music packs", " songs"},
};

// Wraps an action taking the view, window and context as a click handler, dropping the event. The
// action is copied into the handler, so it outlives this call. No redraw is requested here: an
// action that changes what the sheet shows must call notify itself, as "content-retry" does.
template <class F>
Box sheet_button(const char* id, const char* label, F act, ui::Ctx<Brevel>& cx) {
    Box b = button(id, std::nullopt, label);
    hover_bg_surface_text_bright(b);
    b.on_click(cx.listener<ui::ClickEvent>([act](Brevel& v, const ui::ClickEvent&, ui::Window& w,
                                                 ui::Ctx<Brevel>& lcx) { act(v, w, lcx); }));
    return b;
}

// Draws one of three states, worked out afresh on each render: installed, being installed, or
// available. Only the last gets a click handler, so an item already present or on its way can't be
// requested from here.
Box item_control(const Brevel& v, const core::CatalogItem& item, ui::Ctx<Brevel>& cx) {
    const std::string id = "content-get-" + item.id;
    Box c = div();
    c.id(id);
    qa_tag(c, id);
    c.text_size(12).px_(px(10)).py(px(4)).radius(6).shrink(0);
    const auto downloads = library_downloads_dir();
    // Asks the folder rather than any remembered flag, so an item installed in an earlier run
    // shows as present. With no downloads folder nothing counts as installed.
    if (downloads && is_catalog_item_installed(item, *downloads)) {
        c.text_color(rgb(0x646A78)).child(ui::text("\u2713 Got it"));
    } else if (library_state(v).installing_item == item.id) {
        c.text_color(rgb(0x9AA0AD)).child(ui::text("Getting\u2026"));
    } else {
        c.bg(rgb(0x7C5CFF)).text_color(rgb(0xFFFFFF)).child(ui::text("Get"));
        // Captures the id by value, since the item belongs to a catalog that may be replaced
        // before the click; install_addon finds the item again by that id.
        c.on_click(cx.listener<ui::ClickEvent>(
            [key = item.id](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                install_addon(b, key, lcx);
                // Redraws now, so the label changes to "Getting…" when the download starts and not
                // only when it ends.
                lcx.notify();
            }));
    }
    return c;
}

}  // namespace

// Only a count of exactly 1 drops the "s"; 0 takes the plural.
std::string addon_counts_text(std::size_t looks, std::size_t luts) {
    return "You have " + std::to_string(looks) + " saved look" + (looks == 1 ? "" : "s") + " and " +
           std::to_string(luts) + " LUT" + (luts == 1 ? "" : "s") + ".";
}

// Rebuilds the sheet from the view's state on each call and gives nothing while it is closed. The
// handlers change that state and ask for a redraw; they never touch the boxes built here.
std::optional<Box> render_content_sheet(Brevel& view, ui::Ctx<Brevel>& cx) {
    const LibraryViewState& st = library_state(view);
    if (!st.addons_open) return std::nullopt;
    const float window_height = view.window_height;
    Box sheet = sheet_card("content-window", {.look = SheetLook::Framed, .radius = 12});
    // Keeps 40 pixels of the window free, up to a height of 640: a window of 500 gives 460, one of
    // 900 gives 640. A height of zero or less falls back to 640.
    const float tall = window_height > 0 ? std::min(window_height - 40.0f, 640.0f) : 640.0f;
    sheet.w(px(560)).max_h(px(tall));

    Box head = div();
    head.row().items(ui::Align::Center).p(px(16)).gap(rem(0.5f));
    head.child(div().flex1().text_size(15).weight(600).child(ui::text("Library: what's new")));
    Box x = icon_button("content-x", "x", true);
    with_auto_tooltip(x, "content-x");
    x.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // Only the flag changes. The catalog stays in the state, so the next opening shows it
            // without fetching again.
            library_state(b).addons_open = false;
            lcx.notify();
        }));
    head.child(std::move(x));
    sheet.child(std::move(head));

    Box list = div();
    list.id("content-list");
    qa_tag(list, "content-list");
    // Its own height up to what the sheet leaves, then it scrolls.
    list.col().gap(rem(0.75f)).px_(px(16)).py(px(8)).min_h(px(0)).shrink().scroll_y();
    list.child(
        muted_text("New templates, caption styles and sticker packs. Get one and it's ready right "
                   "away (and works offline afterwards).",
                   12.5f));

    Box addons = div();
    addons.col().gap(rem(0.5f)).p(px(12)).radius(8).border(1, rgb(0x1C1F25));
    addons.child(div().text_size(13).weight(600).child(ui::text("Add-ons")));
    const auto folder = addons_dir();
    // The looks and LUTs are listed again on each render, so the sentence follows the folder
    // without a stored count to update.
    Box counts = muted_text(
        "Extras as plain files: templates, caption styles and looks (.json), LUTs "
        "(.cube) and sticker packs (a folder of .png pictures). " +
            addon_counts_text(list_addon_looks(folder).size(), list_addon_luts(folder).size()),
        12);
    counts.id("addon-counts");
    qa_tag(counts, "addon-counts");
    addons.child(std::move(counts));
    Box buttons = chip_row();
    // This button and the next call the same chooser; the flag is false for single files and true
    // for a pack folder.
    buttons.child(sheet_button(
        "addon-install", "Add an add-on file\u2026",
        [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { choose_addon_files(b, false); }, cx));
    buttons.child(sheet_button(
        "addon-install-folder", "Add a sticker pack (a folder)\u2026",
        [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { choose_addon_files(b, true); }, cx));
    buttons.child(sheet_button(
        "addon-folder", "Open the add-ons folder",
        [](Brevel& b, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            open_addon_templates_folder(b, &w, lcx);
        },
        cx));
    addons.child(std::move(buttons));
    list.child(std::move(addons));

    // Loading must be tested first: fetch_catalog doesn't clear catalog_fetch_failed, so during a
    // retry the last failure is still set. This order hides the old message and its "Check again"
    // button until the new result arrives, which also keeps a second click from starting another
    // fetch.
    if (st.catalog_loading) {
        Box l = muted_text("Looking for what's new\u2026", 13);
        l.id("content-loading");
        qa_tag(l, "content-loading");
        list.child(std::move(l));
    } else if (view.library->catalog_fetch_failed) {
        // A list that came but can't be read is no reason to think the user is offline.
        const bool unreadable = st.catalog_error == kCatalogUnreadable;
        Box off =
            muted_text(unreadable ? std::string(kCatalogUnreadable)
                                  : std::string("Can't reach the library right now. Built-in "
                                                "content works offline, and more is coming soon."),
                       13);
        // The id follows the wording, so the two failures can be told apart without reading the
        // text.
        const char* id = unreadable ? "content-unreadable" : "content-offline";
        off.id(id);
        qa_tag(off, id);
        list.child(std::move(off));
        Box retry = div();
        retry.row().child(sheet_button(
            "content-retry", "Check again",
            [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
                fetch_catalog(b, lcx);
                lcx.notify();
            },
            cx));
        list.child(std::move(retry));
    }
    // An unset catalog, before the first result or after a failure, draws nothing here; only a
    // list that arrived empty gets this message.
    if (st.catalog && st.catalog->empty()) {
        Box none = muted_text("Nothing new right now. Check back soon.", 13);
        none.id("content-empty");
        qa_tag(none, "content-empty");
        list.child(std::move(none));
    } else if (st.catalog) {
        // Goes through the whole catalog once per section, so items are grouped by kind and keep
        // the catalog's order inside a group. A catalog of music A, template B, music C shows B
        // under "Templates", then A and C under "Music packs".
        for (const Section& section : kSections) {
            bool any = false;
            for (const auto& item : *st.catalog) {
                if (item.kind != section.kind) continue;
                // The heading is added with the first matching item, so a kind without items
                // leaves no empty heading.
                if (!any) {
                    // Built from the kind's folder name, so rewording a heading leaves the id
                    // unchanged.
                    const std::string id =
                        std::string("content-section-") + core::content_kind_folder(section.kind);
                    Box h = div();
                    h.id(id);
                    qa_tag(h, id);
                    h.text_size(13).weight(600).child(ui::text(section.heading));
                    list.child(std::move(h));
                    any = true;
                }
                Box row = div();
                row.row()
                    .items(ui::Align::Center)
                    .gap(rem(0.5f))
                    .p(px(10))
                    .radius(8)
                    .border(1, rgb(0x1C1F25));
                Box words = div();
                words.col().flex1().gap(px(2));
                words.child(div().text_size(13).child(ui::text(item.name)));
                std::string second = item.about;
                // Packs show how many files they list: "Cosy shapes" with 12 files reads "Cosy
                // shapes · 12 stickers". Templates and caption styles have a null unit and show
                // the description alone.
                if (section.unit)
                    second += " \u00B7 " + std::to_string(item.files.size()) + section.unit;
                words.child(div()
                                .text_size(11.5f)
                                .text_color(rgb(0x646A78))
                                .child(ui::text(std::move(second))));
                row.child(std::move(words));
                row.child(item_control(view, item, cx));
                list.child(std::move(row));
            }
        }
    }
    // The list is moved into the sheet here, so anything meant to scroll must be added to it
    // before this.
    sheet.child(std::move(list));

    // The backdrop keeps the sheet open: only "content-x" and Escape close it.
    return window_scrim("content-scrim", std::move(sheet), {.keep_clicks = false});
}

}  // namespace tavelin::app
