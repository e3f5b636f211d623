#pragma once
// The user's own keys: the shortcut file, the ready-made layouts, recording a new key and
// the texts of key chips.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/key_table.h"
#include "ui/ui.h"

namespace tavelin::app {

// What a recording fills: the key at a position of the row's list, or a new one at the end.
struct ShortcutSlot {
    std::optional<std::size_t> replace;
    friend bool operator==(const ShortcutSlot&, const ShortcutSlot&) = default;
};

struct ShortcutPreset {
    std::string_view label;
    std::vector<std::pair<std::string_view, std::vector<std::string_view>>> rows;
};
const std::vector<ShortcutPreset>& shortcut_presets();

void load_shortcut_overrides(const std::filesystem::path& path, ui::App& app);
void save_shortcut_overrides(ui::App& app);
// The one way keys change: a key given to this row leaves every other row.
void set_shortcut_keys(std::string_view id, std::vector<std::string> keys, ui::App& app);
void apply_shortcut_preset(std::size_t index, ui::App& app);
std::optional<std::size_t> active_shortcut_preset(const Keymap& keymap);
void store_recorded_key(std::string_view id, ShortcutSlot slot, const std::string& text,
                        ui::App& app);

// The file's bytes for a set of overrides.
std::string shortcut_file_text(const Keymap& keymap);

// The stored text of a typed keystroke; none for an empty key or a modifier alone.
std::optional<std::string> keystroke_text(const ui::Keystroke& keystroke);
// A key chip's text: "secondary-shift-z" shows as Ctrl+Shift+Z.
std::string keystroke_display_text(std::string_view text);

class Brevel;

// A key recording for the row's slot: the next key pressed becomes its binding.
void start_shortcut_recording(Brevel& view, std::string id, ShortcutSlot slot, ui::Window& window,
                              ui::App& app);
// True when the key was taken by a recording.
bool on_shortcut_key(Brevel& view, const ui::Keystroke& key, ui::App& app);
void cancel_shortcut_recording(Brevel& view, ui::App& app);
// Takes the key at that position away from the row; a position past its keys does nothing.
void remove_shortcut_binding(std::string_view id, std::size_t position, ui::App& app);

}  // namespace tavelin::app
