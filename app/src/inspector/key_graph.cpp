// The keyframe graph of the Video tab: one transform setting of the selected media clip as a
// curve over the clip, its keyframes as points to press, drag and double-click away, and how
// the clip moves between keyframes.
#include "inspector/key_graph.h"

#include <algorithm>
#include <cmath>

#include "inspector/graph_box.h"
#include "inspector/graph_points.h"
#include "inspector/inspector_rows.h"
#include "inspector/state.h"
#include "qa/qa_registry.h"
#include "shell/option_chip_rows.h"
#include "shell/theme.h"
#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/edit/keyframe_samples.h"
#include "ui/measuring_canvas.h"
#include "ui/painter.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// The smallest duration the picture divides by, so a clip of zero length does not divide by zero.
constexpr double kLeastDuration = 1e-6;
// A dragged keyframe stops this far from its neighbours in time, which keeps the points in order
// during a drag. Between neighbours at 1.0 and 2.0 it can move from 1.02 to 1.98.
constexpr double kNeighbourGap = 0.02;

// Maps a value to its height in the graph: 90 in a range of -180 to 180 gives 0.75. Values outside
// the range sit on the edge. The range must not be empty, since its width is the divisor.
double fraction_of(double v, std::pair<double, double> range) {
    return std::clamp((v - range.first) / (range.second - range.first), 0.0, 1.0);
}

// The clip pointer is filled in as soon as the selected clip is found, even when it is not a media
// clip and the result is null. Callers must therefore test the result and not the pointer.
const core::MediaClip* selected_media(const Brevel& b, const core::Clip** clip = nullptr) {
    if (!b.selected_clip) return nullptr;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end()) return nullptr;
    if (clip) *clip = &it->second;
    return it->second.as<core::MediaClip>();
}

// The time and value under a window point, by the bounds of the last frame.
std::pair<double, double> graph_point(const Brevel& b, float px_, float py_, double duration,
                                      std::pair<double, double> range) {
    const ui::Rect r = b.inspector->key_graph_bounds;
    // The floor of 1 on the width and height avoids a division by zero while the stored bounds are
    // still empty. A pointer outside the box counts as on its edge.
    const double fx = std::clamp((double(px_) - r.x) / std::max(r.w, 1.0f), 0.0, 1.0);
    const double fy = std::clamp((double(py_) - r.y) / std::max(r.h, 1.0f), 0.0, 1.0);
    // Window y grows downwards and values grow upwards, hence the flip. With a duration of 10, a
    // range of 0 to 3 and a point a quarter across and a fifth down, the result is time 2.5 and
    // value 2.4.
    return {fx * duration, range.first + (1.0 - fy) * (range.second - range.first)};
}

Box graph_chip(std::string id, std::string label, bool selected) {
    Box b = tagged_div(ui::ElementId(id));
    b.py(px(3)).px_(rem(0.5f)).radius(6).text_size(11.5f).cursor(ui::Cursor::PointingHand);
    b.text_color(rgb(selected ? palette::text_bright : palette::text_muted));
    if (selected) b.bg(rgb(palette::surface));
    b.child(ui::text(std::move(label)));
    return b;
}

}  // namespace

KeyGraphPicture key_graph_picture(const Brevel& b, const core::Clip& clip) {
    // The stored property index is held to the last row, 4, so it can't read past the table.
    const std::size_t i = std::min<std::size_t>(b.inspector->key_graph_property, 4);
    const char* p = key_graph_rows()[i].key;
    const auto range = key_graph_range(b, i);
    const double d = std::max(clip.duration(), kLeastDuration);
    KeyGraphPicture out;
    for (const GraphPoint& g : key_graph_points(clip, p, d, range)) out.curve.push_back({g.x, g.y});
    for (const core::KeyPoint& k : clip.keyframes_of(p))
        out.points.push_back({float(k.time / d), float(fraction_of(k.value, range))});
    // The playhead is on the project's timeline and the graph on the clip's, so the start is taken
    // off first: playhead 9 in a clip from 4 lasting 10 gives 0.5. Outside the clip the line rests
    // on the nearer edge.
    out.playhead = float(std::clamp((b.playhead - clip.start()) / d, 0.0, 1.0));
    return out;
}

