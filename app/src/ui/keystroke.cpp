/*
 * Turns binding texts and Qt key events into the same form, a set of modifiers and a lower-case
 * key name, so that the two can be compared. parse checks a text against the name tables, while
 * from_qt produces names from Qt key codes and keeps the typed character beside them. matches then
 * compares a bound keystroke with a typed one, first by key and then by that character. A name
 * spelled differently in the tables and in named_key would parse but not match its key.
 */
#include "ui/keystroke.h"

#include <QKeyEvent>
#include <array>

namespace tavelin::ui {

namespace {

// The array size must equal the number of names: a larger one leaves empty entries at the end, and
// is_named_key would then accept an empty key.
constexpr std::array<std::string_view, 23> kNamedKeys = {
    "space",  "left",   "right", "up",  "down",   "home",     "end",    "backspace",
    "delete", "escape", "enter", "tab", "pageup", "pagedown", "insert", "f1",
    "f2",     "f3",     "f4",    "f5",  "f6",     "f7",       "f8"};
constexpr std::array<std::string_view, 4> kMoreNamedKeys = {"f9", "f10", "f11", "f12"};
constexpr std::array<std::string_view, 7> kModifierKeys = {
    "alt", "cmd", "ctrl", "shift", "control", "platform", "function"};

bool is_named_key(std::string_view k) {
    for (auto n : kNamedKeys)
        if (n == k) return true;
    for (auto n : kMoreNamedKeys)
        if (n == k) return true;
    for (auto n : kModifierKeys)
        if (n == k) return true;
    return false;
}

// One UTF-8 character that is not blank, not a control and not an upper-case ASCII letter.
bool is_single_char_key(std::string_view k) {
    if (k.empty()) return false;
    unsigned char c0 = static_cast<unsigned char>(k[0]);
    // The lead byte alone gives the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
    // three. A continuation byte gives 0 and is rejected. The bytes after the first are only
    // counted.
    size_t len = c0 < 0x80 ? 1 : (c0 >> 5) == 6 ? 2 : (c0 >> 4) == 14 ? 3 : (c0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || k.size() != len) return false;
    if (len == 1) return c0 > 0x20 && c0 < 0x7f && !(c0 >= 'A' && c0 <= 'Z');
    return true;
}

// The unshifted key of a US layout for the symbol Shift produced.
char unshifted(char c) {
    // The two strings run in parallel, so they must stay equally long and in the same order: '%'
    // is at index 6 of from, and to[6] is '5'.
    static constexpr std::string_view from = "?+!@#$%^&*()_{}|:\"<>~";
    static constexpr std::string_view to = "/=1234567890-[]\\;',.`";
    auto i = from.find(c);
    return i == std::string_view::npos ? c : to[i];
}

std::string named_key(int key) {
    switch (key) {
        case Qt::Key_Space:
            return "space";
        case Qt::Key_Left:
            return "left";
        case Qt::Key_Right:
            return "right";
        case Qt::Key_Up:
            return "up";
        case Qt::Key_Down:
            return "down";
        case Qt::Key_Home:
            return "home";
        case Qt::Key_End:
            return "end";
        case Qt::Key_Backspace:
            return "backspace";
        case Qt::Key_Delete:
            return "delete";
        case Qt::Key_Escape:
            return "escape";
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return "enter";
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab. Naming it "tab" while from_qt keeps the shift modifier
        // lets it match a binding for "shift-tab".
        case Qt::Key_Backtab:
            return "tab";
        case Qt::Key_PageUp:
            return "pageup";
        case Qt::Key_PageDown:
            return "pagedown";
        case Qt::Key_Insert:
            return "insert";
        case Qt::Key_Shift:
            return "shift";
        case Qt::Key_Control:
            return "control";
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return "alt";
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return "platform";
        default:
            break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return "f" + std::to_string(key - Qt::Key_F1 + 1);
    // An empty name tells from_qt to derive the key from its code or its text.
    return {};
}

}  // namespace

std::optional<Keystroke> Keystroke::parse(std::string_view text) {
    struct Prefix {
        std::string_view text;
        bool Modifiers::*flag;
    };
    static constexpr Prefix prefixes[] = {
        {"secondary-", &Modifiers::control}, {"ctrl-", &Modifiers::control},
        {"alt-", &Modifiers::alt},           {"shift-", &Modifiers::shift},
        {"platform-", &Modifiers::platform}, {"super-", &Modifiers::platform},
        {"fn-", &Modifiers::function},
    };
    Keystroke k;
    bool consumed = true;
    // Each pass strips one prefix and starts over, which allows any order and repeats.
    // "secondary-shift-z" becomes control, shift and "z". A bare "ctrl-" is not stripped, as
    // nothing follows it, and then fails as a key name.
    while (consumed) {
        consumed = false;
        for (const auto& p : prefixes) {
            // A prefix needs a key after it: "secondary--" is Ctrl and the key "-".
            if (text.size() > p.text.size() && text.starts_with(p.text)) {
                k.mods.*p.flag = true;
                text.remove_prefix(p.text.size());
                consumed = true;
                break;
            }
        }
    }
    if (!is_named_key(text) && !is_single_char_key(text)) return std::nullopt;
    k.key = std::string(text);
    return k;
}

Keystroke Keystroke::from_qt(const QKeyEvent& e) {
    Keystroke k;
    auto m = e.modifiers();
    k.mods.control = m & Qt::ControlModifier;
    k.mods.alt = m & Qt::AltModifier;
    k.mods.shift = m & Qt::ShiftModifier;
    k.mods.platform = m & Qt::MetaModifier;
    k.key = named_key(e.key());
    // A modifier key by itself does not hold itself.
    if (k.key == "shift") k.mods.shift = false;
    if (k.key == "control") k.mods.control = false;
    if (k.key == "alt") k.mods.alt = false;
    if (k.key == "platform") k.mods.platform = false;
    QString text = e.text();
    // Enter and similar keys carry control characters as their text; these must not become
    // key_char.
    bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (printable) k.key_char = text.toStdString();
    if (k.key.empty()) {
        int key = e.key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            // Qt's letter codes are the same with and without Shift, so Shift+Z gives "z" and the
            // shift modifier remains in mods.
            k.key = std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
        } else if (key > 0x20 && key < 0x7f) {
            char c = static_cast<char>(key);
            // Qt gives the code of the shifted symbol: Shift+/ on a US layout arrives as '?', is
            // stored as "/" with shift set, and keeps "?" in key_char.
            k.key = std::string(1, k.mods.shift ? unshifted(c) : c);
        } else if (printable) {
            k.key = text.toLower().toStdString();
        }
    }
    return k;
}

bool Keystroke::matches(const Keystroke& typed) const {
    if (mods == typed.mods && key == typed.key) return true;
    if (typed.key_char && *typed.key_char == key) {
        Modifiers a = mods, b = typed.mods;
        // Shift was already used to produce the character, so a bound "?" without shift matches
        // Shift+/. The other modifiers must still agree.
        a.shift = b.shift = false;
        return a == b;
    }
    return false;
}

// For a parsed keystroke, parsing this text gives an equal one back; aliases are normalized, so
// "secondary-z" becomes "ctrl-z". key_char is not part of the text.
std::string Keystroke::text() const {
    std::string s;
    if (mods.control) s += "ctrl-";
    if (mods.alt) s += "alt-";
    if (mods.shift) s += "shift-";
    if (mods.platform) s += "platform-";
    if (mods.function) s += "fn-";
    return s + key;
}

bool Keystroke::is_modifier_only() const {
    for (auto n : kModifierKeys)
        if (n == key) return true;
    // from_qt leaves the key empty when it finds no name for it; such a press counts as
    // modifier-only too.
    return key.empty();
}

}  // namespace tavelin::ui
