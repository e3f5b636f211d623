#pragma once
// Keystrokes as texts ("secondary-shift-z", "alt-,", "secondary--") and as typed by the user.
#include <optional>
#include <string>
#include <string_view>

class QKeyEvent;

namespace tavelin::ui {

struct Modifiers {
    bool control = false, alt = false, shift = false, platform = false, function = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
    bool any() const { return control || alt || shift || platform || function; }
};

struct Keystroke {
    Modifiers mods;
    // Lower-case key name: one character ("s", ",", "-") or a named key ("space", "left").
    // For a typed key it is the key without Shift's effect ("/" for Shift+/).
    std::string key;
    // The character the key produced, when it produced one ("?" for Shift+/).
    std::optional<std::string> key_char;

    // Prefixes in any order: "secondary-" (Ctrl on Linux), "ctrl-", "alt-", "shift-",
    // "platform-"/"super-", "fn-"; then one key name. Nothing for any other text.
    static std::optional<Keystroke> parse(std::string_view text);
    static Keystroke from_qt(const QKeyEvent& e);

    // Whether this bound keystroke matches a typed one: same modifiers and key, or the bound
    // key is the typed character ("?" matches Shift+/) with the same modifiers besides Shift.
    bool matches(const Keystroke& typed) const;
    // Canonical text: "ctrl-", "alt-", "shift-", "platform-", "fn-" in that order, then the key.
    std::string text() const;
    bool is_modifier_only() const;
};

}  // namespace tavelin::ui