// Turns the picture's fractions into window positions, flipping y because the picture counts from
// the bottom. The order of drawing is the stacking: grid lines, playhead, curve, then the
// keyframes on top so they stay visible.
void key_graph_painter(ui::Rect r, const KeyGraphPicture& g, ui::Painter& painter) {
    auto at = [&](ui::Point p) { return ui::Point{r.x + p.x * r.w, r.y + (1.0f - p.y) * r.h}; };
    for (float f : {0.75f, 0.5f, 0.25f})
        painter.quad({r.x, r.y + f * r.h, r.w, 1}, {}, rgba(0xFFFFFF10));
    painter.quad({r.x + g.playhead * r.w, r.y, 1, r.h}, {}, rgba(0xFF4D5EC8));
    if (!g.curve.empty()) {
        ui::PathBuilder path;
        path.move_to(at(g.curve.front()));
        for (std::size_t k = 1; k < g.curve.size(); ++k) path.line_to(at(g.curve[k]));
        path.stroke(2);
        painter.path(path, rgb(0xFFD60A));
    }
    for (ui::Point p : g.points) {
        const ui::Point c = at(p);
        // Half of the 9 pixel marker is taken off on both axes to centre it on the keyframe.
        painter.quad({c.x - 4.5f, c.y - 4.5f, 9, 9}, ui::Corners<float>::all(2), rgb(0xFFD60A));
    }
}

// graph_point reads these bounds for presses and drags, so they must follow the graph whenever its
// layout moves it.
void store_key_graph_bounds(Brevel& view, ui::Rect bounds) {
    view.inspector->key_graph_bounds = bounds;
}

ui::Box key_graph_section(Brevel& view, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    Box section = div();
    section.col().gap(rem(0.375f));

    Box properties = div();
    properties.row().wrap().gap(rem(0.25f));
    for (std::size_t i = 0; i < key_graph_rows().size(); ++i) {
        const KeyGraphRow& row = key_graph_rows()[i];
        Box chip = graph_chip(std::string("graph-") + row.key, row.label,
                              i == view.inspector->key_graph_property);
        chip.on_click(cx.listener<ui::ClickEvent>(
            [i](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // Choosing a property changes only the inspector's state and not the project, so
                // it does not go through an edit.
                b.inspector->key_graph_property = i;
                lcx.notify();
            }));
        properties.child(std::move(chip));
    }
    section.child(std::move(properties));

    Box graph = graph_frame("key-graph", 260, 130);
    graph.cursor(ui::Cursor::Crosshair);
    KeyGraphPicture picture = key_graph_picture(view, clip);
    // The key is built from the values the painter draws: playhead, curve and points. Anything new
    // that is added to the picture has to go in here too, or the key stays the same when it
    // changes.
    ui::PaintKey key(0x6EA9);
    key.add(picture.playhead);
    for (ui::Point p : picture.curve) key.add(p.x).add(p.y);
    for (ui::Point p : picture.points) key.add(p.x).add(p.y);
    // The canvas passes on the layout, the painting and the press. The rest of a drag relies on
    // drag_key_graph_point for moves and commit_key_graph_drag at the release.
    add_graph_canvas(
        graph, cx, key.value(), std::move(picture), store_key_graph_bounds,
        [](ui::Rect r, const KeyGraphPicture& pic, ui::Painter& p) {
            key_graph_painter(r, pic, p);
        },
        [](Brevel& b, const ui::MouseDownEvent& e) {
            apply_key_graph_change(b, e.position.x, e.position.y, e.click_count);
        });
    section.child(std::move(graph));

    Box between = div();
    between.row().wrap().items(ui::Align::Center).gap(rem(0.25f));
    Box label = div();
    label.text_size(11.5f)
        .text_color(rgb(palette::text_dim))
        .m(ui::Edges<ui::Len>{px(0), rem(0.25f), px(0), px(0)})
        .shrink(0)
        .nowrap()
        .child(ui::text("Between keyframes:"));
    between.child(std::move(label));
    const auto mode = static_cast<std::uint8_t>(clip.between_mode());
    for (ui::Box& chip : interpolation_chips(
             mode, [weak = cx.weak(), app = &cx.app()](std::uint8_t value, ui::Window&w) {
                 weak.update(
                     *app,
                     [&](Brevel& b, ui::Ctx<Brevel>& lcx) {
                         set_motion_between(b, value);
                         lcx.notify();
                     },
                     &w);
             }))
        between.child(std::move(chip.shrink(0).nowrap()));
    section.child(std::move(between));

    Box help = div();
    help.text_size(11).text_color(rgb(palette::text_dim));
    help.child(ui::text("Drag a point. Click to add a keyframe, double-click one to remove it."));
    section.child(std::move(help));
    return section;
}

