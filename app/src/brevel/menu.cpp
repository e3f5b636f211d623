/*
 * Builds the application menus as plain data, each entry pairing a label with an action, and turns
 * key bindings and labels into the text and element ids that menus are drawn with. The menu bar
 * calls app_menus afresh, asks menu_shortcut_text for the keys beside an entry and menu_item_id
 * for its id. Right-click menus take another path: a list of ContextMenuItem, such as
 * smooth_preview_menu_items makes, goes through context_menu_rows, which takes its ids from
 * slug_element_id. The two id functions follow different rules, so one label gives two different
 * ids. Nothing is remembered here between calls.
 */
#include "brevel/menu.h"

#include <unicode/uchar.h>

#include <QString>
#include <algorithm>

#include "brevel/actions.h"
#include "brevel/brevel.h"
#include "shell/launch.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

using namespace brevel;

MenuItem item(std::string label, ui::ActionBox action) {
    return {std::move(label), std::move(action)};
}
// The default-built action is empty, which is what MenuItem::separator() tests.
MenuItem line() {
    return {};
}

// Alphabetic as Unicode has it, so the vowel signs of Indic scripts stay in the word, or numeric.
bool is_slug_character(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    // The numeric mask takes in letter-like and other numbers as well as decimal digits, so "²"
    // counts as part of a word.
    return u_hasBinaryProperty(u, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(u) & U_GC_N_MASK) != 0;
}

}  // namespace

// The position of a menu in this list is its identity elsewhere: the bar keeps the open menu and
// the title edges by index and calls this again to find the entries. The order must therefore be
// the same on every call.
std::vector<Menu> app_menus() {
    return {
        {"File",
         {item("New Project", NewProject{}), item("Open Project\u2026", OpenProject{}), line(),
          item("Save", SaveProject{}), item("Save As\u2026", SaveProjectAs{}), line(),
          item("Add Videos, Photos or Music\u2026", ImportMedia{}),
          item("Export Video\u2026", ExportVideo{}), line(),
          item("Show Projects Folder", ShowProjectsFolder{}), item("Back to Home", GoHome{}),
          line(), item("Settings\u2026", ShowSettings{}), item("Exit", Quit{})}},
        {"Edit",
         {item("Undo", Undo{}), item("Redo", Redo{}), line(), item("Cut", CutClips{}),
          item("Copy", CopyClips{}), item("Paste", PasteClips{}),
          item("Duplicate", DuplicateClip{}), line(), item("Split at Playhead", Split{}),
          item("Delete", DeleteSelection{}), item("Ripple Delete", RippleDelete{}),
          item("Select All", SelectAll{})}},
        {"View",
         {item("Big Preview", ToggleBigPreview{}), line(), item("Zoom In", ZoomIn{}),
          item("Zoom Out", ZoomOut{}), item("Zoom to Fit", ZoomToFit{})}},
        {"Playback",
         {item("Play / Pause", PlayPause{}), item("Go to Start", GoToStart{}),
          item("Go to End", GoToEnd{})}},
        {"Help",
         {item("Features and Shortcuts", ShowShortcuts{}), item("Show the Tour Again", ShowTour{}),
          line(), item("Rate Tavelin\u2026", RateTavelin{}),
          item("Report a Problem\u2026", ReportProblem{}),
          item("Contact Support\u2026", ContactSupport{}),
          item("Check for Updates", CheckForUpdates{})}},
    };
}

// Modifiers come in a fixed order whatever order they were pressed in, then the key: control,
// shift and "z" give "Ctrl+Shift+Z".
std::string menu_key_text(const ui::Keystroke& k) {
    std::string out;
    auto part = [&](std::string_view p) {
        out += p;
        out += '+';
    };
    if (k.mods.control) part("Ctrl");
    if (k.mods.alt) part("Alt");
    if (k.mods.shift) part("Shift");
    if (k.mods.platform) part("Super");
    // Keys whose menu name differs from their stored name. "=" is shown as "+", so control with
    // "=" reads "Ctrl++".
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"=", "+"},         {"+", "+"},           {"end", "End"},    {"home", "Home"},
        {"space", "Space"}, {"delete", "Delete"}, {"escape", "Esc"}, {"backspace", "Backspace"}};
    for (const auto& [key, shown] : kNames)
        if (k.key == key) return out + std::string(shown);
    // The size is in bytes, so only one-byte keys are raised to capitals here. Longer names that
    // are not in the table, and letters outside ASCII, are written as they are stored.
    if (k.key.size() == 1) {
        char c = k.key[0];
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        return out;
    }
    return out + k.key;
}

std::optional<std::string> menu_shortcut_text(const ui::Action& action, const ui::Window& window) {
    // Bindings of several keystrokes are passed over, since menu_key_text writes a single one;
    // with none left the entry shows no key.
    for (const ui::Binding* b : window.bindings_for(action))
        if (b->keys.size() == 1) return menu_key_text(b->keys[0]);
    return std::nullopt;
}

