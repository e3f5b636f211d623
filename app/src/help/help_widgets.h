#pragma once
// Controls the Help panel and the feedback dialogs share.
#include <string>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// A quiet button: muted text that brightens on hover, with a thin border when asked.
ui::Box text_button(const char* id, std::string label, bool bordered = false);

// A click that runs f(view, window, cx) and then redraws.
template <class F>
ui::Handler<ui::ClickEvent> click(ui::Ctx<Brevel>& cx, F f) {
    return cx.listener<ui::ClickEvent>(
        [f](Brevel& b, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            f(b, w, lcx);
            lcx.notify();
        });
}

}  // namespace tavelin::app
