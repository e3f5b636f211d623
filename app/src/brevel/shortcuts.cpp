/*
 * Keeps the user's keys as overrides on top of the default keys in the shortcut table. An id
 * missing from Keymap::overrides has its defaults, and an empty list means the row has no keys.
 * Presets, recordings and removals all go through set_shortcut_keys, which takes the keys from
 * other rows, drops overrides that equal the defaults, saves the file and rebinds. While a key is
 * being recorded, the recording flag in the keymap and the slot in the view's help state are set
 * and cleared together.
 */
#include "brevel/shortcuts.h"

#include <algorithm>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/list_filters.h"
#include "help/state.h"
#include "shell/launch.h"
#include "shell/tooltips.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// The order counts: the default keys in another order are still an override.
bool equals_defaults(const ShortcutEntry& e, const std::vector<std::string>& keys) {
    return std::equal(keys.begin(), keys.end(), e.default_keys.begin(), e.default_keys.end());
}

// All or nothing: one value that isn't a list of strings refuses the whole text, so the keys are
// never a mix of read and skipped rows. An empty list is accepted.
std::optional<std::map<std::string, std::vector<std::string>>> parse_overrides(
    std::string_view text) {
    auto parsed = core::json::parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& [id, value] : parsed->items()) {
        if (!value.is_array()) return std::nullopt;
        std::vector<std::string> keys;
        for (const auto& k : value) {
            if (!k.is_string()) return std::nullopt;
            keys.push_back(k.get<std::string>());
        }
        out[id] = std::move(keys);
    }
    return out;
}

}  // namespace

// The rows name only what differs from the defaults, so the first layout, with no rows, is the
// defaults themselves. Rows are applied in order, and a key repeated in a later row would be taken
// from the earlier one.
const std::vector<ShortcutPreset>& shortcut_presets() {
    static const std::vector<ShortcutPreset> presets = {
        {"Tavelin", {}},
        {"Like Premiere Pro",
         {{"split", {"secondary-k"}},
          {"snapping", {"s"}},
          {"zoom-fit", {"\\"}},
          {"zoom-in", {"=", "secondary-="}},
          {"zoom-out", {"-", "secondary--"}},
          {"nudge-left", {"alt-left"}},
          {"nudge-right", {"alt-right"}},
          {"transition", {"secondary-d"}},
          {"duplicate", {"secondary-shift-d"}},
          {"clear-in-out", {"secondary-shift-x"}}}},
        {"Like Final Cut Pro",
         {{"split", {"secondary-b"}},
          {"disable", {"v"}},
          {"trim-start", {"alt-["}},
          {"trim-end", {"alt-]"}},
          {"big-preview", {"secondary-shift-f"}}}},
        {"Like DaVinci Resolve",
         {{"split", {"secondary-b", "secondary-\\"}},
          {"disable", {"d"}},
          {"trim-start", {"shift-["}},
          {"trim-end", {"shift-]"}},
          {"loop", {"secondary-/"}},
          {"big-preview", {"p"}},
          {"ripple-delete", {"delete", "shift-backspace"}},
          {"delete", {"backspace"}}}},
    };
    return presets;
}

void load_shortcut_overrides(const fs::path& path, ui::App& app) {
    Keymap& km = keymap_of(app);
    // Cleared before reading, so a file that is missing or can't be parsed gives the defaults and
    // not the keys held before. The path is kept in that case too, so that a later change has
    // somewhere to be saved.
    km.overrides.clear();
    if (auto text = read_whole_file(path))
        if (auto parsed = parse_overrides(*text)) km.overrides = std::move(*parsed);
    km.path = path;
    rebind_keys(app);
}

std::string shortcut_file_text(const Keymap& keymap) {
    core::Json object = core::Json::object();
    for (const auto& [id, keys] : keymap.overrides) {
        core::Json list = core::Json::array();
        for (const auto& k : keys) list.push_back(k);
        object[id] = std::move(list);
    }
    core::json::TextWriter writer(core::json::Layout::Pretty);
    writer.value(object);
    return writer.take();
}

