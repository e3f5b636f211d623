#pragma once
// Key bindings and their resolution against the key contexts of the focused element's path.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/action.h"
#include "ui/keystroke.h"

namespace tavelin::ui {

struct Binding {
    std::vector<Keystroke> keys;
    ActionBox action;
    // A key context name ("Editor", "TextInput"); none makes the binding global.
    std::optional<std::string> context;

    // Nothing when the keystroke text does not parse.
    static std::optional<Binding> make(std::string_view keystroke, ActionBox action,
                                       std::optional<std::string> context = std::nullopt);
};

// The contexts of one element on the focus path: "TextInput TextArea" gives two names.
using ContextSet = std::vector<std::string>;
ContextSet parse_context(std::string_view text);

class Keymap {
public:
    void clear() { bindings_.clear(); }
    void bind(std::vector<Binding> bindings);
    const std::vector<Binding>& bindings() const { return bindings_; }

    // The binding a typed keystroke selects on a path of context sets (root first): among
    // one-keystroke bindings whose context is on the path (or that are global), the one of the
    // deepest context wins; at equal depth the later binding wins.
    const Binding* resolve(const Keystroke& typed, const std::vector<ContextSet>& path) const;
    // Bindings of exactly one keystroke for the action that are active on the path, in binding
    // order (global ones included).
    std::vector<const Binding*> bindings_for(const Action& action,
                                             const std::vector<ContextSet>& path) const;

private:
    std::vector<Binding> bindings_;
};

}  // namespace tavelin::ui
