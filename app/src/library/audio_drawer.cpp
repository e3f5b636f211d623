// The Audio drawer: the free library's music and sound effects, searched, heard and added.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <string>

#include "brevel/brevel.h"
#include "input/text_input_view.h"
#include "library/drawers.h"
#include "library/library_rows.h"
#include "library/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which the bytes of non-ASCII letters can be where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The id serves both as the element's id and as its QA tag, so it must be unique within the
// drawer. The icon turns white on the accent fill and takes the bright text colour on any other.
Box circle(const std::string& id, const char* icon, float icon_size, std::uint32_t fill,
           const char* tip) {
    Box b = div();
    b.id(id);
    qa_tag(b, id);
    b.w(px(28)).h(px(28)).radius(14).center().shrink(0).bg(rgb(fill)).cursor(
        ui::Cursor::PointingHand);
    b.child(ui::icon(icon, icon_size, icon_size)
                .color(rgb(fill == palette::accent ? palette::white : palette::text_bright)));
    attach_tip(b, key_label(tip));
    return b;
}

}  // namespace

// Rounds to whole seconds before splitting, so 59.6 becomes 60 and reads "01:00", never "00:60".
// Negative, NaN and infinite lengths read "00:00". There is no hours part: 3600 seconds read
// "60:00".
std::string library_length_text(double seconds) {
    const double s = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    const long long whole = std::llround(s);
    auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(whole / 60) + ":" + two(whole % 60);
}

// Typed text is trimmed and lowercased, so "  Chill " becomes "chill". Text of nothing but blanks
// gives an empty query, which library_matches takes as no filter.
std::string library_query(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\n\r\f\v");
    return lower(text.substr(first, last - first + 1));
}

// Gives positions in items, in their order, rather than copies. The query must be lowercase
// already, as library_query makes it, because only the item's texts are lowered here. A match may
// lie anywhere in the title, mood or group: "hap" finds an item whose mood is "Happy".
std::vector<std::size_t> library_matches(const std::vector<core::LibraryItem>& items,
                                         const std::string& query) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& it = items[i];
        if (query.empty() || lower(it.title).find(query) != std::string::npos ||
            lower(it.mood).find(query) != std::string::npos ||
            lower(it.group).find(query) != std::string::npos)
            out.push_back(i);
    }
    return out;
}

Box library_missing_note() {
    Box b = div();
    b.text_size(12)
        .text_color(rgb(palette::text_dim))
        .child(ui::text("The free library isn't installed with this copy of the app."));
    return b;
}

Box tab_chip(const std::string& id, std::string label, bool selected) {
    Box b = div();
    b.id(id);
    qa_tag(b, id);
    b.px_(px(12)).py(px(5)).radius(999).text_size(12).cursor(ui::Cursor::PointingHand);
    // Both states draw a border of the same width, so choosing a chip doesn't change its size.
    if (selected)
        b.border(1, rgb(palette::accent)).bg(rgba(palette::accent_tint));
    else
        b.border(1, rgb(palette::border)).bg(rgb(palette::raised));
    b.child(ui::text(std::move(label)));
    return b;
}

