// The Colour tab's curve box: one tone curve per channel, bent by clicking on it and dragging
// its points. The points move straight in the open project; the press and its drag become one
// undo step on release, a double-click on a point removes it as a step of its own.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "inspector/grading.h"
#include "inspector/graph_box.h"
#include "inspector/inspector_rows.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "tavelin/media/curves.h"
#include "ui/painter.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

struct CurveChannel {
    const char* label;
    std::uint32_t colour;
};
// The index is the channel number used by channel_of, so this order must match its cases: 0 the
// master curve, 1 red, 2 green, 3 blue.
constexpr std::array<CurveChannel, 4> kChannels = {
    {{"All", 0xFFFFFF}, {"Red", 0xFF5050}, {"Green", 0x40D060}, {"Blue", 0x5090FF}}};

constexpr float kBoxSize = 200.0f;
// Counts steps, not points: the loop in curve_box runs from 0 to 48 inclusive, so it takes 49
// samples and both ends of the curve are drawn.
constexpr int kSamples = 48;
// A press this close to a point grabs it; the vertical reach is the larger.
constexpr float kGrabX = 0.05f, kGrabY = 0.06f;
// How close a dragged point comes to its neighbours.
constexpr float kNeighbourGap = 0.01f;

// The reference points into the struct passed in, so a change reaches the project only when that
// whole struct is stored again. Any number outside 1 to 3 means the master curve.
std::vector<core::CurvePoint>& channel_of(core::Curves& c, std::uint8_t channel) {
    switch (channel) {
        case 1:
            return c.red;
        case 2:
            return c.green;
        case 3:
            return c.blue;
        default:
            return c.master;
    }
}

// The clip's curves; four empty lists for none, for curves that change nothing and for a
// clip that is not a media clip.
core::Curves curves_of(const core::Clip& clip) {
    if (!clip.as<core::MediaClip>()) return {};
    return read_clip_curves(clip).value_or(core::Curves{});
}

// A window point in curve space by the box's last bounds, held on the box's edges.
core::CurvePoint curve_point_at(ui::Rect r, float x, float y) {
    // Curve space runs from 0 to 1 with y upwards, window space downwards, hence the flip on
    // return. In a 200 by 200 box at (100, 50), the press (150, 100) gives u = 0.25 and v = 0.25,
    // so the point is (0.25, 0.75). The floor of 1 avoids a division by zero when the bounds are
    // still empty.
    float u = (x - r.x) / std::max(r.w, 1.0f);
    float v = (y - r.y) / std::max(r.h, 1.0f);
    // Written as a negated test so that a NaN, which fails every comparison, also becomes 0.
    if (!(u >= 0)) u = 0;
    if (!(v >= 0)) v = 0;
    return {std::min(u, 1.0f), 1.0f - std::min(v, 1.0f)};
}

// The first point in list order within reach wins, not the nearest. In a box 200 wide and high the
// reach is just under 10 across and 12 up or down.
std::optional<std::size_t> grabbed_point(const std::vector<core::CurvePoint>& points,
                                         core::CurvePoint at) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::abs(points[i][0] - at[0]) < kGrabX && std::abs(points[i][1] - at[1]) < kGrabY)
            return i;
    return std::nullopt;
}

struct CurvePicture {
    std::vector<core::CurvePoint> samples;
    std::vector<core::CurvePoint> points;
    std::uint32_t colour = 0xFFFFFF;
};

