#pragma once
// What a built panel shows: the element ids in drawing order, which of them are drawn as
// chosen (the accent border), and which are dimmed.
#include <string>
#include <string_view>
#include <vector>

#include "shell/theme.h"
#include "ui/ui.h"

namespace tavelin::app::test {

struct PanelIds {
    std::vector<std::string> all, chosen, dimmed;

    bool has(std::string_view id) const {
        for (const auto& s : all)
            if (s == id) return true;
        return false;
    }
    // The ids that begin with the prefix, in order.
    std::vector<std::string> starting(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& s : all)
            if (s.starts_with(prefix)) out.push_back(s);
        return out;
    }
    std::vector<std::string> chosen_starting(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& s : chosen)
            if (s.starts_with(prefix)) out.push_back(s);
        return out;
    }
};

inline void collect_ids(const ui::Element* e, PanelIds& out) {
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return;
    if (box->element_id()) {
        const std::string id = box->element_id()->text();
        out.all.push_back(id);
        if (box->style.border_color == rgb(palette::accent)) out.chosen.push_back(id);
        if (box->style.opacity < 0.5f) out.dimmed.push_back(id);
    }
    for (const auto& kid : box->kids()) collect_ids(kid.get(), out);
}

inline PanelIds ids_of(const ui::Element& e) {
    PanelIds out;
    collect_ids(&e, out);
    return out;
}

}  // namespace tavelin::app::test
