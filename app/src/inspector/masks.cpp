#include "inspector/masks.h"

#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

ui::Box tracking_choice_button(const std::string& id, std::string label, bool selected) {
    ui::Box b = tagged_div(ui::ElementId(id));
    b.py(ui::px(4))
        .px_(ui::px(9))
        .radius(6)
        .border(1, rgb(selected ? palette::accent : palette::border))
        .bg(selected ? rgba(palette::accent_tint) : rgb(palette::raised))
        .text_size(12)
        .cursor(ui::Cursor::PointingHand);
    b.child(ui::text(std::move(label)));
    return b;
}

}  // namespace tavelin::app
