// The ruler along the top of the timeline: the marked range, the time ticks, and the markers,
// beats as ticks and the others as flags, each jumping the playhead or removed by a right press.
#include <algorithm>

#include "brevel/timeline.h"
#include "brevel/timeline_parts.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "shell/theme.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/transcript/timeline_words.h"

namespace tavelin::app {

using namespace timeline_parts;

namespace {

// A marker whose "beat" entry is missing, false or not a boolean is drawn as a flag.
bool is_beat(const core::Marker& m) {
    const core::Json* beat = m.extra.find("beat");
    return beat && beat->is_boolean() && beat->get<bool>();
}

// A left press jumps there, so the ruler under it starts no scrub; a right press removes it.
Box with_marker_presses(Box mark, ui::Ctx<Brevel>& cx, const core::Marker& m) {
    // Both kinds of mark pass through here, so they share the tooltip and the two presses. The box
    // is taken by value and handed back, since tip consumes it.
    mark = tip(std::move(mark), m.label + " at " + marker_time_text(m.time) +
                                    " — click to jump there, right-click to remove");
    // The time is copied, so the jump goes to where the marker stood when it was drawn, without
    // looking it up again.
    mark.on_down(ui::MouseButton::Left,
                 cx.listener<ui::MouseDownEvent>([t = m.time](Brevel& b, const ui::MouseDownEvent&,
                                                              ui::Window& w, ui::Ctx<Brevel>& lcx) {
                     b.seek_to(t);
                     w.stop_propagation();
                     lcx.notify();
                 }));
    // The marker is named by its id rather than its place in the list, since places shift when
    // another marker is removed.
    mark.on_down(ui::MouseButton::Right,
                 cx.listener<ui::MouseDownEvent>([id = m.id](Brevel& b, const ui::MouseDownEvent&,
                                                             ui::Window& w, ui::Ctx<Brevel>& lcx) {
                     delete_marker(b, id);
                     w.stop_propagation();
                     lcx.notify();
                 }));
    return mark;
}

Box render_beat_tick(ui::Ctx<Brevel>& cx, const core::Marker& m, std::size_t mi, float x) {
    // Not one of the automation's elements: the catalogue names only the flags.
    Box tick = div();
    tick.id(ui::ElementId("beat-" + std::to_string(mi)));
    // The tick is 2 px wide and starts 1 px to the left, which centres it on the marker's time. It
    // fills the bottom 7 px of the ruler, while flags take 3 to 13 px from the top, so a beat and
    // a flag at the same time can both be seen and pressed.
    tick.absolute()
        .bottom(px(0))
        .left(px(x - 1.0f))
        .w(px(2))
        .h(px(7))
        .bg(rgba(0xFFB020C8))
        .cursor(ui::Cursor::PointingHand);
    return with_marker_presses(std::move(tick), cx, m);
}

// The flag is 10 px wide and set 5 px to the left, so its middle is at the marker's time.
Box render_marker_flag(ui::Ctx<Brevel>& cx, const core::Marker& m, std::size_t mi, float x) {
    Box flag = tagged(div(), "marker-" + std::to_string(mi));
    flag.absolute()
        .top(px(3))
        .left(px(x - 5.0f))
        .w(px(10))
        .h(px(10))
        .radius(2)
        .bg(rgb(0xFFB020))
        .cursor(ui::Cursor::PointingHand);
    return with_marker_presses(std::move(flag), cx, m);
}

void add_ticks(Box& ruler, const Brevel& view, float header) {
    const RulerTicks ticks = ruler_ticks(view.timeline->pixels_per_second, view.timeline->scroll_x,
                                         view.timeline->timeline_width);
    // The loop runs past first + count by one tick, count + 2 in all, so the right edge isn't left
    // bare while scrolling: with first 3 and count 10 it draws ticks 3 to 14.
    for (long long i = ticks.first; i <= ticks.first + ticks.count + 1; ++i) {
        // Each time is the tick's number times the step, not a running sum, so rounding errors
        // don't build up along the ruler.
        const double t = static_cast<double>(i) * ticks.step;
        ruler.child(div()
                        .absolute()
                        .left(px(area_x(view, header, t)))
                        .top(px(0))
                        .h(ui::full())
                        .p(ui::Edges<ui::Len>{px(5), px(0), px(0), px(4)})
                        .border(ui::Edges<float>{0, 0, 0, 1}, rgb(palette::border))
                        .text_size(10)
                        .text_color(rgb(palette::text_dim))
                        .child(ui::text(ruler_tick_label(t, ticks.step)).nowrap()));
    }
}

}  // namespace

namespace timeline_parts {

// The order of the children is the order of painting: the marked range lies at the bottom, then
// the ticks with their labels, then the markers, which have to stay on top to be pressed. The
// ruler itself gets no handlers here.
Box render_timeline_ruler(Brevel& view, ui::Ctx<Brevel>& cx, float header) {
    Box ruler = div();
    ruler.absolute()
        .top(px(0))
        .left(px(0))
        .right(px(0))
        .h(px(kRuler))
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{0, 0, 1, 0}, rgb(palette::border));
    // Without a marked range no band is added. The width is at least 2 px, so a range too short to
    // see at this zoom still shows: ends at 300 and 300.5 give a band of 2 px, not 0.5.
    if (auto mark = core::marked_range(view.project)) {
        const float x0 = area_x(view, header, mark->start), x1 = area_x(view, header, mark->end);
        ruler.child(tagged(div(), "in-out-band")
                        .absolute()
                        .top(px(0))
                        .bottom(px(0))
                        .left(px(x0))
                        .w(px(std::max(2.0f, x1 - x0)))
                        .bg(rgba(0x7C5CFF24))
                        .border(ui::Edges<float>{0, 2, 0, 2}, rgb(palette::accent)));
    }
    add_ticks(ruler, view, header);
    for (std::size_t mi = 0; mi < view.project.markers.size(); ++mi) {
        const core::Marker& m = view.project.markers[mi];
        const float x = area_x(view, header, m.time);
        // The index mi goes into the element's id, counted over beats and flags together, so flags
        // needn't be numbered without breaks.
        ruler.child(is_beat(m) ? render_beat_tick(cx, m, mi, x) : render_marker_flag(cx, m, mi, x));
    }
    return ruler;
}

}  // namespace timeline_parts

}  // namespace tavelin::app