// Builds the whole drawer afresh on each draw from the state in view.library: the chosen tab picks
// the list, the search text filters it, and the previewed item decides which row shows a pause
// button. Clicks change that state and then notify, which brings the next draw.
Box render_audio_drawer(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box panel = div();
    panel.id("audio-drawer");
    qa_tag(panel, "audio-drawer");
    panel.col().flex1().min_h(px(0)).gap(px(8)).p(px(12));
    panel.child(div().weight(600).child(ui::text("Music and sounds")));
    panel.child(div()
                    .text_size(12)
                    .text_color(rgb(palette::text_muted))
                    .child(ui::text("Free to use in any video, including ones you earn money from. "
                                    "▶ to listen, + to add.")));

    Box tabs = div();
    tabs.row().gap(px(6));
    // Tab 0 is music; any other value shows the sound effects.
    const bool music = view.library->audio_tab == 0;
    for (const bool is_music : {true, false}) {
        Box tab = tab_chip(is_music ? "audio-tab-music" : "audio-tab-sounds",
                           is_music ? "Music" : "Sound effects", is_music == music);
        tab.on_click(cx.listener<ui::ClickEvent>(
            [is_music](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                b.library->audio_tab = is_music ? 0 : 1;
                // The search field is shared by both tabs, so its text is cleared on a switch and
                // the new tab opens unfiltered. It is checked first because it is made only when
                // the drawer is drawn with a library present.
                if (b.library->library_search)
                    b.library->library_search.update(
                        lcx.app(), [](TextInputView& v, auto&) { v.model.clear(); });
                lcx.notify();
            }));
        tabs.child(std::move(tab));
    }
    panel.child(std::move(tabs));

    // Stickers count here too: a library that holds nothing but stickers is installed, so its
    // audio tabs are shown with empty lists instead of this note.
    if (view.library->free_library.music.empty() && view.library->free_library.sounds.empty() &&
        view.library->free_library.stickers.empty()) {
        panel.child(library_missing_note());
        return panel;
    }
    // Made once and kept in the view's state. A new field on each draw would lose the text being
    // typed.
    if (!view.library->library_search) {
        view.library->library_search = make_text_input(cx.app(), "", "Search music and sounds…");
        ui::App* app = &cx.app();
        ui::Weak<Brevel> weak = cx.weak();
        view.library->library_search.update(cx.app(), [&](TextInputView& v, auto&) {
            // The redraw is queued instead of being done inside the field's own event, and the
            // weak handle lets the field outlive the view without keeping it alive.
            v.model.on_event = [app, weak](TextInputEvent) {
                ui::detail::queue_effect(*app, [app, weak] {
                    weak.update(*app, [](Brevel&, ui::Ctx<Brevel>& bcx) { bcx.notify(); });
                });
            };
        });
    }
    Box search = div();
    search.id("audio-search");
    qa_tag(search, "audio-search");
    search.child(ui::view_element(ui::view_of(cx.app(), view.library->library_search)));
    panel.child(std::move(search));
    const std::string query = library_query(view.library->library_search.read().model.text());

    const auto& items =
        music ? view.library->free_library.music : view.library->free_library.sounds;
    const std::vector<std::size_t> shown = library_matches(items, query);
    // An empty tab without a query gets no message, since there is no search to blame for it.
    if (shown.empty() && !query.empty()) {
        Box none = div();
        none.id("audio-none");
        qa_tag(none, "audio-none");
        none.text_size(12.5f)
            .text_color(rgb(palette::text_muted))
            .child(ui::text("Nothing matches that. Try a mood like “chill” or a word like “pop”."));
        panel.child(std::move(none));
    }
    Box list = div();
    list.id("audio-list");
    qa_tag(list, "audio-list");
    // The zero minimum height lets the list shrink below the height of its rows, which is what
    // makes it scroll inside the panel instead of stretching it.
    list.col().flex1().min_h(px(0)).gap(px(4)).scroll_y();
    const std::string prefix = music ? "music" : "sound";
    std::string last_key;
    // Taken once, so all rows are judged against the same moment.
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t n = 0; n < shown.size(); ++n) {
        const core::LibraryItem& item = items[shown[n]];
        const std::string& key = music ? item.mood : item.group;
        // A heading appears wherever the key changes between neighbouring shown rows: moods calm,
        // calm, happy give two headings. Items of one key must therefore lie together in the
        // library, or its heading repeats. A first row with an empty key gets none.
        if (key != last_key)
            list.child(
                div().text_size(11).text_color(rgb(palette::text_dim)).child(ui::text(upper(key))));
        last_key = key;
        Box row = div();
        row.row().items(ui::Align::Center).gap(px(8)).shrink(0);
        const bool playing_this = view.library->library_preview_item &&
                                  view.library->library_preview_item->plays(item, now);
        // The number in the id is the row's place in the filtered list, so the same item can have
        // another id after a search.
        Box listen = circle(prefix + "-play-" + std::to_string(n), playing_this ? "pause" : "play",
                            13, playing_this ? palette::accent : palette::surface,
                            playing_this ? "Stop" : "Listen");
        // The listener holds its own copy of the item, so a click doesn't depend on the list or
        // the filter that made the row.
        listen.on_click(cx.listener<ui::ClickEvent>(
            [item](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                listen_library_item(b, item);
                lcx.notify();
            }));
        row.child(std::move(listen));
        Box words = div();
        words.col().flex1().min_w(px(0));
        words.child(div().text_size(13).ellipsis().nowrap().child(ui::text(item.title)));
        words.child(div()
                        .text_size(10.5f)
                        .text_color(rgb(palette::text_dim))
                        .child(ui::text(library_length_text(item.seconds))));
        row.child(std::move(words));
        Box add = circle(prefix + "-add-" + std::to_string(n), "plus", 14, palette::accent,
                         music ? "Add as background music (from the playhead to the end)"
                               : "Add at the playhead");
        // The tab is captured along with the item: it decides how the item is added, even though
        // both kinds share the same row.
        add.on_click(cx.listener<ui::ClickEvent>(
            [item, music](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                add_free_library_item(
                    b, music ? LibraryAddKind::Music : LibraryAddKind::SoundEffect, item);
                lcx.notify();
            }));
        row.child(std::move(add));
        list.child(std::move(row));
    }
    panel.child(std::move(list));
    return panel;
}

}  // namespace tavelin::app
