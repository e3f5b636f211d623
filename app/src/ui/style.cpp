/*
 * Lays partial styles over full or earlier ones: a field set in the delta wins, an unset one
 * leaves the value as it was.
 */
#include "ui/style.h"

namespace tavelin::ui {

TextStyle TextStyle::refined(const TextDelta& d) const {
    TextStyle s = *this;
    if (d.family) s.family = *d.family;
    if (d.size) s.size = *d.size;
    if (d.weight) s.weight = *d.weight;
    if (d.line_height) s.line_height = *d.line_height;
    if (d.color) s.color = *d.color;
    if (d.align) s.align = *d.align;
    if (d.ellipsis) s.ellipsis = *d.ellipsis;
    if (d.wrap) s.wrap = *d.wrap;
    if (d.exact_size) s.exact_size = *d.exact_size;
    if (d.kerning) s.kerning = *d.kerning;
    return s;
}

// Set means present, not nonzero: an opacity of 0 still replaces 1.
void PaintDelta::merge(const PaintDelta& later) {
    if (later.bg) bg = later.bg;
    if (later.border_color) border_color = later.border_color;
    if (later.text_color) text_color = later.text_color;
    if (later.opacity) opacity = later.opacity;
}

}  // namespace tavelin::ui