void save_shortcut_overrides(ui::App& app) {
    const Keymap& km = keymap_of(app);
    // Without a path the overrides live only in memory.
    if (!km.path) return;
    std::error_code ec;
    // No file reads back as no overrides, so the file is removed rather than written empty. The
    // error code keeps a failed removal from throwing.
    if (km.overrides.empty()) {
        fs::remove(*km.path, ec);
        return;
    }
    // A crash while writing must not leave half a file that reads as no overrides at all.
    (void)replace_file(*km.path, unique_temp_path(*km.path, ".shortcuts.json.", ".tmp"),
                       shortcut_file_text(km));
}

void set_shortcut_keys(std::string_view id, std::vector<std::string> keys, ui::App& app) {
    // Invalid texts are dropped before anything else. If none is left, the row ends up with no
    // keys, not with its defaults, unless the defaults are empty as well.
    std::erase_if(keys, [](const std::string& k) { return !is_valid_keystroke_text(k); });
    const ShortcutEntry* row = shortcut_entry(id);
    if (!row) return;
    Keymap& km = keymap_of(app);
    // By the text as written: "ctrl-y" and "secondary-y" are two texts for the same key on
    // Linux, and taking one leaves the other where it is.
    auto taken = [&](const std::string& k) {
        return std::find(keys.begin(), keys.end(), k) != keys.end();
    };
    for (const auto& other : shortcut_entries()) {
        if (other.id == id) continue;
        // These are the keys in effect, defaults included, so a default key can be taken as well.
        // A row with the defaults "x" and "y" that loses "x" gets an override of just "y".
        auto current = km.bindings_for_action(other.id);
        if (std::none_of(current.begin(), current.end(), taken)) continue;
        std::erase_if(current, taken);
        km.overrides[std::string(other.id)] = std::move(current);
    }
    if (equals_defaults(*row, keys))
        km.overrides.erase(std::string(id));
    else
        km.overrides[std::string(id)] = std::move(keys);
    // Losing a key can bring another row back to its defaults: with the default "y" and the
    // override "x", "y", giving "x" away leaves "y", and the override goes. Ids the table doesn't
    // know, such as those read from a file, go here too.
    std::erase_if(km.overrides, [](const auto& entry) {
        const ShortcutEntry* e = shortcut_entry(entry.first);
        return !e || equals_defaults(*e, entry.second);
    });
    save_shortcut_overrides(app);
    rebind_keys(app);
}

void apply_shortcut_preset(std::size_t index, ui::App& app) {
    const auto& presets = shortcut_presets();
    if (index >= presets.size()) return;
    // The layout starts from the defaults, so earlier changes by the user don't survive in rows it
    // leaves out. The rebind here covers a layout without rows, for which the loop below does
    // nothing.
    keymap_of(app).overrides.clear();
    rebind_keys(app);
    for (const auto& [id, keys] : presets[index].rows)
        set_shortcut_keys(id, {keys.begin(), keys.end()}, app);
    // Needed for a layout without rows: set_shortcut_keys has not run then, and the old file would
    // bring the former keys back at the next load.
    save_shortcut_overrides(app);
}

// A layout is active only if the keys in effect match it for all actions, in the same order; one
// further change by the user makes it none. The first match wins.
std::optional<std::size_t> active_shortcut_preset(const Keymap& keymap) {
    const auto& presets = shortcut_presets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        bool active = true;
        for (const auto& e : shortcut_entries()) {
            std::vector<std::string> want{e.default_keys.begin(), e.default_keys.end()};
            for (const auto& [id, keys] : presets[i].rows)
                if (id == e.id) want.assign(keys.begin(), keys.end());
            if (keymap.bindings_for_action(e.id) != want) {
                active = false;
                break;
            }
        }
        if (active) return i;
    }
    return std::nullopt;
}

void store_recorded_key(std::string_view id, ShortcutSlot slot, const std::string& text,
                        ui::App& app) {
    auto keys = keymap_of(app).bindings_for_action(id);
    // The text leaves the list before it is put in, so a row doesn't hold the same key twice.
    // Recording "b" over position 0 of "a", "b" first leaves "a", which is then replaced, giving
    // just "b".
    remove_key_text(keys, text);
    if (slot.replace && *slot.replace < keys.size())
        keys[*slot.replace] = text;
    else
        keys.push_back(text);
    set_shortcut_keys(id, std::move(keys), app);
}

