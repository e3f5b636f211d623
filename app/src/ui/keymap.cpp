/*
 * Keeps key bindings in the order they were added and picks those that apply to the focused
 * element. Both lookups go through context_depth, which turns a binding's context into an index on
 * the root-first path. They return pointers into the keymap's own vector, so do not hold one
 * across bind or clear.
 */
#include "ui/keymap.h"

#include <algorithm>

namespace tavelin::ui {

std::optional<Binding> Binding::make(std::string_view keystroke, ActionBox action,
                                     std::optional<std::string> context) {
    auto k = Keystroke::parse(keystroke);
    if (!k) return std::nullopt;
    return Binding{{*k}, std::move(action), std::move(context)};
}

// Only the space character separates names; runs of spaces and an empty text add no empty name.
ContextSet parse_context(std::string_view text) {
    ContextSet out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j > i) out.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

void Keymap::bind(std::vector<Binding> bindings) {
    for (auto& b : bindings) bindings_.push_back(std::move(b));
}

namespace {

// Depth of the deepest element on the path carrying the binding's context: -1 for a global
// binding, -2 when the context is not on the path at all.
int context_depth(const Binding& b, const std::vector<ContextSet>& path) {
    if (!b.context) return -1;
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
        const auto& set = path[static_cast<size_t>(i)];
        if (std::find(set.begin(), set.end(), *b.context) != set.end()) return i;
    }
    return -2;
}

}  // namespace

const Binding* Keymap::resolve(const Keystroke& typed, const std::vector<ContextSet>& path) const {
    const Binding* best = nullptr;
    int best_depth = -2;
    for (const auto& b : bindings_) {
        if (b.keys.size() != 1 || !b.keys[0].matches(typed)) continue;
        int d = context_depth(b, path);
        if (d == -2) continue;
        // With >= a later binding replaces an earlier one of equal depth. On a path of two sets a
        // global binding has depth -1 and one for the inner set 1, so the inner one wins wherever
        // it stands in the list.
        if (d >= best_depth) {
            best = &b;
            best_depth = d;
        }
    }
    return best;
}

std::vector<const Binding*> Keymap::bindings_for(const Action& action,
                                                 const std::vector<ContextSet>& path) const {
    std::vector<const Binding*> out;
    for (const auto& b : bindings_) {
        // No comparison between depths here: a listed binding can still lose its key in resolve to
        // one of a deeper context.
        if (b.keys.size() == 1 && b.action && b.action->equals(action) &&
            context_depth(b, path) != -2)
            out.push_back(&b);
    }
    return out;
}

}  // namespace tavelin::ui
