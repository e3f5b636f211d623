/*
 * Builds the two layers of a sheet: the dim over the window and the card on it. Presses and clicks
 * are governed by separate switches on each layer. What the card does not stop goes on to the dim
 * and runs its handlers as if the dim itself had been hit; by default that holds for clicks but
 * not for presses.
 */
#include "shell/scrim.h"

#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

ui::Box window_scrim(const char* id, ui::Box card, ScrimOptions options) {
    ui::Box back = ui::div();
    back.id(id);
    if (options.tagged) qa_tag(back, id);
    back.absolute().top(ui::px(0)).left(ui::px(0)).size(ui::full()).center().bg(rgba(0x00000099));
    back.occlude();
    // The wrapper is attached even when there is no on_press, because stopping the event is its
    // first job. With the switch off, a given handler is attached as it is and the event travels
    // on.
    if (options.keep_presses)
        back.on_down(ui::MouseButton::Left, [on_press = std::move(options.on_press)](
                                                const ui::MouseDownEvent& e, ui::Window& w) {
            w.stop_propagation();
            if (on_press) on_press(e, w);
        });
    else if (options.on_press)
        back.on_down(ui::MouseButton::Left, std::move(options.on_press));
    if (options.keep_clicks)
        back.on_click(
            [on_click = std::move(options.on_click)](const ui::ClickEvent& e, ui::Window& w) {
                w.stop_propagation();
                if (on_click) on_click(e, w);
            });
    else if (options.on_click)
        back.on_click(std::move(options.on_click));
    back.child(std::move(card));
    return back;
}

ui::Box sheet_card(const char* id, SheetCardStyle style, const char* map_name) {
    ui::Box card = ui::div();
    card.id(id);
    // The id stays the element's own even when map_name replaces it in the map.
    qa_tag(card, map_name ? map_name : id);
    card.col().radius(style.radius);
    if (style.look == SheetLook::Plain) {
        card.bg(rgb(palette::raised));
    } else {
        card.bg(rgb(palette::panel)).border(1, rgb(palette::border));
        if (style.look == SheetLook::Deep)
            card.shadows({ui::Shadow{0, 24, 64, 0, rgba(0x00000099)}});
        else
            with_soft_shadow(card);
    }
    if (style.keep_presses)
        card.on_down(ui::MouseButton::Left,
                     [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });
    if (style.keep_clicks)
        card.on_click([](const ui::ClickEvent&, ui::Window& w) { w.stop_propagation(); });
    return card;
}

}  // namespace tavelin::app