void start_shortcut_recording(Brevel& view, std::string id, ShortcutSlot slot, ui::Window& window,
                              ui::App& app) {
    view.help->shortcut_recording = std::pair{std::move(id), slot};
    // The flag has to be set before rebind_keys, which is what puts it into effect. The focus then
    // goes to the view so that the next key press reaches it.
    keymap_of(app).recording = true;
    rebind_keys(app);
    window.focus(view.focus_handle);
}

bool on_shortcut_key(Brevel& view, const ui::Keystroke& key, ui::App& app) {
    if (!view.help->shortcut_recording) return false;
    auto text = keystroke_text(key);
    // A modifier alone is taken but doesn't end the recording, so Shift can go down before the key
    // it belongs to.
    if (!text) return true;
    // A copy, because the reset below destroys the stored id and slot.
    auto [id, slot] = *view.help->shortcut_recording;
    view.help->shortcut_recording.reset();
    keymap_of(app).recording = false;
    // Bindings come back before the store so its own rebind sees the flag cleared.
    if (*text != "escape")
        store_recorded_key(id, slot, *text, app);
    else
        rebind_keys(app);
    return true;
}

void cancel_shortcut_recording(Brevel& view, ui::App& app) {
    if (!view.help->shortcut_recording) return;
    view.help->shortcut_recording.reset();
    keymap_of(app).recording = false;
    rebind_keys(app);
}

// Taking away a row's last key stores an empty list, so the row stays without keys instead of
// falling back to its defaults.
void remove_shortcut_binding(std::string_view id, std::size_t position, ui::App& app) {
    auto keys = keymap_of(app).bindings_for_action(id);
    if (position >= keys.size()) return;
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(position));
    set_shortcut_keys(id, std::move(keys), app);
}

std::optional<std::string> keystroke_text(const ui::Keystroke& k) {
    static constexpr std::string_view kModifierKeys[] = {"alt",     "cmd",      "ctrl",    "shift",
                                                         "control", "platform", "function"};
    if (k.key.empty() || std::find(std::begin(kModifierKeys), std::end(kModifierKeys), k.key) !=
                             std::end(kModifierKeys))
        return std::nullopt;
    std::string out;
    // The modifiers are written in one fixed order, because rows are compared by text:
    // Ctrl+Shift+Z gives "secondary-shift-z" whichever modifier was pressed first.
    if (k.mods.alt) out += "alt-";
    if (k.mods.control) out += "secondary-";
    if (k.mods.shift) out += "shift-";
    return out + k.key;
}

std::string keystroke_display_text(std::string_view text) {
    std::string out;
    static constexpr std::pair<std::string_view, std::string_view> kPrefixes[] = {
        {"secondary-", "\u2318"}, {"alt-", "\u2325"}, {"shift-", "\u21e7"}, {"ctrl-", "Ctrl+"}};
    // Repeats until a pass finds no prefix, so modifiers are read in whatever order the text has
    // them.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, glyph] : kPrefixes) {
            // "secondary--" is Ctrl and the key "-".
            if (text.size() > prefix.size() && text.starts_with(prefix)) {
                out += glyph;
                text.remove_prefix(prefix.size());
                more = true;
            }
        }
    }
    static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
        {"up", "\u2191"},  {"down", "\u2193"}, {"left", "\u2190"},     {"right", "\u2192"},
        {"home", "Home"},  {"end", "End"},     {"space", "Space"},     {"enter", "Enter"},
        {"delete", "Del"}, {"escape", "Esc"},  {"backspace", "\u232b"}};
    bool named = false;
    for (const auto& [key, shown] : kKeys) {
        if (text == key) {
            out += shown;
            named = true;
        }
    }
    if (!named)
        for (char c : text) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return shortcut_glyphs_to_words(out);
}

}  // namespace tavelin::app
