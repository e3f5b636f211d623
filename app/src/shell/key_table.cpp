/*
 * Turns a fixed table of editor shortcuts and the user's overrides into toolkit bindings. A row's
 * keys come from Keymap::bindings_for_action, which picks the override or the defaults, and
 * default_key_bindings makes one binding per valid key. text_input_key_bindings adds the text
 * field's own keys and turns the remaining editor keys into no-ops there, so typing doesn't edit
 * the timeline. all_key_bindings joins both lists with the quit key, or returns nothing while a
 * shortcut is being recorded. These functions return finished bindings, so a later change to the
 * Keymap shows only once they are made again, as rebind_keys does.
 */
#include "shell/key_table.h"

#include <algorithm>

#include "brevel/actions.h"
#include "brevel/list_filters.h"
#include "input/actions.h"
#include "shell/launch.h"

namespace tavelin::app {

namespace {

using namespace brevel;

// Row order is kept all the way into the bindings. An id is also the key into Keymap::overrides,
// so renaming one cuts it off from an override stored under the old id.
std::vector<ShortcutEntry> make_entries() {
    std::vector<ShortcutEntry> t;
    // The entry keeps string views, not copies, so id, label, group and keys must be literals or
    // otherwise outlive the table.
    auto row = [&](std::string_view id, std::string_view label, std::string_view group,
                   std::vector<std::string_view> keys, ui::ActionBox action, bool global = false) {
        t.push_back({id, label, group, std::move(keys), std::move(action), global});
    };
    constexpr std::string_view P = "Playback", E = "Editing", C = "Clipboard", T = "Timeline",
                               J = "Project";
    row("play", "Play / pause", P, {"space"}, PlayPause{});
    row("shuttle-back", "Play backwards (again: faster)", P, {"j"}, ShuttleBack{});
    row("shuttle-stop", "Stop", P, {"k"}, ShuttleStop{});
    row("shuttle-forward", "Play forwards (again: faster)", P, {"l"}, ShuttleForward{});
    row("step-back", "One frame back", P, {"left"}, StepBack{});
    row("step-forward", "One frame forward", P, {"right"}, StepForward{});
    row("jump-back", "One second back", P, {"shift-left"}, JumpBack{});
    row("jump-forward", "One second forward", P, {"shift-right"}, JumpForward{});
    row("prev-edit", "Previous cut or marker", P, {"up"}, PrevEdit{});
    row("next-edit", "Next cut or marker", P, {"down"}, NextEdit{});
    row("go-start", "Go to the start", P, {"home"}, GoToStart{});
    row("go-end", "Go to the end", P, {"end"}, GoToEnd{});
    row("go-to-time", "Go to a time you type", P, {"secondary-j"}, GoToTime{});
    row("loop", "Loop playback", P, {"secondary-l"}, ToggleLoop{});
    row("big-preview", "Big preview", P, {"f"}, ToggleBigPreview{});
    // Several keys on a row are alternatives: this row yields three bindings to the same action,
    // and an override replaces all three together.
    row("split", "Split at the playhead", E, {"s", "secondary-b", "secondary-k"}, Split{});
    row("delete", "Delete", E, {"backspace", "delete"}, DeleteSelection{});
    row("ripple-delete", "Delete and close the gap", E, {"shift-backspace", "shift-delete"},
        RippleDelete{});
    row("trim-start", "Trim the start to the playhead", E, {"q"}, TrimStartToPlayhead{});
    row("trim-end", "Trim the end to the playhead", E, {"w"}, TrimEndToPlayhead{});
    row("nudge-left", "Nudge one frame earlier", E, {","}, NudgeLeft{});
    row("nudge-right", "Nudge one frame later", E, {"."}, NudgeRight{});
    row("slip-left", "Slip one frame earlier", E, {"alt-,"}, SlipLeft{});
    row("slip-right", "Slip one frame later", E, {"alt-."}, SlipRight{});
    row("transition", "Default transition", E, {"secondary-t"}, DefaultTransition{});
    row("disable", "Switch a clip off / on", E, {"shift-e"}, ToggleDisabled{});
    row("group", "Group clips", E, {"secondary-g"}, GroupClips{});
    row("ungroup", "Ungroup", E, {"secondary-shift-g"}, UngroupClips{});
    row("compound", "Make a compound clip", E, {"alt-g", "secondary-alt-g"}, MakeCompound{});
    row("break-apart", "Break a compound clip apart", E, {"alt-shift-g", "secondary-alt-shift-g"},
        BreakApart{});
    row("bleep", "Bleep (beep out a word or detail)", E, {"b"}, BleepHere{});
    row("mark-in", "In point", E, {"i"}, MarkIn{});
    row("mark-out", "Out point", E, {"o"}, MarkOut{});
    row("clear-in-out", "Clear In and Out", E, {"alt-x"}, ClearInOut{});
    row("marker", "Add a marker", E, {"m"}, AddMarker{});
    row("undo", "Undo", E, {"secondary-z"}, Undo{});
    row("redo", "Redo", E, {"secondary-shift-z", "ctrl-y"}, Redo{});
    row("cut", "Cut", C, {"secondary-x"}, CutClips{});
    row("copy", "Copy", C, {"secondary-c"}, CopyClips{});
    row("paste", "Paste", C, {"secondary-v"}, PasteClips{});
    row("duplicate", "Duplicate", C, {"secondary-d"}, DuplicateClip{});
    row("copy-look", "Copy a clip's look", C, {"alt-secondary-c"}, CopyLook{});
    row("paste-look", "Paste a look", C, {"alt-secondary-v"}, PasteLook{});
    row("select-all", "Select all", C, {"secondary-a"}, SelectAll{});
    row("select-forward", "Select everything after the playhead", C, {"y"}, SelectForward{});
    row("zoom-in", "Zoom in", T, {"secondary-=", "secondary-+"}, ZoomIn{});
    row("zoom-out", "Zoom out", T, {"secondary--"}, ZoomOut{});
    row("zoom-fit", "Show the whole video", T, {"shift-z"}, ZoomToFit{});
    row("snapping", "Snapping on / off", T, {"n"}, ToggleSnapping{});
    row("camera-1", "Cut to camera 1", T, {"1"}, Camera1{});
    row("camera-2", "Cut to camera 2", T, {"2"}, Camera2{});
    row("camera-3", "Cut to camera 3", T, {"3"}, Camera3{});
    row("camera-4", "Cut to camera 4", T, {"4"}, Camera4{});
    // A global row gets no key context, and editor_keys_for_text_fields passes over it, so no
    // no-op is made for its keys in text fields.
    row("dismiss", "Clear the selection, close menus and windows", T, {"escape"}, Dismiss{}, true);
    row("shortcuts", "Show the shortcuts", T, {"shift-/", "?"}, ShowShortcuts{});
    row("new", "New project", J, {"secondary-n"}, NewProject{}, true);
    row("open", "Open a project file", J, {"secondary-o"}, OpenProject{}, true);
    row("save", "Save", J, {"secondary-s"}, SaveProject{}, true);
    row("save-as", "Save as a .tavelin file", J, {"secondary-shift-s"}, SaveProjectAs{}, true);
    row("import", "Add videos, photos or music", J, {"secondary-i"}, ImportMedia{}, true);
    row("export", "Export the video", J, {"secondary-e"}, ExportVideo{}, true);
    return t;
}

}  // namespace

const std::vector<ShortcutEntry>& shortcut_entries() {
    // Built on the first call and const from then on, so the pointers shortcut_entry hands out
    // stay valid until the program ends.
    static const std::vector<ShortcutEntry> table = make_entries();
    return table;
}

// Scans the table in order and gives null for an unknown id, so callers have to check the result.
const ShortcutEntry* shortcut_entry(std::string_view id) {
    for (const auto& e : shortcut_entries())
        if (e.id == id) return &e;
    return nullptr;
}

std::vector<std::string> Keymap::bindings_for_action(std::string_view id) const {
    // Finding the entry is what counts, not whether it holds keys: an empty override returns an
    // empty list and leaves the action unbound instead of falling back to the defaults.
    if (auto it = overrides.find(std::string(id)); it != overrides.end()) return it->second;
    if (const auto* e = shortcut_entry(id)) return {e->default_keys.begin(), e->default_keys.end()};
    return {};
}

Keymap& keymap_of(ui::App& app) {
    return app.global<Keymap>();
}

// Checks a key's text by parsing a copy with "secondary-" written as "ctrl-": "secondary-shift-g"
// is tested as "ctrl-shift-g". Callers still bind the text they passed in, so the rewrite affects
// the check alone.
bool is_valid_keystroke_text(std::string_view text) {
    if (text.empty()) return false;
    std::string t(text);
    // Replaces ten characters with five on every pass, so the text shrinks and the loop ends.
    for (std::size_t at; (at = t.find("secondary-")) != std::string::npos;)
        t.replace(at, 10, "ctrl-");
    return ui::Keystroke::parse(t).has_value();
}

std::vector<ui::Binding> default_key_bindings(const Keymap& keymap) {
    std::vector<ui::Binding> out;
    for (const auto& e : shortcut_entries()) {
        for (const auto& key : keymap.bindings_for_action(e.id)) {
            // An override can hold text that doesn't parse; that key is dropped while the row's
            // other keys are still bound.
            if (!is_valid_keystroke_text(key)) continue;
            // Rows that aren't global are tied to the "Editor" context. Two rows sharing a key
            // both get a binding, in table order.
            auto b = ui::Binding::make(
                key, e.action, e.global ? std::nullopt : std::optional<std::string>("Editor"));
            if (b) out.push_back(std::move(*b));
        }
    }
    return out;
}

namespace {

struct FieldKey {
    std::string_view key;
    ui::ActionBox action;
};

// The keys a text field keeps for itself; an editor row bound to one of them never fires there.
const std::vector<FieldKey>& text_field_keys() {
    namespace ti = text_input;
    // Matching is by spelling, which is why redo appears with its modifiers in both orders.
    // Shift-backspace and shift-delete are here so that in a field they delete text, although the
    // ripple-delete row has them as defaults.
    static const std::vector<FieldKey> keys = {
        {"backspace", ti::Backspace{}},
        {"delete", ti::Delete{}},
        {"left", ti::Left{}},
        {"right", ti::Right{}},
        {"shift-left", ti::SelectLeft{}},
        {"shift-right", ti::SelectRight{}},
        {"secondary-a", ti::SelectAll{}},
        {"secondary-v", ti::Paste{}},
        {"secondary-c", ti::Copy{}},
        {"secondary-x", ti::Cut{}},
        {"secondary-z", ti::Undo{}},
        {"secondary-shift-z", ti::Redo{}},
        {"shift-secondary-z", ti::Redo{}},
        {"ctrl-y", ti::Redo{}},
        {"secondary-y", ti::Redo{}},
        {"home", ti::Home{}},
        {"end", ti::End{}},
        {"enter", ti::Submit{}},
        {"escape", ti::Cancel{}},
        {"shift-backspace", ti::Backspace{}},
        {"shift-delete", ti::Delete{}},
    };
    return keys;
}

// Compares the text exactly, without parsing it, so a key written in a different modifier order
// counts as a different key.
bool is_text_field_key(std::string_view key) {
    const auto& keys = text_field_keys();
    return std::any_of(keys.begin(), keys.end(), [&](const FieldKey& k) { return k.key == key; });
}

}  // namespace

// Lists the keys that need a no-op in text fields: those of rows that aren't global, less the ones
// the field uses itself. With the defaults, "s" is listed, while "left" is not because the field
// moves its cursor with it.
std::vector<std::string> editor_keys_for_text_fields(const Keymap& keymap) {
    std::vector<std::string> out;
    for (const auto& e : shortcut_entries()) {
        if (e.global) continue;
        // bindings_for_action returns a fresh vector, so moving strings out of it leaves the
        // overrides untouched.
        for (auto& key : keymap.bindings_for_action(e.id))
            if (!is_text_field_key(key)) out.push_back(std::move(key));
    }
    // Two rows may be given the same key; sorting brings equal keys together before
    // merge_repeated_keys gets the list.
    std::sort(out.begin(), out.end());
    merge_repeated_keys(out);
    return out;
}

std::vector<ui::Binding> text_input_key_bindings(const Keymap& keymap) {
    std::vector<ui::Binding> out;
    // A key the toolkit can't make a binding from is left out without a report.
    auto add = [&](std::string_view key, ui::ActionBox action, const char* context) {
        if (auto b = ui::Binding::make(key, std::move(action), std::string(context)))
            out.push_back(std::move(*b));
    };
    const char* field = "TextInput";
    for (const FieldKey& k : text_field_keys()) add(k.key, k.action, field);
    // The field's context is deeper than the editor's, so without these no-ops a typed "s" would
    // split a clip. Overrides are followed too, since the list is made from the keymap.
    for (const auto& key : editor_keys_for_text_fields(keymap))
        if (is_valid_keystroke_text(key)) add(key, ui::NoAction{}, field);
    // Shift+S types a capital even where a row binds it.
    add("shift-s", ui::NoAction{}, field);
    // With the default rows "up" and "down" have just become no-ops for "TextInput"; these
    // bindings give them back their use in a "TextArea".
    add("up", text_input::Up{}, "TextArea");
    add("down", text_input::Down{}, "TextArea");
    return out;
}

std::vector<ui::Binding> all_key_bindings(const Keymap& keymap) {
    std::vector<ui::Binding> out;
    // Returns before the quit key is added as well, so that combination can also reach the
    // recorder.
    if (keymap.recording) return out;
    out = default_key_bindings(keymap);
    for (auto& b : text_input_key_bindings(keymap)) out.push_back(std::move(b));
    // Quit is not a table row, so no override can move or remove it.
    if (auto b = ui::Binding::make("secondary-q", Quit{})) out.push_back(std::move(*b));
    return out;
}

}  // namespace tavelin::app
