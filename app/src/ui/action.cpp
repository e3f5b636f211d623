/*
 * Keeps the process-wide list of named action factories: add stores a factory under a name, and
 * build runs the matching one to make an ActionBox.
 */
#include "ui/action.h"

namespace tavelin::ui {

ActionRegistry& ActionRegistry::instance() {
    static ActionRegistry r;
    return r;
}

ActionRegistry::ActionRegistry() {
    add<NoAction>();
}

void ActionRegistry::add(std::string name, std::function<ActionBox()> make) {
    for (auto& e : entries_) {
        // A repeated name replaces the factory in place, so names stay unique and keep their first
        // position.
        if (e.first == name) {
            e.second = std::move(make);
            return;
        }
    }
    entries_.emplace_back(std::move(name), std::move(make));
}

std::optional<ActionBox> ActionRegistry::build(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.first == name) return e.second();
    return std::nullopt;
}

std::vector<std::string> ActionRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

}  // namespace tavelin::ui
