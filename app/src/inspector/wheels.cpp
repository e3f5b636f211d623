// The three colour wheels of the Colour tab: a dot on each that the user drags towards a
// colour (written straight into the open project, one undo step on release) or double-clicks
// back to the centre.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "inspector/grading.h"
#include "inspector/inspector_rows.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "ui/painter.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

constexpr float kWheelSize = 78.0f;
// Closer to the centre than this share of the radius the dot snaps to it.
constexpr float kDeadZone = 0.08f;
constexpr std::array<const char*, 3> kWheelLabels = {"Shadows", "Mid-tones", "Highlights"};

core::Wheel& wheel_of(core::Grade& g, std::uint8_t wheel) {
    return wheel == 0 ? g.shadows : wheel == 1 ? g.mids : g.highlights;
}

// The selected clip, whatever its kind; none when nothing is selected.
core::Clip* selected(Brevel& v) {
    if (!v.selected_clip) return nullptr;
    auto it = v.project.clips.find(*v.selected_clip);
    return it == v.project.clips.end() ? nullptr : &it->second;
}

// The dot written into the clip's grade; other kinds of clip keep nothing.
void write_dot(core::Clip& clip, std::uint8_t wheel, float x, float y) {
    if (!clip.as<core::MediaClip>()) return;
    core::Grade g = grade_or_zero(clip);
    core::Wheel& w = wheel_of(g, wheel);
    w.x = x;
    w.y = y;
    set_clip_grade(clip, g);
}

ui::Color byte_colour(float r, float g, float b) {
    const auto byte = [](float c) { return std::uint32_t(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
    return rgb((byte(r) << 16) | (byte(g) << 8) | byte(b));
}

}  // namespace

void paint_colour_wheel(float x, float y, ui::Rect r, ui::Painter& painter) {
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2, radius = r.w / 2;
    painter.quad(r, ui::Corners<float>::all(r.w / 2), rgb(0x0D0D10), ui::Edges<float>::all(1),
                 rgb(palette::border));
    // The hue ring lies in the same chroma plane the grade pushes colours in: right is blue,
    // up is red.
    const float ring = radius - 5;
    for (int i = 0; i < 24; ++i) {
        const float a = float(i) / 24.0f * 2.0f * std::numbers::pi_v<float>;
        const float cb = 0.45f * std::cos(a), cr = 0.45f * std::sin(a);
        const ui::Color c =
            byte_colour(0.5f + 1.402f * cr, 0.5f - 0.344f * cb - 0.714f * cr, 0.5f + 1.772f * cb);
        painter.quad({cx + ring * std::cos(a) - 2.5f, cy - ring * std::sin(a) - 2.5f, 5, 5},
                     ui::Corners<float>::all(2.5f), c);
    }
    painter.quad({cx - 0.5f, cy - 4, 1, 8}, {}, rgba(0xFFFFFF3C));
    painter.quad({cx - 4, cy - 0.5f, 8, 1}, {}, rgba(0xFFFFFF3C));
    const float reach = radius - 8;
    painter.quad({cx + x * reach - 5, cy - y * reach - 5, 10, 10}, ui::Corners<float>::all(5),
                 rgb(palette::text_bright), ui::Edges<float>::all(2), rgb(0x0D0D10));
}

void store_wheel_bounds(Brevel& view, std::uint8_t wheel, ui::Rect bounds) {
    if (wheel < grading_state(view).wheel_bounds.size())
        grading_state(view).wheel_bounds[wheel] = bounds;
}

Box wheel_column(Brevel&, std::uint8_t wheel, float x, float y, ui::Ctx<Brevel>& cx) {
    Box column = div();
    column.col().items(ui::Align::Center).gap(px(4)).shrink(0);
    Box canvas_box = tagged_div(ui::ElementId("wheel-" + std::to_string(wheel)));
    canvas_box.relative()
        .w(px(kWheelSize))
        .h(px(kWheelSize))
        .shrink(0)
        .cursor(ui::Cursor::Crosshair);
    ui::PaintKey key(0x3EE1);
    key.add(float(wheel)).add(x).add(y);
    canvas_box.child(
        ui::canvas(
            [weak = cx.weak(), app = &cx.app(), wheel](ui::Rect r, ui::Window&) {
                weak.update(*app,
                            [&](Brevel& b, ui::Ctx<Brevel>&) { store_wheel_bounds(b, wheel, r); });
                return std::any{};
            },
            [x, y](ui::Rect r, std::any&, ui::Painter& p) { paint_colour_wheel(x, y, r, p); })
            .parts(key.value())
            .absolute()
            .top(px(0))
            .left(px(0))
            .size(ui::full()));
    canvas_box.on_down(
        ui::MouseButton::Left,
        cx.listener<ui::MouseDownEvent>(
            [wheel](Brevel& b, const ui::MouseDownEvent& e, ui::Window& w, ui::Ctx<Brevel>& lcx) {
                begin_wheel_drag(b, wheel, e.click_count, e.position.x, e.position.y);
                w.stop_propagation();
                lcx.notify();
            }));
    column.child(std::move(canvas_box));
    Box label = div();
    label.text_size(11).text_color(rgb(palette::text_muted));
    label.child(ui::text(kWheelLabels[std::min<std::size_t>(wheel, 2)]));
    column.child(std::move(label));
    return column;
}

std::pair<float, float> wheel_dot_at(ui::Rect r, float x, float y) {
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    const float radius = std::max(r.w, 1.0f) * 0.5f;
    const float dx = (x - cx) / radius, dy = -(y - cy) / radius;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (!(d >= kDeadZone)) return {0.0f, 0.0f};
    // Adding 0 turns -0 into 0: the dot on an axis is the same value however it got there.
    if (d > 1.0f) return {dx / d + 0.0f, dy / d + 0.0f};
    return {dx + 0.0f, dy + 0.0f};
}

void begin_wheel_drag(Brevel& view, std::uint8_t wheel, int click_count, float x, float y) {
    core::Clip* clip = selected(view);
    if (!clip || wheel > 2) return;
    if (click_count >= 2) {
        const std::string id = clip->id();
        view.edit([&](core::Project& p) {
            if (auto it = p.clips.find(id); it != p.clips.end()) write_dot(it->second, wheel, 0, 0);
        });
        return;
    }
    // A drag still held elsewhere is its own step.
    view.commit_held_drag();
    commit_wheel_drag(view);
    grading_state(view).wheel_drag = WheelDrag{clip->id(), view.take_snapshot(), wheel};
    drag_wheel(view, wheel, x, y);
}

void drag_wheel(Brevel& view, std::uint8_t wheel, float x, float y) {
    core::Clip* clip = selected(view);
    if (!clip || wheel > 2) return;
    const auto [dx, dy] = wheel_dot_at(grading_state(view).wheel_bounds[wheel], x, y);
    write_dot(*clip, wheel, dx, dy);
}

void commit_wheel_drag(Brevel& view) {
    if (!grading_state(view).wheel_drag) return;
    WheelDrag drag = std::move(*grading_state(view).wheel_drag);
    grading_state(view).wheel_drag.reset();
    view.commit_change(std::move(drag.snapshot), false, false);
}

}  // namespace tavelin::app
