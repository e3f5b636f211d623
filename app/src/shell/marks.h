#pragma once
// Small shared drawings: the logo mark, the gradient in place of a missing picture, the
// thumb of a vertical scrollbar and a label in the UI font.
#include <optional>
#include <string>

#include "ui/ui.h"

namespace tavelin::app {

ui::Box logo_mark(float size);
ui::Gradient placeholder_gradient(unsigned index);

// Where the thumb sits in an area of visible height H whose content scrolls by up to M.
struct ThumbPlace {
    float top = 0, length = 0;
};
// Nothing when the area can't scroll or a value is not finite.
std::optional<ThumbPlace> scrollbar_thumb_place(float max_offset, float visible, float offset);
std::optional<ui::Box> scrollbar_thumb(const ui::ScrollHandle& scroll, const ui::ElementId& id);

ui::Box inter_text(std::string text);

}  // namespace tavelin::app
