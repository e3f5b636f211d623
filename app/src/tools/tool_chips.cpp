// The pieces every row of the tool panel is built from, so that all panels look alike.
#include <cctype>

#include "brevel/click_notify.h"
#include "inspector/grading_state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "text/state.h"
#include "tools/state.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// Makes the styled boxes that the tool sections put together, from a label, an id and a selected
// flag. Most of them only look the part: the caller attaches the click handler. The exception is
// more_toggle_button, which flips a flag in the view that more_flag_for finds by the button's id.
Box tool_chip(const std::string& id, std::string label, bool selected) {
    Box b = tagged_div(ui::ElementId(id));
    b.py(px(5))
        .px_(rem(0.625f))
        .radius(8)
        .border(1, rgb(selected ? palette::accent : palette::border))
        .bg(selected ? rgba(palette::accent_tint) : rgb(palette::raised))
        .text_size(12.5f)
        .weight(selected ? 500 : 400)
        .cursor(ui::Cursor::PointingHand);
    b.child(ui::text(std::move(label)));
    return b;
}

// Without a picture the square stays as a plain surface, so the tile keeps its size.
Box tool_tile(const std::string& id, std::string label, bool selected,
              std::shared_ptr<const ui::Picture> picture) {
    Box tile = tagged_div(ui::ElementId(id));
    tile.w(px(60)).col().items(ui::Align::Center).gap(px(4)).cursor(ui::Cursor::PointingHand);
    Box square = div();
    // The border is 2 wide even when unselected, only transparent, so selecting a tile doesn't
    // shift its content.
    square.size(px(52))
        .radius(8)
        .border(2, selected ? rgb(palette::accent) : ui::Color::transparent())
        .bg(rgb(palette::surface))
        .clip();
    if (picture) square.child(ui::image(std::move(picture), ui::Fit::Fill).size(ui::full()));
    tile.child(std::move(square));
    tile.child(div()
                   .text_size(11)
                   .text_color(rgb(selected ? palette::text_bright : palette::text_muted))
                   .child(ui::text(std::move(label))));
    return tile;
}

// Returns a reference into the view's state, to be used at once and not stored. An id not listed
// here shares tool_panel_more, so a toggle that needs its own state must be added above the last
// line.
bool& more_flag_for(Brevel& view, const std::string& id) {
    if (id == "text-more") return view.text->text_tool_more;
    if (id == "titles-more") return view.text->titles_more_shown;
    if (id == "insp-filter-more") return grading_state(view).more_filters;
    return view.tools->tool_panel_more;
}

// The expanded argument only picks the text; the click flips the flag itself. Callers should pass
// the value of that same flag.
Box more_toggle_button(const std::string& id, bool expanded, ui::Ctx<Brevel>& cx) {
    Box b = tagged_div(ui::ElementId(id));
    b.py(px(5))
        .px_(rem(0.625f))
        .radius(8)
        .border(1, rgb(palette::border_strong))
        .text_size(12.5f)
        .text_color(rgb(palette::text_muted))
        .self_align(ui::Align::Start)
        .cursor(ui::Cursor::PointingHand);
    b.child(ui::text(expanded ? "Fewer" : "More\u2026"));
    // The id is copied into the handler and the flag looked up at the click, so no reference into
    // the view is kept between drawings.
    b.on_click(on_click_notify(cx, [id](Brevel& v) {
        bool& flag = more_flag_for(v, id);
        flag = !flag;
    }));
    return b;
}

Box tool_section_label(std::string label) {
    Box row = div();
    if (qa_port()) {
        std::string heading = label;
        // The cast matters for labels with non-ASCII bytes: tolower is undefined for negative
        // values other than EOF. "Ramp" is tagged with "group-" and "ramp".
        for (char& c : heading) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        qa_tag(row, "group-", heading);
    }
    row.row().items(ui::Align::Center).gap(px(6));
    row.child(effects_panel_divider());
    row.child(div()
                  .text_size(10.5f)
                  .weight(600)
                  .text_color(rgb(palette::text_dim))
                  .child(ui::text(std::move(label))));
    return row;
}

Box tool_divider() {
    Box line = div();
    // Without shrink(0) the line could be squeezed away in a panel short of height.
    line.h(px(1)).w(ui::full()).shrink(0).bg(rgb(palette::border));
    return line;
}

Box tool_chip_row(bool centred) {
    return chip_row(centred);
}

Box effects_panel_divider() {
    Box d = div();
    d.w(px(1)).h(px(24)).m(ui::Edges<ui::Len>{px(0), rem(0.25f), px(0), rem(0.25f)});
    d.bg(rgb(palette::border));
    return d;
}

Box effects_panel_caption(std::string text) {
    Box c = div();
    c.text_size(12).text_color(rgb(palette::text_muted)).child(ui::text(std::move(text)));
    return c;
}

}  // namespace tavelin::app