void paint_curve_box(ui::Rect r, const CurvePicture& pic, ui::Painter& painter) {
    const ui::Color grid = rgba(0xFFFFFF12);
    for (float f : {0.25f, 0.5f, 0.75f}) painter.quad({r.x + r.w * f, r.y, 1, r.h}, {}, grid);
    for (float f : {0.75f, 0.5f, 0.25f}) painter.quad({r.x, r.y + r.h * f, r.w, 1}, {}, grid);
    ui::PathBuilder diagonal;
    diagonal.move_to({r.x, r.y + r.h}).line_to({r.x + r.w, r.y}).stroke(1);
    painter.path(diagonal, rgba(0xFFFFFF28));
    const auto at = [&](core::CurvePoint p) {
        return ui::Point{r.x + p[0] * r.w, r.y + (1.0f - p[1]) * r.h};
    };
    if (!pic.samples.empty()) {
        ui::PathBuilder line;
        line.move_to(at(pic.samples.front()));
        for (std::size_t i = 1; i < pic.samples.size(); ++i) line.line_to(at(pic.samples[i]));
        line.stroke(2);
        painter.path(line, rgb(pic.colour));
    }
    for (const core::CurvePoint& p : pic.points) {
        const ui::Point c = at(p);
        // An 8 by 8 square with corners of 4 comes out as a round dot centred on the point.
        painter.quad({c.x - 4, c.y - 4, 8, 8}, ui::Corners<float>::all(4), rgb(pic.colour));
    }
}

}  // namespace

Box curve_channel_chips(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box row = div();
    row.row().gap(rem(0.25f)).items(ui::Align::Center);
    for (std::uint8_t i = 0; i < kChannels.size(); ++i) {
        const bool chosen = grading_state(view).curve_channel == i;
        Box chip = tagged_div(ui::ElementId("curve-ch-" + std::to_string(i)));
        chip.py(px(3)).px_(rem(0.5f)).radius(6).text_size(11.5f).cursor(ui::Cursor::PointingHand);
        chip.text_color(rgb(chosen ? kChannels[i].colour : palette::text_muted));
        if (chosen) chip.bg(rgb(palette::surface));
        chip.child(ui::text(kChannels[i].label));
        chip.on_click(cx.listener<ui::ClickEvent>(
            [i](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // Only the inspector's state changes here, so choosing a channel makes no undo
                // step. A drag already held keeps the channel it began with.
                grading_state(b).curve_channel = i;
                lcx.notify();
            }));
        row.child(std::move(chip));
    }
    return row;
}

// Presses and drags arrive in window coordinates and are turned into curve space with these
// bounds, so they must be those of the box as last laid out.
void store_curve_box_bounds(Brevel& view, ui::Rect bounds) {
    grading_state(view).curve_box_bounds = bounds;
}

Box curve_box(Brevel& view, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    // The clamp keeps the index inside kChannels whatever number the state holds.
    const std::uint8_t channel = std::min<std::uint8_t>(grading_state(view).curve_channel, 3);
    core::Curves curves = curves_of(clip);
    CurvePicture pic;
    pic.points = channel_of(curves, channel);
    pic.colour = kChannels[channel].colour;
    for (int i = 0; i <= kSamples; ++i) {
        const float x = float(i) / kSamples;
        pic.samples.push_back({x, media::curve_value(pic.points, x)});
    }
    // The key has to cover whatever changes the picture. The samples' x positions are fixed, so
    // only their heights go in; the points need both coordinates, and the channel stands for the
    // colour.
    ui::PaintKey key(0xC0B5);
    key.add(float(channel));
    for (const core::CurvePoint& p : pic.samples) key.add(p[1]);
    for (const core::CurvePoint& p : pic.points) key.add(p[0]).add(p[1]);

    Box box = graph_frame("curve-box", kBoxSize, kBoxSize);
    box.cursor(ui::Cursor::Crosshair);
    add_graph_canvas(
        box, cx, key.value(), std::move(pic), store_curve_box_bounds,
        [](ui::Rect r, const CurvePicture& pic, ui::Painter& p) { paint_curve_box(r, pic, p); },
        [](Brevel& b, const ui::MouseDownEvent& e) {
            begin_curve_drag(b, e.click_count, e.position.x, e.position.y);
        });
    return box;
}

