// Where the handles of a stage item sit, and whether a point reaches one. The overlay draws
// them and the press handler hits them with these same points.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "brevel/clip_records.h"
#include "brevel/stage.h"

namespace tavelin::app {

namespace {

// Keeps v at least `margin` inside [0, extent]; a frame too small for the margin gives its
// middle, which still lies on the frame.
float keep_inside(float v, float margin, float extent) {
    const float lo = margin, hi = extent - margin;
    // Tested first because std::clamp is undefined when lo exceeds hi, as with margin 7 in an
    // extent of 10.
    if (!(lo <= hi)) return std::max(extent, 0.0f) / 2.0f;
    return std::clamp(v, lo, hi);
}

ui::Point keep_inside(ui::Point p, float margin, float W, float H) {
    return {keep_inside(p.x, margin, W), keep_inside(p.y, margin, H)};
}

// a and b are offsets from the item's centre before turning; the angle is separate so a caller can
// pass 0 and leave g.rotation out.
ui::Point turned(const ItemGeometry& g, float a, float b, float degrees) {
    const double th = double(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(th), s = std::sin(th);
    return {float(g.cx + a * c - b * s), float(g.cy + a * s + b * c)};
}

}  // namespace

// Left, top, right, bottom. A turned box gives the upright box around its four corners: 100 by 50
// at 90 degrees spans 50 by 100.
std::array<float, 4> item_bounds(const ItemGeometry& g) {
    const float hw = g.w / 2, hh = g.h / 2;
    if (g.kind == ItemGeometry::Box && g.rotation != 0.0f) {
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        const std::array<std::pair<float, float>, 4> corners{
            {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}}};
        for (auto [a, b] : corners) {
            const ui::Point p = turned(g, a, b, g.rotation);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1, y1};
    }
    return {g.cx - hw, g.cy - hh, g.cx + hw, g.cy + hh};
}

// The order, top left, top right, bottom left, bottom right, matches the corner numbers of
// resize_graphic_corner and must stay so. Clamping comes after turning, so a corner off the frame
// still gets a handle on it.
std::array<ui::Point, 4> rotated_item_boxes(const ItemGeometry& g, float W, float H) {
    const float hw = g.w / 2, hh = g.h / 2;
    const float turn = g.graphic ? g.rotation : 0.0f;
    std::array<ui::Point, 4> out;
    const std::array<std::pair<float, float>, 4> corners{
        {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}}};
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = keep_inside(turned(g, corners[i].first, corners[i].second, turn), 7, W, H);
    return out;
}

// Middle of the right side first, then of the bottom: the two sides resize_graphic_side moves.
std::array<ui::Point, 2> rotated_box_on_stage(const ItemGeometry& g, float W, float H) {
    return {keep_inside(turned(g, g.w / 2, 0, g.rotation), 7, W, H),
            keep_inside(turned(g, 0, g.h / 2, g.rotation), 7, W, H)};
}

ui::Point rotation_handle_position(const ItemGeometry& g, float W, float H) {
    const float hh = g.h / 2;
    if (g.graphic) return keep_inside(turned(g, 0, -(hh + 22), g.rotation), 9, W, H);
    // With cy 60 and height 100 this gives -12, so the handle goes to 32 instead, 22 below the
    // item's top edge.
    float y = g.cy - hh - 22;
    // Above the frame it could not be reached: it moves inside the item.
    if (y < 9) y = keep_inside(g.cy - hh + 22, 9, H);
    return {g.cx, y};
}

ui::Point corner_handle_position(const ItemGeometry& g, float W, float H) {
    return keep_inside({g.cx + g.w / 2, g.cy + g.h / 2}, 7, W, H);
}

// Where handles overlap, the first in points wins, so their order is a priority. The reach is a
// square, 9 pixels each way.
std::optional<std::size_t> position_of_handle_near(std::span<const ui::Point> points, ui::Point p) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::fabs(points[i].x - p.x) <= 9 && std::fabs(points[i].y - p.y) <= 9) return i;
    return std::nullopt;
}

bool find_handle_near(std::span<const ui::Point> points, ui::Point p) {
    return position_of_handle_near(points, p).has_value();
}

// Nothing comes back unless the mask tool or advanced mode is on, the selected clip is a media
// clip with a mask of a shape other than Person, and the stage evaluation holds a box for it.
std::optional<MaskBox> selected_mask_box(Brevel& b) {
    constexpr ContextTool kMaskTool = ContextTool::Mask;
    if (!(b.context_tool == kMaskTool || b.advanced_mode) || !b.selected_clip) return std::nullopt;
    const std::string& selected = *b.selected_clip;
    auto clip = b.project.clips.find(selected);
    if (clip == b.project.clips.end() || !clip->second.as<core::MediaClip>()) return std::nullopt;
    std::optional<core::Mask> mask = read_clip_mask(clip->second);
    if (!mask || mask->shape == core::MaskShape::Person) return std::nullopt;
    // A mask that follows something stands where its path is at the playhead.
    const double local = b.playhead - clip->second.start();
    // Only this copy of the mask takes the keyed position; its width and height stay as read.
    if (clip->second.has_keyframes("maskX")) mask->x = float(clip->second.value_at("maskX", local));
    if (clip->second.has_keyframes("maskY")) mask->y = float(clip->second.value_at("maskY", local));
    const auto evaluation = stage_evaluation(b);
    for (const LayerBox& box : evaluation->boxes) {
        if (box.id != selected) continue;
        const ItemGeometry& c = box.geometry;
        const float left = c.cx - c.w / 2, top = c.cy - c.h / 2;
        ItemGeometry g;
        // Mask values are fractions of the clip's box: with left 0 and width 400, x 0.25 gives
        // 100.
        g.cx = left + mask->x * c.w;
        g.cy = top + mask->y * c.h;
        g.w = mask->w * c.w;
        g.h = mask->h * c.h;
        return MaskBox{box.id, c, *mask, g};
    }
    return std::nullopt;
}

}  // namespace tavelin::app
