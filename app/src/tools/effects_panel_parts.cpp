/*
 * Builds two stateless boxes for a panel to add to its rows; each call makes a new box, and the
 * caption takes over the string it is given.
 */
#include "tools/effects_panel_parts.h"

#include "shell/theme.h"

namespace tavelin::app {

ui::Box effects_panel_divider() {
    ui::Box line = ui::div();
    line.w(ui::px(1))
        .h(ui::px(24))
        .m(ui::Edges<ui::Len>{ui::px(0), ui::rem(0.25f), ui::px(0), ui::rem(0.25f)})
        .bg(rgb(palette::border));
    return line;
}

ui::Box effects_panel_caption(std::string text) {
    ui::Box caption = ui::div();
    caption.text_size(12).text_color(rgb(palette::text_muted)).child(ui::text(std::move(text)));
    return caption;
}

}  // namespace tavelin::app
