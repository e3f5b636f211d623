// What is drawn over the frame to steer it by hand: the zoom box, safe zones, centre guides,
// the mask outline, and the selection with its handles. It has no listeners of its own; the
// frame's press handler hits the same points.
#include <algorithm>
#include <cmath>

#include "brevel/layer_placement.h"
#include "brevel/panel_filters.h"
#include "brevel/stage.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "ui/clip_painters.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

Box placed(float left, float top, float w, float h) {
    Box b = div();
    b.absolute().left(px(left)).top(px(top)).w(px(w)).h(px(h));
    return b;
}

// The same id names the element and its QA tag, so renaming one here changes both.
Box tagged_at(const std::string& id, float left, float top, float w, float h) {
    Box b = placed(left, top, w, h);
    b.id(ui::ElementId(id));
    qa_tag(b, id);
    return b;
}

// Offset by 6, half the handle's 12, so that p is its centre.
Box canvas_handle(const std::string& id, ui::Point p, bool round, std::uint32_t colour) {
    Box b = tagged_at(id, p.x - 6, p.y - 6, 12, 12);
    b.radius(round ? 9999.0f : 2.0f).bg(rgb(colour)).border(2, rgba(0x000000AA));
    return b;
}

// x, y, w and h are shares of the frame, multiplied out here.
Box safe_zone_label(const char* label, float W, float H, float x, float y, float w, float h) {
    Box b = placed(x * W, y * H, w * W, h * H);
    b.bg(rgba(0xFF4D5E26)).p(px(4)).text_size(9).text_color(rgba(0xFFFFFFAA));
    b.child(ui::text(label));
    return b;
}

// The white line has a dark one on either side, so it stays visible on light and dark pictures.
// The max keeps the inner box from a negative size when the item is less than 2 across.
Box selection_frame(float left, float top, float w, float h) {
    Box b = tagged_at("canvas-selection", left, top, w, h);
    b.border(1, rgba(0xFFFFFFEB));
    b.child(placed(-2, -2, w + 2, h + 2).border(1, rgba(0x00000082)));
    b.child(placed(0, 0, std::max(w - 2, 0.0f), std::max(h - 2, 0.0f)).border(1, rgba(0x00000082)));
    return b;
}

// item_bounds gives left, top, right and bottom, turned here into a position and size.
Box bounds_box(const std::string& id, const ItemGeometry& g) {
    const auto b = item_bounds(g);
    return tagged_at(id, b[0], b[1], b[2] - b[0], b[3] - b[1]);
}

}  // namespace

// The points are moved into the paint callback, so they do not depend on the caller's list when
// painting happens.
ui::AnyElement canvas_polyline(std::vector<ui::Point> points, bool closed, ui::Color colour) {
    return ui::canvas(
               [](ui::Rect, ui::Window&) -> std::any { return {}; },
               [points = std::move(points), closed, colour](ui::Rect r, std::any&, ui::Painter& p) {
                   ui::paint_polyline(points, colour, closed, r, p);
               })
        .absolute()
        .top(px(0))
        .left(px(0))
        .size(ui::full());
}

bool show_selection_handles(Brevel& b) {
    if (b.playing || !b.selected_clip) return false;
    const StageState& st = *b.stage;
    // While a zoom box is to be drawn every press draws it: handles would only be in the way.
    if (st.zoom_box_mode != ZoomBoxMode::Off) return false;
    if (st.stage_drag || st.stage_hovered) return true;
    // With the pointer away from the stage, a selected title or graphic still keeps its handles,
    // while a media clip shows them only during a hover or drag.
    const auto evaluation = stage_evaluation(b);
    for (const LayerBox& box : evaluation->boxes)
        if ((box.geometry.text || box.geometry.graphic) &&
            clip_counts_as_selected(b.selected_clip, b.selected_clips, box.id))
            return true;
    return false;
}