// Finds the keyframe near the press, then takes one of three paths: a repeated click removes it, a
// single press grabs it, and a single press on free space adds a keyframe and grabs that. The last
// two leave a KeyGraphDrag behind for the move and the release.
void apply_key_graph_change(Brevel& view, float x, float y, int click_count) {
    const core::Clip* found = nullptr;
    if (!selected_media(view, &found)) return;
    InspectorState& st = *view.inspector;
    const std::size_t i = std::min<std::size_t>(st.key_graph_property, 4);
    const std::string p = key_graph_rows()[i].key;
    const auto range = key_graph_range(view, i);
    const double d = found->duration();
    const auto [t, v] = graph_point(view, x, y, d, range);
    std::optional<double> hit;
    // The reach is 4% of the duration and 8% of the value range: in a clip of 10 with a range of 0
    // to 3, less than 0.4 in time and 0.24 in value. When several keyframes are in reach, the
    // first in the list wins.
    for (const core::KeyPoint& k : found->keyframes_of(p))
        if (std::fabs(k.time - t) < 0.04 * d &&
            std::fabs(k.value - v) < 0.08 * (range.second - range.first)) {
            hit = k.time;
            break;
        }
    const std::string id = found->id();
    if (click_count >= 2) {
        // A repeated click on free space ends here, so it adds nothing.
        if (!hit) return;
        const double at = *hit;
        view.edit([&](core::Project& project) {
            auto it = project.clips.find(id);
            if (it == project.clips.end()) return;
            it->second.clear_motion_presets();
            it->second.remove_keyframe_at(p, at);
        });
        return;
    }
    // The snapshot has to be taken before the changes below, since it is the state that
    // commit_key_graph_drag hands over as the one before the press.
    ProjectSnapshot snapshot = view.take_snapshot();
    double time = t;
    if (hit) {
        // The grabbed point is remembered by its own time and not the pointer's, because the drag
        // looks it up again by that time.
        time = *hit;
    } else {
        core::Clip& clip = view.project.clips.at(id);
        clip.clear_motion_presets();
        // The first keyframe keeps the value the clip starts with, so the press adds motion
        // from there instead of moving the whole clip.
        if (!clip.has_keyframes(p)) clip.set_keyframe(p, 0.0, clip.value_at(p, 0.0));
        clip.set_keyframe(p, t, v);
    }
    st.key_graph_drag = KeyGraphDrag{id, std::move(snapshot), p, time};
}

// Each move finds the grabbed keyframe by its last time, limits the new time to the room between
// its neighbours and writes time and value straight into the project. Without a drag, or when the
// clip or keyframe is gone, nothing changes.
void drag_key_graph_point(Brevel& view, float x, float y) {
    std::optional<KeyGraphDrag>& drag = view.inspector->key_graph_drag;
    if (!drag) return;
    auto it = view.project.clips.find(drag->clip_id);
    if (it == view.project.clips.end() || !it->second.as<core::MediaClip>()) return;
    core::Clip& clip = it->second;
    const std::string& p = drag->property;
    std::size_t index = 0;
    while (index < key_graph_rows().size() && key_graph_rows()[index].key != p) ++index;
    const auto range = key_graph_range(view, std::min<std::size_t>(index, 4));
    const double d = clip.duration();
    const auto [t, v] = graph_point(view, x, y, d, range);
    const auto points = clip.keyframes_of(p);
    auto k = std::find_if(points.begin(), points.end(), [&](const core::KeyPoint& kp) {
        return std::fabs(kp.time - drag->time) < 1e-6;
    });
    if (k == points.end()) return;
    const std::size_t n = std::size_t(k - points.begin());
    const double lower = n > 0 ? points[n - 1].time + kNeighbourGap : 0.0;
    double upper = n + 1 < points.size() ? points[n + 1].time - kNeighbourGap : d;
    // With neighbours closer than two gaps the limits cross: 1.00 and 1.03 give 1.02 and 1.01.
    // Raising the upper one keeps std::clamp valid, which requires the lower limit not to exceed
    // the upper.
    if (upper < lower) upper = lower;
    const double time = std::clamp(t, lower, upper);
    clip.clear_motion_presets();
    core::KeyframeList& list = core::property_keyframes_mut(clip.base().keyframes, p);
    // The index n was counted in the points read above, so the stored list is put in time order
    // before the same index is used on it.
    std::stable_sort(list.begin(), list.end(),
                     [](const core::Keyframe& a, const core::Keyframe& b) {
                         return core::total_less(a.t, b.t);
                     });
    core::Keyframe moved;
    moved.t = time;
    moved.v = v;
    list[n] = std::move(moved);
    // The next move searches for this time within 1e-6, so without the update the point would be
    // lost after its first step.
    drag->time = time;
}

void commit_key_graph_drag(Brevel& view) {
    std::optional<KeyGraphDrag>& held = view.inspector->key_graph_drag;
    if (!held) return;
    // The drag is moved out and cleared before the commit, so the view no longer holds it while
    // the change is recorded, and a second call does nothing.
    KeyGraphDrag drag = std::move(*held);
    held.reset();
    view.commit_change(std::move(drag.snapshot), false, false);
}

}  // namespace tavelin::app
