/*
 * Supplies the shared look of the interface: hover styles, a soft shadow, colour parsing and small
 * text boxes. Each hover helper builds a delta of the properties it changes and passes it to
 * set_hover_style, which first drops any earlier hover style. So of two helpers called on one
 * element only the last has effect, and a new combination needs a helper of its own. The helpers
 * return the element they were given, so calls can be nested or chained.
 */
#include "shell/theme.h"

#include "tavelin/core/records/graphic.h"

namespace tavelin::app {

using ui::Box;
using ui::PaintDelta;

Box& set_hover_style(Box& e, const PaintDelta& d) {
    // The UI layer merges hover styles; a theme style stands alone.
    if (auto* i = e.interactivity()) i->hover_style.reset();
    return e.hover(d);
}

namespace {

// This and the next two builders each fill a single field, so a hover leaves the element's other
// properties alone.
PaintDelta bg(ui::Color c) {
    PaintDelta d;
    d.bg = ui::Background(c);
    return d;
}
PaintDelta text(ui::Color c) {
    PaintDelta d;
    d.text_color = c;
    return d;
}
PaintDelta border(ui::Color c) {
    PaintDelta d;
    d.border_color = c;
    return d;
}
// Takes the first delta by value, so the merge changes a copy. The pairs passed in this file set
// different fields, which makes their order irrelevant.
PaintDelta both(PaintDelta a, const PaintDelta& b) {
    a.merge(b);
    return a;
}

}  // namespace

Box& hover_bg_surface_text_bright(Box& e) {
    return set_hover_style(e, both(bg(rgb(palette::surface)), text(rgb(palette::text_bright))));
}
Box& hover_bg_danger(Box& e) {
    return set_hover_style(e, bg(rgb(palette::danger_hover)));
}
Box& hover_bg_accent_light(Box& e) {
    return set_hover_style(e, bg(rgb(palette::accent_light)));
}
Box& hover_text_bright(Box& e) {
    return set_hover_style(e, text(rgb(palette::text_bright)));
}
Box& hover_bg_accent_text_white(Box& e) {
    return set_hover_style(e, both(bg(rgb(palette::accent)), text(rgb(palette::white))));
}
Box& hover_bg_surface(Box& e) {
    return set_hover_style(e, bg(rgb(palette::surface)));
}
Box& hover_border_strong(Box& e) {
    return set_hover_style(e, border(rgb(palette::border_strong)));
}
Box& hover_border_accent_bg_surface(Box& e) {
    return set_hover_style(e, both(border(rgb(palette::accent)), bg(rgb(palette::surface))));
}
Box& hover_bg_accent_tint(Box& e) {
    // Goes through rgba, unlike its neighbours, because this palette entry carries its own alpha.
    return set_hover_style(e, bg(rgba(palette::accent_tint)));
}
Box& hover_bg_raised(Box& e) {
    return set_hover_style(e, bg(rgb(palette::raised)));
}
Box& hover_border_accent(Box& e) {
    return set_hover_style(e, border(rgb(palette::accent)));
}
Box& hover_bg_accent(Box& e) {
    return set_hover_style(e, bg(rgb(palette::accent)));
}
Box& hover_bg_scrim(Box& e) {
    return set_hover_style(e, bg(rgba(0x000000DC)));
}
Box& hover_border_strong_bg_raised(Box& e) {
    return set_hover_style(e, both(border(rgb(palette::border_strong)), bg(rgb(palette::raised))));
}
Box& hover_fade(Box& e) {
    PaintDelta d;
    // Dims the element as a whole instead of recolouring it, so it works on any background.
    d.opacity = 0.85f;
    return set_hover_style(e, d);
}
Box& hover_text_accent(Box& e) {
    return set_hover_style(e, text(rgb(palette::accent)));
}
Box& hover_border_accent_text_bright(Box& e) {
    return set_hover_style(e, both(border(rgb(palette::accent)), text(rgb(palette::text_bright))));
}
Box& hover_bg_raised_text_bright(Box& e) {
    return set_hover_style(e, both(bg(rgb(palette::raised)), text(rgb(palette::text_bright))));
}

// Sets the complete shadow list in one call: two black layers, each at a tenth of full opacity.
Box& with_soft_shadow(Box& e) {
    const ui::Color shade{0, 0, 0, 0.1f};
    return e.shadows({{0, 10, 15, -3, shade}, {0, 4, 6, -4, shade}});
}

ui::Color hex_colour(std::string_view text) {
    const core::Rgb c = core::parse_hex_color(text);
    // Packs the channels into the form rgb takes: 0x12, 0x34 and 0x56 give 0x120000 | 0x3400 |
    // 0x56 = 0x123456.
    return rgb((std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b);
}

// Size and colour are set on the box, and the text child takes them from there; muted_text and
// dim_text differ only in the colour they pass.
Box text_line(std::string text, float size, std::uint32_t colour) {
    Box b = ui::div();
    b.text_size(size).text_color(rgb(colour)).child(ui::text(std::move(text)));
    return b;
}

Box muted_text(std::string text, float size) {
    return text_line(std::move(text), size, palette::text_muted);
}

Box dim_text(std::string text, float size) {
    return text_line(std::move(text), size, palette::text_dim);
}

}  // namespace tavelin::app
