#include "shell/scrim.h"

#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

ui::Box window_scrim(const char* id, ui::Box card, ui::Handler<ui::MouseDownEvent> on_press) {
    ui::Box back = ui::div();
    back.id(id);
    qa_tag(back, id);
    back.absolute().top(ui::px(0)).left(ui::px(0)).size(ui::full()).center().bg(rgba(0x00000099));
    back.occlude();
    back.on_down(ui::MouseButton::Left,
                 [on_press = std::move(on_press)](const ui::MouseDownEvent& e, ui::Window& w) {
                     w.stop_propagation();
                     if (on_press) on_press(e, w);
                 });
    back.on_click([](const ui::ClickEvent&, ui::Window& w) { w.stop_propagation(); });
    back.child(std::move(card));
    return back;
}

}  // namespace tavelin::app
