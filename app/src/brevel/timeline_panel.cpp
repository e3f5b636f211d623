// The timeline panel: its frame and area, what a press, a wheel or a drop in the area does, and
// what stands over the rows (the box selection, the scroll thumb, the drop and snap guides,
// the playhead) and the divider above it. The rows and the ruler are their own files.
#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/editor_layout.h"
#include "brevel/layout.h"
#include "brevel/timeline.h"
#include "brevel/timeline_drop.h"
#include "brevel/timeline_parts.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "ui/measuring_canvas.h"

namespace tavelin::app {

using namespace timeline_parts;

namespace {

// Builds the timeline panel and connects its area to the functions that change view.timeline.
// Listeners for presses, wheel and drops pass window coordinates on and then ask for a redraw; the
// render helpers read the resulting state and return nothing when there is nothing to show.
// render_timeline puts the pieces together, with later children painted over earlier ones. A
// measuring canvas feeds the area's bounds back through on_timeline_bounds, and the helpers here
// subtract those bounds to get positions inside the area.
void on_area_presses(Box& area, ui::Ctx<Brevel>& cx) {
    area.on_down(ui::MouseButton::Left,
                 cx.listener<ui::MouseDownEvent>(
                     [](Brevel& b, const ui::MouseDownEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
                         press_timeline_background(b, e.position.x, e.position.y, e.mods);
                         lcx.notify();
                     }));
    area.on_down(ui::MouseButton::Right,
                 cx.listener<ui::MouseDownEvent>(
                     [](Brevel& b, const ui::MouseDownEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
                         open_track_menu(b, e.position.x, e.position.y);
                         lcx.notify();
                     }));
    area.on_up(ui::MouseButton::Left,
               cx.listener<ui::MouseUpEvent>(
                   [](Brevel& b, const ui::MouseUpEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
                       timeline_release(b, e.position.x, true);
                       lcx.notify();
                   }));
    // A drag can end with the pointer outside the area, and it still has to be finished. Passing
    // false drops a pending click, so nothing is selected by a release elsewhere.
    area.on_up_outside(ui::MouseButton::Left,
                       cx.listener<ui::MouseUpEvent>([](Brevel& b, const ui::MouseUpEvent& e,
                                                        ui::Window&, ui::Ctx<Brevel>& lcx) {
                           timeline_release(b, e.position.x, false);
                           lcx.notify();
                       }));
    area.on_wheel(cx.listener<ui::ScrollWheelEvent>(
        [](Brevel& b, const ui::ScrollWheelEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
            on_timeline_scroll_wheel(b, e);
            lcx.notify();
        }));
}

void on_area_drops(Box& area, ui::Ctx<Brevel>& cx) {
    auto weak = cx.weak();
    ui::App* app = &cx.app();
    area.on_drag_over<DraggedAsset>(
        [weak, app](const DraggedAsset& asset, ui::Point p, ui::Window& w) {
            weak.update(
                *app,
                [&](Brevel& b, ui::Ctx<Brevel>& dcx) {
                    // Copied first, because update_drop_target clears the stored target before it
                    // computes the new one.
                    const auto before = b.timeline->drop_target;
                    update_drop_target(b, asset, p);
                    // The landing moves a few times a second, the pointer at every event.
                    auto same = [](const DropTarget& x, const DropTarget& y) {
                        return x.kind == y.kind && x.track_index == y.track_index &&
                               x.start == y.start && x.duration == y.duration;
                    };
                    // The first test has settled that both targets are set or both are empty, so
                    // when `before` is set the new one can be dereferenced.
                    if (before.has_value() != b.timeline->drop_target.has_value() ||
                        (before && !same(*before, *b.timeline->drop_target)))
                        dcx.notify();
                },
                &w);
        });
    // The drop computes its landing afresh from the drop point instead of reusing the ghost's
    // target, and it redraws even when nothing was placed.
    area.on_drop<DraggedAsset>([weak, app](const DraggedAsset& asset, ui::Point p, ui::Window& w) {
        weak.update(
            *app,
            [&](Brevel& b, ui::Ctx<Brevel>& dcx) {
                drop_asset_at(b, asset, p);
                dcx.notify();
            },
            &w);
    });
}

// The area's window bounds, every time it is laid out.
ui::CanvasElement measuring(ui::Ctx<Brevel>& cx) {
    auto weak = cx.weak();
    ui::App* app = &cx.app();
    return ui::measuring_canvas([weak, app](ui::Rect r, ui::Window&) {
        weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& mcx) {
            // Redraws when the new size triggered a pending fit, and not on every layout, which
            // would make each layout ask for another.
            if (on_timeline_bounds(b, r)) mcx.notify();
        });
    });
}