// Walks the label one code point at a time. "Play / Pause" gives "menu-play-pause": the space,
// slash and space only mark that a dash is due, and the next letter writes it.
std::string slug_element_id(std::string_view label) {
    std::string out = "menu";
    // True when a dash is due before the next letter or digit. It starts true to part the first
    // word from "menu"; a trailing "…" leaves it true with no dash written.
    bool open = true;
    for (std::size_t i = 0; i < label.size();) {
        const core::Utf8Step s = core::utf8_step(label, i);
        // At least one byte is taken each time, so the loop moves on even if a malformed byte
        // gives a step of length 0.
        const std::size_t n = std::max<std::size_t>(s.length, 1);
        if (s.kind == core::Utf8Step::Kind::Complete && is_slug_character(s.code_point)) {
            if (open) out += '-';
            // Only A to Z are lowered; other letters are copied byte for byte, so "É" stays a
            // capital.
            const char32_t c = s.code_point;
            if (c >= 'A' && c <= 'Z')
                out += static_cast<char>(c - 'A' + 'a');
            else
                out.append(label.substr(i, n));
            open = false;
        } else {
            open = true;
        }
        i += n;
    }
    // A label without a letter or digit still names a row.
    if (out == "menu") out += '-';
    return out;
}

// Unlike slug_element_id, each space, slash or ellipsis gives its own dash, and none is dropped:
// "Play / Pause" becomes "menu-item-play---pause" and "Save As…" becomes "menu-item-save-as-".
std::string menu_item_id(std::string_view label) {
    std::string out = "menu-item-";
    // Qt lowers the whole label by Unicode rules, so letters outside ASCII are lowered too.
    const std::string lower = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()))
                                  .toLower()
                                  .toStdString();
    for (std::size_t i = 0; i < lower.size();) {
        // The ellipsis is three bytes in UTF-8, so it is matched and skipped as a whole to give
        // one dash, not three.
        if (lower.compare(i, 3, "\u2026") == 0) {
            out += '-';
            i += 3;
        } else if (lower[i] == ' ' || lower[i] == '/') {
            out += '-';
            ++i;
        } else {
            out += lower[i++];
        }
    }
    return out;
}

std::vector<ContextMenuItem> smooth_preview_menu_items(const core::Asset* asset) {
    if (!asset || asset->kind != core::AssetKind::Video) return {};
    // Stays Automatic when the setting is absent, is not a string or holds any text other than
    // "on" and "off".
    SmoothPreviewMode current = SmoothPreviewMode::Automatic;
    if (const core::Json* v = asset->extra.find("smoothPreview"); v && v->is_string()) {
        const auto& text = v->get_ref<const std::string&>();
        if (text == "on") current = SmoothPreviewMode::On;
        if (text == "off") current = SmoothPreviewMode::Off;
    }
    std::vector<ContextMenuItem> items;
    const std::pair<const char*, SmoothPreviewMode> kChoices[] = {
        {"Automatic", SmoothPreviewMode::Automatic},
        {"Off", SmoothPreviewMode::Off},
        {"On", SmoothPreviewMode::On}};
    for (const auto& [label, mode] : kChoices) {
        ContextMenuItem it;
        // The tick is part of the label but not of the row's id, because slug_element_id drops it:
        // ticked or not, the last choice is "menu-smooth-preview-on".
        it.label = (mode == current ? "\u2713 " : "") + std::string("Smooth preview: ") + label;
        it.command = TimelineCommand::of(TimelineCommand::Kind::SetSmoothPreview, asset->id);
        it.command.smooth = mode;
        items.push_back(std::move(it));
    }
    // No label makes this a separator in context_menu_rows.
    items.push_back(ContextMenuItem{std::nullopt, {}, {}, false, false});
    return items;
}

std::vector<ui::Box> context_menu_rows(const std::vector<ContextMenuItem>& items,
                                       ui::Ctx<Brevel>& cx) {
    using namespace ui;
    std::vector<Box> rows;
    for (const auto& it : items) {
        if (!it.label) {
            Box line = div().h(px(1)).m(px(4)).bg(Color::rgb(palette::border));
            rows.push_back(std::move(line));
            continue;
        }
        // The id comes from the label alone, so two items with the same label in one menu would
        // share an id.
        const std::string id = slug_element_id(*it.label);
        // Being disabled wins over danger: a disabled dangerous item is dim, not red.
        const std::uint32_t colour = !it.enabled ? palette::text_dim
                                     : it.danger ? palette::danger
                                                 : palette::text_bright;
        Box row = div()
                      .id(id)
                      .row()
                      .items(Align::Center)
                      .h(px(30))
                      .radius(6)
                      .px_(px(12))
                      .child(div()
                                 .flex1()
                                 .text_size(13)
                                 .text_color(Color::rgb(colour))
                                 .child(text(*it.label)));
        if (!it.hint.empty())
            row.child(div()
                          .text_size(11.5f)
                          .text_color(Color::rgb(palette::text_dim))
                          .child(text(shortcut_glyphs_to_words(it.hint))));
        // A disabled row gets neither the hover colour nor a click handler. The handler of an
        // enabled one holds its own copy of the command, so it does not depend on the items after
        // this returns.
        if (it.enabled) {
            hover_bg_surface(row);
            row.on_click(cx.listener<ClickEvent>(
                [command = it.command](Brevel& b, const ClickEvent&, Window&, Ctx<Brevel>& lcx) {
                    b.apply_timeline_command(command.clone());
                    lcx.notify();
                }));
        }
        rows.push_back(std::move(tag(row, id)));
    }
    return rows;
}

}  // namespace tavelin::app
