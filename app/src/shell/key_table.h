#pragma once
// The editor's key map: the fixed table of rows, the user's overrides held by the
// application, and the binding pass that turns both into the toolkit's bindings.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui.h"

namespace tavelin::app {

struct ShortcutEntry {
    std::string_view id;
    std::string_view label;
    std::string_view group;
    std::vector<std::string_view> default_keys;
    ui::ActionBox action;
    // Bound without key context, so it works wherever focus is.
    bool global = false;
};

// The 61 rows, in the order of the shortcut editor and of binding.
const std::vector<ShortcutEntry>& shortcut_entries();
const ShortcutEntry* shortcut_entry(std::string_view id);

// The application-wide key-map state.
struct Keymap {
    std::optional<std::filesystem::path> path;
    // By id; an entry replaces the row's default keys completely.
    std::map<std::string, std::vector<std::string>> overrides;
    // While set there is no binding at all, so every key reaches the shortcut recorder.
    bool recording = false;

    // The override when there is one (even empty), else the row's defaults, else nothing.
    std::vector<std::string> bindings_for_action(std::string_view id) const;
};

Keymap& keymap_of(ui::App& app);

bool is_valid_keystroke_text(std::string_view text);

std::vector<ui::Binding> default_key_bindings(const Keymap& keymap);
std::vector<std::string> editor_keys_for_text_fields(const Keymap& keymap);
std::vector<ui::Binding> text_input_key_bindings(const Keymap& keymap);

// Every binding of the program in its order: the rows, the text field's table, the quit key.
std::vector<ui::Binding> all_key_bindings(const Keymap& keymap);

}  // namespace tavelin::app