// Later children lie over earlier ones, so the order of the blocks is the stacking order. The
// early returns further down each end a different kind of selection.
Box render_canvas_overlay(Brevel& b, float W, float H) {
    const StageState& st = *b.stage;
    const auto& selected_clip = b.selected_clip;
    const auto& selected_clips = b.selected_clips;
    Box overlay = div();
    overlay.absolute().top(px(0)).left(px(0)).size(ui::full());

    if (st.zoom_box_mode != ZoomBoxMode::Off) {
        if (st.zoom_box_dragging) {
            const ui::Point s = st.zoom_box_start, e = st.zoom_box_end, o = st.stage_origin;
            // Drag points share the coordinates of stage_origin, which is taken off to get stage
            // positions. With the origin at (100, 50), a drag from (500, 300) to (400, 350) gives
            // left 300, top 250, width 100 and height 50, whichever way it was drawn.
            const float left = std::min(s.x, e.x) - o.x, top = std::min(s.y, e.y) - o.y;
            const float w = std::fabs(e.x - s.x), h = std::fabs(e.y - s.y);
            // What the zoom will leave out is shaded.
            for (const auto& [x0, y0, x1, y1] :
                 frame_bands_outside({left, top, left + w, top + h}, W, H))
                overlay.child(placed(x0, y0, x1 - x0, y1 - y0).bg(rgba(0x00000073)));
            Box box = tagged_at("zoom-box", left, top, w, h);
            box.border(2, rgba(0xFFFFFFEB)).bg(rgba(0xFFFFFF1C));
            overlay.child(std::move(box));
        }
        // Over the shading, so the hint keeps its contrast while a box is dragged.
        Box row = tagged_at("zoom-hint", 0, 10, W, 0);
        row.h(ui::auto_len()).row().justify(ui::Justify::Center);
        Box pill = div();
        pill.radius(9999)
            .bg(rgba(0x000000BE))
            .py(px(5))
            .px_(px(12))
            .text_size(12)
            .text_color(rgb(palette::text_bright));
        pill.child(ui::text("Drag a box over what to zoom into (Esc to cancel)"));
        row.child(std::move(pill));
        overlay.child(std::move(row));
    }

    // This local pointer must outlive selected and chosen, which point into its boxes; the helpers
    // called below may ask for the evaluation again.
    const auto evaluation = stage_evaluation(b);
    const std::vector<LayerBox>& boxes = evaluation->boxes;
    // Stops at the first box with the id, so for a compound with several layers the one earliest
    // in the list is used.
    const LayerBox* selected = nullptr;
    if (selected_clip)
        for (const LayerBox& box : boxes)
            if (box.id == *selected_clip) {
                selected = &box;
                break;
            }

    // Shown only in frames taller than wide, while paused, with a title selected. The dashed area
    // stays just clear of the labelled bands: its right edge is at 0.84 where the buttons start at
    // 0.86, and its bottom at 0.79 where the captions start at 0.8.
    if (!b.playing && selected && selected->geometry.text && H > W) {
        overlay.child(safe_zone_label("App top bar", W, H, 0, 0, 1, 0.09f));
        overlay.child(safe_zone_label("Captions & username", W, H, 0, 0.8f, 1, 0.2f));
        overlay.child(safe_zone_label("Buttons", W, H, 0.86f, 0.42f, 0.14f, 0.38f));
        overlay.child(tagged_at("safe-zone", 0.06f * W, 0.1f * H, 0.78f * W, 0.69f * H)
                          .border(1, rgba(0xFFFFFF5A), ui::Stroke::Dashed));
    }

    if (st.centre_guide_x) overlay.child(placed(0.5f * W, 0, 1, H).bg(rgb(0x32D4FF)));
    if (st.centre_guide_y) overlay.child(placed(0, 0.5f * H, W, 1).bg(rgb(0x32D4FF)));

    // Comes before the handle check, so a mask outline can show while the selection handles are
    // hidden.
    if (auto mask = selected_mask_box(b)) {
        const ItemGeometry& g = mask->geometry;
        Box outline = tagged_at("mask-outline", g.cx - g.w / 2, g.cy - g.h / 2, g.w, g.h);
        outline.border(2, rgb(0xFFD400), ui::Stroke::Dashed);
        if (mask->mask.shape == core::MaskShape::Ellipse) outline.radius(9999);
        overlay.child(std::move(outline));
        const ui::Point c = corner_handle_position(g, W, H);
        overlay.child(tagged_at("mask-corner", c.x - 6, c.y - 6, 12, 12)
                          .radius(3)
                          .bg(rgb(0xFFD400))
                          .border(1, rgb(0x000000)));
    }

    if (!show_selection_handles(b)) return overlay;
    std::vector<const LayerBox*> chosen;
    for (const LayerBox& box : boxes)
        if (clip_counts_as_selected(selected_clip, selected_clips, box.id)) chosen.push_back(&box);
    // Counts boxes, not clips: one selected compound with two layers on screen also takes this
    // branch and gets the group outline instead of handles.
    if (chosen.size() >= 2) {
        // Starting from infinities lets the first box set all four limits.
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            const auto r = item_bounds(chosen[i]->geometry);
            x0 = std::min(x0, r[0]), y0 = std::min(y0, r[1]);
            x1 = std::max(x1, r[2]), y1 = std::max(y1, r[3]);
            overlay.child(bounds_box("canvas-also-" + std::to_string(i), chosen[i]->geometry)
                              .border(1, rgba(0xFFFFFF96)));
        }
        // The outline stands 3 outside on every side, hence 6 more in size: limits 100 and 300
        // give a left of 97 and a width of 206.
        overlay.child(tagged_at("canvas-group", x0 - 3, y0 - 3, x1 - x0 + 6, y1 - y0 + 6)
                          .border(2, rgb(0xFFFFFF), ui::Stroke::Dashed));
        return overlay;
    }
    // The selected clip may have no box at the playhead.
    if (!selected) return overlay;
    const ItemGeometry& g = selected->geometry;
    if (g.graphic && g.kind == ItemGeometry::Line) {
        overlay.child(bounds_box("canvas-selection", g));
        const ui::Point mid{(g.line_start.x + g.line_end.x) / 2,
                            (g.line_start.y + g.line_end.y) / 2};
        // A line bent by a pixel or less gets no guide, as the arms to its control point would lie
        // on the line itself.
        if (std::hypot(g.bend.x - mid.x, g.bend.y - mid.y) > 1)
            overlay.child(
                canvas_polyline({g.line_start, g.bend, g.line_end}, false, rgba(0xFFFFFF96)));
        overlay.child(canvas_handle("canvas-line-start", g.line_start, true, 0xFFFFFF));
        overlay.child(canvas_handle("canvas-line-end", g.line_end, true, 0xFFFFFF));
        // The quadratic curve's point at its halfway parameter, so the handle sits on the curve
        // and not at the control point. Start (0, 0), bend (100, 100) and end (200, 0) give (100,
        // 50).
        const ui::Point curve{0.25f * g.line_start.x + 0.5f * g.bend.x + 0.25f * g.line_end.x,
                              0.25f * g.line_start.y + 0.5f * g.bend.y + 0.25f * g.line_end.y};
        overlay.child(canvas_handle("canvas-line-bend", curve, true, 0x32D4FF));
        return overlay;
    }
    if (g.graphic && g.rotation != 0) {
        overlay.child(bounds_box("canvas-selection", g));
        // The outline runs through the true corners, which the handles' margin does not move.
        const double th = double(g.rotation) * 3.14159265358979323846 / 180.0;
        // Each corner is turned about the centre: at 90 degrees an offset of (10, 5) becomes (-5,
        // 10).
        const float co = float(std::cos(th)), si = float(std::sin(th));
        std::vector<ui::Point> ring;
        const std::array<std::pair<float, float>, 4> corners{
            {{-g.w / 2, -g.h / 2}, {g.w / 2, -g.h / 2}, {g.w / 2, g.h / 2}, {-g.w / 2, g.h / 2}}};
        // Within this loop b is a corner's vertical offset and hides the Brevel parameter.
        for (auto [a, b] : corners)
            ring.push_back({g.cx + a * co - b * si, g.cy + a * si + b * co});
        overlay.child(canvas_polyline(ring, true, rgba(0x0000008C)));
        overlay.child(canvas_polyline(ring, true, rgb(0xFFFFFF)));
    } else {
        overlay.child(selection_frame(g.cx - g.w / 2, g.cy - g.h / 2, g.w, g.h));
    }
    const auto corners = rotated_item_boxes(g, W, H);
    for (std::size_t i = 0; i < 4; ++i)
        overlay.child(tagged_at("canvas-corner-" + std::to_string(i), corners[i].x - 5,
                                corners[i].y - 5, 10, 10)
                          .radius(2)
                          .bg(rgb(0xFFFFFF))
                          .border(1, rgba(0x000000AA)));
    // Side handles are for graphics alone; lines have already returned, so these are graphics with
    // a width and height.
    if (g.graphic) {
        const auto edges = rotated_box_on_stage(g, W, H);
        overlay.child(canvas_handle("canvas-edge-e", edges[0], false, 0xFFFFFF));
        overlay.child(canvas_handle("canvas-edge-s", edges[1], false, 0xFFFFFF));
    }
    // Titles get corner handles but none for rotation.
    if (!g.text) {
        const ui::Point r = rotation_handle_position(g, W, H);
        overlay.child(tagged_at("canvas-rotate", r.x - 7, r.y - 7, 14, 14)
                          .radius(9999)
                          .bg(rgb(0xFFFFFF))
                          .border(2, rgba(0x000000AA)));
    }
    return overlay;
}

}  // namespace tavelin::app
