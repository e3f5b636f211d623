#pragma once
// The inspector's graph boxes (the colour curve, the speed ramp, the key graph) share one way
// of drawing and pressing: a canvas that fills the box, tells the view where it was laid out
// (the drags read those bounds) and paints a picture taken at render time, and a press on the
// box that goes to the graph's own handler and no further.
#include <utility>

#include "brevel/brevel.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "ui/painter.h"

namespace tavelin::app {

// The dark framed box, `w` by `h`, that a graph or a scope is drawn in; the caller adds the
// cursor its drags want, or a clip.
inline ui::Box graph_frame(const char* id, float w, float h) {
    ui::Box box = tagged_div(id);
    box.relative()
        .w(ui::px(w))
        .h(ui::px(h))
        .shrink(0)
        .radius(6)
        .bg(rgb(0x0D0D10))
        .border(1, rgb(palette::border));
    return box;
}

// `store(view, bounds)`, `paint(bounds, picture, painter)`, `press(view, event)`.
template <class Picture, class Store, class Paint, class Press>
void add_graph_canvas(ui::Box& box, ui::Ctx<Brevel>& cx, std::uint64_t key, Picture picture,
                      Store store, Paint paint, Press press) {
    box.child(ui::canvas(
                  [weak = cx.weak(), app = &cx.app(), store](ui::Rect r, ui::Window&) -> std::any {
                      weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>&) { store(b, r); });
                      return {};
                  },
                  [picture = std::move(picture), paint](ui::Rect r, std::any&, ui::Painter& p) {
                      paint(r, picture, p);
                  })
                  .parts(key)
                  .absolute()
                  .top(ui::px(0))
                  .left(ui::px(0))
                  .size(ui::full()));
    box.on_down(ui::MouseButton::Left,
                cx.listener<ui::MouseDownEvent>([press](Brevel& b, const ui::MouseDownEvent& e,
                                                        ui::Window& w, ui::Ctx<Brevel>& lcx) {
                    press(b, e);
                    w.stop_propagation();
                    lcx.notify();
                }));
}

}  // namespace tavelin::app
