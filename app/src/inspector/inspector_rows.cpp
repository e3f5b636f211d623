#include "inspector/inspector_rows.h"

#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

Box choice_chip(std::string id, std::string label, bool selected) {
    Box b = tagged_div(ui::ElementId(std::move(id)));
    b.py(px(6))
        .px_(rem(0.75f))
        .border(1, rgb(selected ? palette::accent : palette::border))
        .radius(6)
        .text_size(12)
        .cursor(ui::Cursor::PointingHand);
    b.bg(selected ? rgba(palette::accent_tint) : rgb(palette::raised));
    b.child(ui::text(std::move(label)));
    return b;
}

Box section_label(std::string text) {
    Box b = div();
    b.text_size(11)
        .weight(600)
        .text_color(rgb(palette::text_dim))
        .m(ui::Edges<ui::Len>{rem(0.5f), px(0), px(0), px(0)})
        .child(ui::text(std::move(text)));
    return b;
}

Box chip_row() {
    Box b = div();
    b.row().wrap().gap(rem(0.375f));
    return b;
}

const char* inspector_tab_label(InspectorTab tab) {
    switch (tab) {
        case InspectorTab::Video:
            return "Video";
        case InspectorTab::Colour:
            return "Colour";
        case InspectorTab::Speed:
            return "Speed";
        case InspectorTab::Audio:
            return "Audio";
    }
    return "";
}

Box inspector_tab_button(InspectorTab tab, bool current) {
    static constexpr const char* kIds[] = {"tab-video", "tab-colour", "tab-speed", "tab-audio"};
    Box b = tagged_div(kIds[std::size_t(tab) & 3]);
    b.grow(1).basis(px(0)).py(px(5)).radius(6).text_size(12).text_center().cursor(
        ui::Cursor::PointingHand);
    if (current) {
        b.bg(rgb(palette::surface)).text_color(rgb(palette::text_bright));
    } else {
        b.text_color(rgb(palette::text_muted));
        hover_text_bright(b);
    }
    b.child(ui::text(inspector_tab_label(tab)));
    return b;
}

}  // namespace tavelin::app