std::optional<Box> render_marquee(const Brevel& view) {
    const auto& s = view.timeline->box_selection;
    // A box that has been pressed but not yet dragged draws nothing.
    if (s.state != BoxSelection::State::Dragging) return std::nullopt;
    // The box can be dragged in any direction, so the smaller coordinate becomes the left or top
    // edge. Pressed at 300 and dragged to 180, with the area at 0, it starts at 180 and is 120
    // wide.
    const float x0 = std::min(s.x0, s.x) - view.timeline->timeline_left,
                x1 = std::max(s.x0, s.x) - view.timeline->timeline_left;
    const float y0 = std::min(s.y0, s.y) - view.timeline->timeline_top,
                y1 = std::max(s.y0, s.y) - view.timeline->timeline_top;
    return tagged(div(), "marquee")
        .absolute()
        .left(px(x0))
        .top(px(y0))
        .w(px(x1 - x0))
        .h(px(y1 - y0))
        .border(1, rgb(palette::accent))
        .bg(rgba(0x7C5CFF1E));
}

// Shown only when the rows are taller than the room under the ruler.
std::optional<Box> render_track_scroll(const Brevel& view) {
    const float r = view.timeline->timeline_area_height - kRuler, h = rows_height(view);
    // The extra pixel of tolerance hides the thumb for rounding differences and keeps h - r, the
    // divisor below, above 1.
    if (!(r > 0.0f && h > r + 1.0f)) return std::nullopt;
    // The thumb takes the same share of the track as the visible rows take of all rows. With 200
    // px of room and 400 px of rows it is 100 px tall; at scroll 100 of 200 it has moved 50 px,
    // half its travel. The floor of 18 keeps it visible on very tall projects.
    const float t = std::max(18.0f, r * r / h);
    const float top = (r - t) * (view.timeline->scroll_y / (h - r)) + kRuler;
    return tagged(div(), "tl-track-scroll")
        .absolute()
        .right(px(2))
        .top(px(top))
        .w(px(5))
        .h(px(t))
        .radius(2.5f)
        .bg(rgb(palette::text_dim))
        .opacity(0.6f);
}

Box render_empty_state(float header) {
    // Starts right of the header column and under the ruler, leaving both uncovered.
    return tagged(div(), "timeline-empty")
        .absolute()
        .left(px(header))
        .top(px(kRuler))
        .right(px(0))
        .bottom(px(0))
        .center()
        .text_size(12.5f)
        .text_color(rgb(palette::text_dim))
        .child(ui::text("Drag videos, photos or music here — or use Add files"));
}

// Where a dragged file would land: a new track above or below, or a place on a track.
std::optional<Box> render_drop_ghost(const Brevel& view, float header) {
    if (!view.timeline->drop_target) return std::nullopt;
    const DropTarget& d = *view.timeline->drop_target;
    std::optional<std::pair<float, float>> band;
    float above = 0.0f;
    // Sums the rows above the target track. The size test matters because the stored index may
    // come from a time when the project had more tracks.
    for (std::size_t i = 0; i < view.project.tracks.size() && i < d.track_index; ++i)
        above += row_height(view, view.project.tracks[i].kind) + kRowGap;
    if (d.kind == DropTarget::Kind::NewAbove) {
        // A new track above has no row yet, so it is shown as a thin strip near the top that does
        // not move with the vertical scroll.
        band = std::make_pair(25.0f, 6.0f);
    } else if (d.kind == DropTarget::Kind::NewBelow) {
        // One row-sized band directly after the last row. Unlike the strip for a new track above,
        // it scrolls with the rows.
        band = std::make_pair(kRuler - view.timeline->scroll_y + rows_height(view), 30.0f);
    } else if (d.track_index < view.project.tracks.size()) {
        band = std::make_pair(kRuler - view.timeline->scroll_y + above + kRowGap,
                              row_height(view, view.project.tracks[d.track_index].kind));
    }
    if (!band) return std::nullopt;
    // At least 6 px wide, so a very short clip still shows: 0.02 s at 100 px per second would be
    // just 2 px.
    return tagged(div(), "drop-ghost")
        .absolute()
        .left(px(area_x(view, header, d.start)))
        .top(px(band->first))
        .h(px(band->second))
        .w(px(std::max(6.0f, static_cast<float>(d.duration) * view.timeline->pixels_per_second)))
        .radius(6)
        .border(2, rgb(palette::accent), ui::Stroke::Dashed)
        .bg(rgba(0x7C5CFF32));
}

std::optional<Box> render_snap_line(const Brevel& view, float header) {
    if (!view.timeline->snap_line) return std::nullopt;
    // The half-pixel shift centres the one-pixel line on the snapped time.
    return tagged(div(), "snap-line")
        .absolute()
        .top(px(0))
        .bottom(px(0))
        .left(px(area_x(view, header, *view.timeline->snap_line) - 0.5f))
        .w(px(1))
        .bg(rgb(0xFFD60A));
}

// The line and its knob, drawn only right of the header column.
void add_playhead(Box& area, const Brevel& view, float header) {
    const float p = area_x(view, header, view.playhead);
    // A playhead scrolled off to the left would otherwise be drawn across the track headers.
    if (p < header) return;
    area.child(tagged(div(), "playhead")
                   .absolute()
                   .top(px(0))
                   .bottom(px(0))
                   .left(px(p - 1.0f))
                   .w(px(2))
                   .bg(rgb(palette::danger)));
    // Six pixels left of the time for a 12 px knob puts its centre on the line. The knob has no
    // handler of its own and just changes the cursor.
    area.child(div()
                   .absolute()
                   .top(px(2))
                   .left(px(p - 6.0f))
                   .w(px(12))
                   .h(px(12))
                   .radius(6)
                   .bg(rgb(palette::danger))
                   .cursor(ui::Cursor::ResizeLeftRight));
}

