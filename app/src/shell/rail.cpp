/*
 * Builds the boxes of the left rail and of the Home screen, and returns each by value for the
 * caller to place. Buttons and navigation items follow one pattern: a div tagged with the id,
 * colours picked by the active flag, a hover style, then icon and label. None of these functions
 * attaches a click handler.
 */
#include "shell/rail.h"

#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

using ui::Box;
using ui::px;
using ui::rem;

Box rail_column(bool advanced) {
    Box b = ui::div();
    // Zero grow and shrink hold the rail at 72 or 76 px however the row around it is resized.
    b.w(px(advanced ? 72 : 76))
        .grow(0)
        .shrink(0)
        .col()
        .gap(px(2))
        .py(rem(0.5f))
        .px_(px(6))
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{0, 1, 0, 0}, rgb(palette::border));
    return b;
}

Box rail_button(bool compact, const ui::ElementId& id, std::string_view icon, std::string label,
                bool active) {
    // One colour is used twice, since the icon is given its colour separately from the label's
    // text colour.
    const uint32_t colour = active ? palette::text_bright : palette::text_muted;
    const float icon_size = compact ? 18 : 22;
    Box b = tagged_div(id);
    b.col()
        .items(ui::Align::Center)
        .gap(px(compact ? 1 : 4))
        .py(px(compact ? 2 : 10))
        .radius(6)
        .text_color(rgb(colour))
        .text_size(compact ? 10.5f : 11)
        .cursor(ui::Cursor::PointingHand);
    if (compact) b.line_height(ui::line_px(12));
    // An inactive button has no background of its own until the pointer is over it.
    if (active) b.bg(rgb(palette::surface));
    hover_bg_surface_text_bright(b);
    b.child(ui::icon(std::string(icon), icon_size, icon_size).color(rgb(colour)));
    b.child(ui::text(std::move(label)));
    // The tooltip is asked for by the id's text, so changing a button's id also changes what is
    // requested here.
    with_auto_tooltip(b, id.text());
    return b;
}

Box nav_item(const ui::ElementId& id, std::string_view icon, std::string label, bool active) {
    const uint32_t colour = active ? palette::text_bright : palette::text_muted;
    Box b = tagged_div(id);
    b.row()
        .items(ui::Align::Center)
        .gap(rem(0.75f))
        .py(px(9))
        .px_(rem(0.75f))
        .radius(6)
        .text_color(rgb(colour))
        .cursor(ui::Cursor::PointingHand);
    if (active) b.bg(rgb(palette::surface));
    // Hover uses the raised colour here, so an active item, which rests on the surface colour,
    // also changes under the pointer.
    hover_bg_raised_text_bright(b);
    b.child(ui::icon(std::string(icon), 18, 18).color(rgb(colour)));
    b.child(ui::text(std::move(label)));
    return b;
}

Box start_card(const ui::ElementId& id, std::string_view icon, std::string title,
               std::string description, bool featured) {
    Box b = tagged_div(id);
    // The badge below is placed absolutely, and this makes the card the box its offsets are
    // measured from.
    b.relative()
        .flex1()
        .min_w(px(0))
        .min_h(px(190))
        .col()
        .gap(rem(0.5f))
        .p(rem(1.5f))
        .radius(16)
        .border(1, featured ? rgba(0x7C5CFF80) : rgb(palette::border))
        .cursor(ui::Cursor::PointingHand);
    if (featured)
        b.bg(ui::Gradient{200, rgba(0x7C5CFF46), 0, rgb(palette::panel), 60});
    else
        b.bg(rgb(palette::panel));
    // Only the border colour changes on hover, so the gradient of a featured card stays visible.
    hover_border_accent(b);
    if (featured) {
        Box badge = ui::div();
        badge.absolute()
            .top(rem(1))
            .right(rem(1))
            .px_(rem(0.5f))
            .radius(9999)
            .bg(rgba(palette::accent_tint))
            .text_size(11)
            .text_color(rgb(palette::accent_light))
            .child(ui::text("Most popular"));
        b.child(std::move(badge));
    }
    Box tile = ui::div();
    tile.size(px(44))
        .m(ui::Edges<ui::Len>{px(0), px(0), rem(0.75f), px(0)})
        .radius(12)
        .center()
        .bg(rgb(featured ? palette::accent : palette::surface))
        .child(ui::icon(std::string(icon), 18, 18).color(rgb(palette::text_bright)));
    b.child(std::move(tile));
    b.child(ui::text(std::move(title)).text_size(18).weight(600));
    b.child(ui::text(std::move(description)).text_size(12.5f).text_color(rgb(palette::text_muted)));
    return b;
}

}  // namespace tavelin::app
