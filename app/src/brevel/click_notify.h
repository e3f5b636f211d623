#pragma once
// A click listener that runs a command of the view and then asks for a new frame. The command
// takes the view, the view and the window, the view, the click and the window, the view, the
// window and the update context, or the view, the click, the window and the update context.
#include <type_traits>

#include "brevel/brevel.h"

namespace tavelin::app {

template <class F>
ui::Handler<ui::ClickEvent> on_click_notify(ui::Ctx<Brevel>& cx, F f) {
    return cx.listener<ui::ClickEvent>([f](Brevel& b, const ui::ClickEvent& e, ui::Window& w,
                                           ui::Ctx<Brevel>& lcx) {
        if constexpr (std::is_invocable_v<const F&, Brevel&>)
            f(b);
        else if constexpr (std::is_invocable_v<const F&, Brevel&, ui::Window&>)
            f(b, w);
        else if constexpr (std::is_invocable_v<const F&, Brevel&, const ui::ClickEvent&,
                                               ui::Window&>)
            f(b, e, w);
        else if constexpr (std::is_invocable_v<const F&, Brevel&, ui::Window&, ui::Ctx<Brevel>&>)
            f(b, w, lcx);
        else
            f(b, e, w, lcx);
        lcx.notify();
    });
}

}  // namespace tavelin::app