// Dragged, it sets the timeline's height; a double click gives the usual height back.
Box render_divider(ui::Ctx<Brevel>& cx) {
    Box divider = tagged(div(), "timeline-divider");
    // The strip is 8 px tall and begins 4 px above the panel, so it can be grabbed from either
    // side of the border.
    divider.absolute().top(px(-4)).left(px(0)).right(px(0)).h(px(8)).cursor(
        ui::Cursor::ResizeUpDown);
    hover_bg_accent_tint(divider);
    divider.on_down(ui::MouseButton::Left,
                    cx.listener<ui::MouseDownEvent>([](Brevel& b, const ui::MouseDownEvent& e,
                                                       ui::Window& w, ui::Ctx<Brevel>& lcx) {
                        // The root carries the drag on from here, wherever the pointer goes.
                        begin_timeline_resize(b, e.position.y);
                        // Keeps the press on the divider from also being handled by elements
                        // around it.
                        w.stop_propagation();
                        lcx.notify();
                    }));
    divider.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
            if (e.click_count < 2) return;
            // The presses of a double click each went through begin_timeline_resize, so the drag
            // is cleared along with the height. The emptied height is then written out, so the
            // reset is stored too.
            b.timeline->timeline_divider_drag.reset();
            b.timeline->timeline_height.reset();
            write_ui_layout(data_root_of(b.projects_dir), b.timeline->timeline_height);
            lcx.notify();
        }));
    return divider;
}

void add(Box& parent, std::optional<Box> child) {
    // Lets the optional pieces be added without a test at every call; an empty one adds no child.
    if (child) parent.child(std::move(*child));
}

}  // namespace

namespace timeline_parts {

Box tip(Box b, std::string text) {
    attach_tip(b, key_label(text));
    return b;
}

Box tagged(Box b, const std::string& id) {
    // One string serves as both the element id and the QA tag, so renaming it changes both.
    b.id(ui::ElementId(id));
    qa_tag(b, id);
    return b;
}

float row_x(const Brevel& view, double t) {
    // Measured from the right edge of the header column, for content inside a row. area_x gives
    // the same position measured from the area's left edge, and time_x in timeline_geometry.cpp
    // gives it in window coordinates. All three have to agree on inset and scroll.
    return static_cast<float>(t) * view.timeline->pixels_per_second + kInset -
           view.timeline->scroll_x;
}

float area_x(const Brevel& view, float header, double t) {
    return header + kInset + static_cast<float>(t) * view.timeline->pixels_per_second -
           view.timeline->scroll_x;
}

bool culled(float x, float w, float timeline_width) {
    // The 40 px margin keeps items that are just off screen. The minimum of 800 covers a width not
    // measured yet: at width 0, an item starting at 700 is still drawn.
    return x > std::max(timeline_width, 800.0f) + 40.0f || x + w < -40.0f;
}

}  // namespace timeline_parts

ui::Box render_timeline(Brevel& view, ui::Ctx<Brevel>& cx) {
    // Stored as well as used below, which is why the view is not const here. An unset
    // timeline_height leaves the choice to timeline_height_for.
    view.timeline->timeline_drawn_height =
        timeline_height_for(view.advanced_mode, view.window_height, view.timeline->timeline_height);
    const float header = track_header_width(view);

    Box panel = div();
    panel.col()
        .shrink(0)
        .grow(0)
        .h(px(view.timeline->timeline_drawn_height))
        .relative()
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{1, 0, 0, 0}, rgb(palette::border));
    if (!view.compound_stack.empty()) panel.child(render_compound_bar(view, cx));
    panel.child(render_timeline_toolbar(view, cx));

    Box area = tagged(div(), "timeline");
    // Clipping cuts off rows scrolled past the edges, and relative positioning makes the area the
    // origin for its absolute children.
    area.flex1().min_h(px(0)).clip().relative();
    on_area_presses(area, cx);
    on_area_drops(area, cx);
    // Painted in this order, each over the one before.
    area.child(measuring(cx));
    add(area, render_marquee(view));
    add(area, render_track_scroll(view));
    area.child(render_track_rows(view, cx, header));
    // Added after the rows, so rows scrolled upwards pass beneath the ruler.
    area.child(render_timeline_ruler(view, cx, header));
    if (view.project.clips.empty()) area.child(render_empty_state(header));
    add(area, render_drop_ghost(view, header));
    add(area, render_snap_line(view, header));
    add_playhead(area, view, header);
    panel.child(std::move(area));
    // A child of the panel and not of the area, because the area clips its children and the
    // divider reaches above the panel's top edge. Being last, it also lies over the toolbar.
    panel.child(render_divider(cx));
    return panel;
}

}  // namespace tavelin::app