void begin_curve_drag(Brevel& view, int click_count, float x, float y) {
    if (!view.selected_clip) return;
    auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end()) return;
    const std::string id = *view.selected_clip;
    // The channel is fixed for the whole drag here and stored with it, as are the clip's id and a
    // copy of its curves. Later moves use those and not the current selection.
    const std::uint8_t channel = std::min<std::uint8_t>(grading_state(view).curve_channel, 3);
    core::Curves curves = curves_of(it->second);
    std::vector<core::CurvePoint>& points = channel_of(curves, channel);
    const core::CurvePoint at = curve_point_at(grading_state(view).curve_box_bounds, x, y);
    const std::optional<std::size_t> grabbed = grabbed_point(points, at);
    if (click_count >= 2) {
        if (!grabbed) return;
        points.erase(points.begin() + std::ptrdiff_t(*grabbed));
        view.edit([&](core::Project& p) { set_clip_curves(p, id, curves); });
        return;
    }
    // A drag still held elsewhere is its own step.
    view.commit_held_drag();
    commit_curve_drag(view);
    // Taken after any earlier drag is committed and before the new point is stored, so undoing
    // this step also takes back a point the press added.
    ProjectSnapshot snapshot = view.take_snapshot();
    std::size_t index = 0;
    if (grabbed) {
        index = *grabbed;
    } else {
        points.push_back(at);
        std::stable_sort(
            points.begin(), points.end(),
            [](const core::CurvePoint& a, const core::CurvePoint& b) { return a[0] < b[0]; });
        // Sorting moves the new point, so it is looked up by value. The match can't be an older
        // point: one at the very same place would have been grabbed above.
        index = std::size_t(std::find(points.begin(), points.end(), at) - points.begin());
    }
    set_clip_curves(view.project, id, curves);
    grading_state(view).curve_drag =
        CurveDrag{id, std::move(curves), std::move(snapshot), channel, index};
}

void drag_curve_point(Brevel& view, float x, float y) {
    if (!grading_state(view).curve_drag) return;
    CurveDrag& drag = *grading_state(view).curve_drag;
    std::vector<core::CurvePoint>& points = channel_of(drag.curves, drag.channel);
    const std::size_t i = drag.point;
    if (i >= points.size()) return;
    const core::CurvePoint at = curve_point_at(grading_state(view).curve_box_bounds, x, y);
    // The point stays between its neighbours, which keeps the list sorted and the stored index
    // right. With neighbours at 0.2 and 0.8 it can move from 0.21 to 0.79, so a drag to 0.9 stops
    // at 0.79. The height has no such limit.
    const float lower = i == 0 ? 0.0f : points[i - 1][0] + kNeighbourGap;
    float upper = i + 1 == points.size() ? 1.0f : points[i + 1][0] - kNeighbourGap;
    // Neighbours less than two gaps apart leave upper below lower, and std::clamp is undefined for
    // such a range. The point is then pinned at lower.
    upper = std::max(lower, upper);
    points[i] = {std::clamp(at[0], lower, upper), at[1]};
    set_clip_curves(view.project, drag.clip_id, drag.curves);
}

// The project already holds the dragged curves; what is handed over is the snapshot from before
// the press. Does nothing when no drag is held, so it can be called at any time.
void commit_curve_drag(Brevel& view) {
    if (!grading_state(view).curve_drag) return;
    // The drag is moved out and the state cleared first, so grading_drag_held no longer counts
    // this drag while the change is committed.
    CurveDrag drag = std::move(*grading_state(view).curve_drag);
    grading_state(view).curve_drag.reset();
    view.commit_change(std::move(drag.snapshot), false, false);
}

void commit_grading_drags(Brevel& view) {
    commit_wheel_drag(view);
    commit_curve_drag(view);
}

// Puts back the project as it was before the press and makes no undo step. The exchange empties
// the held drag in the same statement, so a later commit finds nothing to store.
void cancel_grading_drags(Brevel& view) {
    GradingState& s = grading_state(view);
    if (s.wheel_drag) view.project = std::exchange(s.wheel_drag, std::nullopt)->snapshot.restore();
    if (s.curve_drag) view.project = std::exchange(s.curve_drag, std::nullopt)->snapshot.restore();
}

bool grading_drag_held(const Brevel& view) {
    const GradingState& s = grading_state(view);
    return s.wheel_drag || s.curve_drag;
}

// Goes through view.edit, unlike a drag, which writes straight to view.project and commits on
// release.
void apply_auto_curves(Brevel& view, const std::string& clip_id, const core::Curves& curves) {
    view.edit([&](core::Project& p) { set_clip_curves(p, clip_id, curves); });
}

}  // namespace tavelin::app
