/*
 * Builds the styled boxes for the program's buttons and chips. The text buttons share one base
 * that sets shape, icon, label and tooltip, and each look then adds its colours and its hover
 * style on top. Chips and icon buttons start from their own tagged box instead. Nothing is kept
 * between calls: a selected or disabled look comes from the arguments, so a changed state needs
 * the box built again.
 */
#include "shell/buttons.h"

#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

using ui::Box;
using ui::px;
using ui::rem;

// The label gets no colour here, so a caller using this directly sets one or takes what the box
// inherits. Without an icon the label stands alone in the centre.
Box button(const ui::ElementId& id, Icon icon, std::string label) {
    Box b = tagged_div(id);
    b.row().center().gap(rem(0.5f)).h(px(34)).px_(rem(1)).radius(6).weight(500).cursor(
        ui::Cursor::PointingHand);
    // The icon keeps its own colour whatever the label's.
    if (icon) b.child(ui::icon(std::string(*icon), 18, 18).color(rgb(palette::text_bright)));
    b.child(ui::text(std::move(label)));
    // The tooltip is found by the id's text, so changing an id can change or lose its tooltip.
    with_auto_tooltip(b, id.text());
    return b;
}

Box secondary_button(const ui::ElementId& id, Icon icon, std::string label) {
    Box b = button(id, icon, std::move(label));
    b.text_color(rgb(palette::text_muted));
    hover_bg_surface_text_bright(b);
    return b;
}

Box primary_button(const ui::ElementId& id, Icon icon, std::string label) {
    Box b = button(id, icon, std::move(label));
    b.text_color(rgb(palette::white)).bg(rgb(palette::accent));
    hover_bg_accent_light(b);
    return b;
}

Box danger_button(const ui::ElementId& id, Icon icon, std::string label) {
    Box b = button(id, icon, std::move(label));
    b.text_color(rgb(palette::white)).bg(rgb(palette::danger));
    hover_bg_danger(b);
    return b;
}

// Selection changes the border and the fill but not the size, so a row of chips doesn't shift when
// one is picked.
Box chip(const ui::ElementId& id, std::string label, bool selected) {
    Box b = tagged_div(id);
    b.py(px(5))
        .px_(rem(0.625f))
        .radius(7)
        .border(1, rgb(selected ? palette::accent : palette::border))
        .text_size(12)
        .cursor(ui::Cursor::PointingHand);
    if (selected)
        b.bg(rgba(palette::accent_tint));
    else
        b.bg(rgb(palette::raised));
    b.child(ui::text(std::move(label)));
    return b;
}

Box option_chip(const ui::ElementId& id, std::string label, bool selected) {
    Box b = chip(id, std::move(label), selected);
    hover_border_strong(b);
    return b;
}

Box chip_row(bool centred) {
    Box row = ui::div();
    row.row().wrap().gap(px(6));
    if (centred) row.items(ui::Align::Center);
    return row;
}

// A disabled button keeps its size and loses only the hand cursor, the hover and the brighter
// icon. Clicks are not blocked here: the caller decides whether to add a handler.
Box icon_button(const ui::ElementId& id, std::string_view icon, bool enabled) {
    Box b = tagged_div(id);
    b.size(px(34)).center().radius(6);
    if (enabled) {
        b.cursor(ui::Cursor::PointingHand);
        hover_bg_surface(b);
    }
    b.child(ui::icon(std::string(icon), 18, 18)
                .color(rgb(enabled ? palette::text_muted : palette::text_dim)));
    return b;
}

Box toolbar_icon_button(const ui::ElementId& id, std::string_view icon, std::string label,
                        bool enabled) {
    // One colour serves both label and icon, so they dim together when disabled.
    const uint32_t colour = enabled ? palette::text_muted : palette::text_dim;
    Box b = tagged_div(id);
    b.min_w(px(64))
        .col()
        .items(ui::Align::Center)
        .gap(rem(0.25f))
        .py(px(6))
        .px_(rem(0.25f))
        .radius(6)
        .text_size(11)
        .text_color(rgb(colour));
    if (enabled) {
        b.cursor(ui::Cursor::PointingHand);
        hover_bg_surface_text_bright(b);
    }
    // Set on the icon itself, so the button's hover colour does not reach it.
    b.child(ui::icon(std::string(icon), 20, 20).color(rgb(colour)));
    auto tip = tooltip_text_for_id(id.text());
    // Worked out before the label is moved into the text below; after that move it could no longer
    // serve as the fallback.
    SharedText text = key_label(tip ? *tip : label);
    b.child(ui::text(std::move(label)));
    attach_tip(b, std::move(text));
    return b;
}

}  // namespace tavelin::app
