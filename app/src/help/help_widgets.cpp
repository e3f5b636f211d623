/*
 * Turns the shell's plain button into a quiet one by layering muted text, an optional border and a
 * hover style.
 */
#include "help/help_widgets.h"

#include "shell/buttons.h"
#include "shell/theme.h"

namespace tavelin::app {

ui::Box text_button(const char* id, std::string label, bool bordered) {
    ui::Box b = button(id, std::nullopt, std::move(label));
    b.text_color(rgb(palette::text_muted));
    if (bordered) b.border(1, rgb(palette::border));
    hover_bg_surface_text_bright(b);
    return b;
}

}  // namespace tavelin::app
