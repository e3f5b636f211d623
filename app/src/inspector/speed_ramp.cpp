// The speed ramp of the Speed tab: the preset chips, the graph of the ramp's five speeds and
// the press and drag that reshape it, each press-to-release one undo step.
#include "inspector/speed_ramp.h"
#include "inspector/sound_view.h"
#include "shell/number_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "brevel/click_notify.h"
#include "inspector/graph_box.h"
#include "inspector/graph_points.h"
#include "inspector/inspector_rows.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/core/motion/ramp.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// The natural log of 5, and twice it: the speeds 0.2 to 5 run from -ln 5 to +ln 5 on a log scale,
// so adding the first and dividing by the second gives 0 to 1.
constexpr double kLn5 = 1.6094379124341003;
constexpr double kTwoLn5 = 3.2188758248682006;
// The points sit at 0, 0.25, 0.5, 0.75 and 1 of the width; the factor 4 in begin_speed_ramp_drag
// is this count less one and must change with it.
constexpr int kGraphPoints = 5;

// Stands in for all five points when a clip has no ramp, held to the range the graph can show.
double flat_speed(const core::MediaClip& clip) {
    return std::clamp(clip.speed, 0.2, 5.0);
}

// The clip-local time of the playhead, within the clip.
double clip_time(const core::MediaClip& clip, double playhead) {
    // std::clamp needs its upper bound not below its lower one, hence the inner max for a negative
    // duration.
    return std::clamp(playhead - clip.start, 0.0, std::max(clip.duration, 0.0));
}

Box ramp_chip(std::string id, std::string label, bool selected, std::string_view tip) {
    Box chip = choice_chip(std::move(id), std::move(label), selected);
    hover_border_strong(chip);
    attach_tip(chip, key_label(tip));
    return chip;
}

}  // namespace

// Equal ratios of speed take equal distances: 2 lands at about 0.715 and 0.5 at about 0.285, both
// the same way from the middle. The clamp also keeps zero and negative speeds out of the log.
double ramp_graph_height(double speed) {
    return (std::log(std::clamp(speed, 0.2, 5.0)) + kLn5) / kTwoLn5;
}

// Inverse of ramp_graph_height, then rounded: height 0.75 gives about 2.236, which becomes 2.25.
// The snap to 1 is tested first, so 1.06 gives 1 and not 1.05. The height isn't clamped here; the
// drag passes 0 to 1.
double ramp_graph_speed(double height) {
    const double speed = std::exp(height * kTwoLn5 - kLn5);
    if (std::fabs(speed - 1.0) < 0.07) return 1.0;
    return std::round(speed * 20.0) / 20.0;
}

RampGraphPicture ramp_graph_picture(const core::MediaClip& clip, double playhead) {
    const auto ramp = clip.speed_ramp_points();
    const std::vector<double> speeds =
        ramp ? *ramp : std::vector<double>(kGraphPoints, flat_speed(clip));
    RampGraphPicture out;
    const double last = double(speeds.size() - 1);
    for (std::size_t i = 0; i < speeds.size(); ++i)
        out.points.push_back({float(double(i) / last), float(ramp_graph_height(speeds[i]))});
    for (const GraphPoint& g : speed_ramp_graph_points(speeds)) out.curve.push_back({g.x, g.y});
    const double t = clip_time(clip, playhead);
    // The playhead is placed by source time, not clip time: at a flat speed of 2 a 4 s clip spans
    // 8 s of source, so an offset of 2 s is drawn at 0.25. The floor avoids dividing by zero for
    // an empty clip.
    const double span = std::max(clip.speed * clip.duration, 1e-9);
    const double offset = core::source_offset_at(clip, t);
    out.playhead = float(offset / span);
    return out;
}

void paint_speed_ramp_graph(const RampGraphPicture& g, ui::Rect r, ui::Painter& painter) {
    // The margins, 10 at the sides and 8 above and below, leave room for the dots of radius 5 on
    // the outermost points.
    const float w = r.w - 20, h = r.h - 16;
    // Heights grow upwards and window coordinates downwards, so y is flipped. What is painted
    // later covers what came before: normal line, playhead, curve, dots.
    auto at = [&](ui::Point p) { return ui::Point{r.x + 10 + p.x * w, r.y + 8 + (1 - p.y) * h}; };
    painter.quad({r.x + 10, at({0, g.normal}).y, w, 1}, {}, rgba(0xFFFFFF28));
    painter.quad({r.x + 10 + g.playhead * w, r.y, 1, r.h}, {}, rgba(0xFF4D5EC8));
    // Without a sampled curve the points themselves are joined by straight lines.
    const std::vector<ui::Point>& line = g.curve.empty() ? g.points : g.curve;
    if (!line.empty()) {
        ui::PathBuilder path;
        path.move_to(at(line.front()));
        for (std::size_t k = 1; k < line.size(); ++k) path.line_to(at(line[k]));
        path.stroke(2);
        painter.path(path, rgb(0x39D98A));
    }
    for (ui::Point p : g.points) {
        const ui::Point c = at(p);
        painter.quad({c.x - 5, c.y - 5, 10, 10}, ui::Corners<float>::all(5), rgb(0x39D98A));
    }
}

// Presses and drags bring only window coordinates; these bounds turn them into fractions of the
// graph.
void store_ramp_graph_bounds(Brevel& view, ui::Rect bounds) {
    sound_state(view).ramp_graph_bounds = bounds;
}

// An empty current equals no key, so then no preset chip is shown as selected.
std::vector<Box> speed_ramp_preset_chips(std::optional<std::string_view> current,
                                         ui::Ctx<Brevel>& cx) {
    std::vector<Box> out;
    for (const core::SpeedRampPreset& preset : core::speed_ramp_presets()) {
        Box chip = ramp_chip("ramp-" + std::string(preset.key), std::string(preset.label),
                             current == preset.key, preset.description);
        // The callback owns a copy of the key, as it runs long after this loop.
        chip.on_click(on_click_notify(
            cx, [key = std::string(preset.key)](Brevel& v) { apply_speed_ramp_preset(v, key); }));
        out.push_back(std::move(chip));
    }
    return out;
}

Box render_speed_ramp_section(const core::MediaClip& clip, ui::Ctx<Brevel>& cx) {
    Box row = chip_row();
    // Only the presence of a ramp counts: a clip at an even speed of 2 also shows "No ramp" as
    // selected.
    const bool ramped = clip.speed_ramp_points().has_value();
    Box none = ramp_chip("ramp-none", "No ramp", !ramped,
                         "One even speed through the clip. Taking a ramp off puts the clip back "
                         "to normal speed.");
    // Without a ramp there is nothing to take off: the click does nothing.
    if (ramped)
        none.on_click(on_click_notify(cx, [](Brevel& v) { set_speed_ramp(v, std::nullopt); }));
    row.child(std::move(none));
    for (Box& chip : speed_ramp_preset_chips(core::speed_ramp_preset_of(clip), cx))
        row.child(std::move(chip));
    return row;
}

Box speed_ramp_graph_block(Brevel& view, const core::MediaClip& clip, ui::Ctx<Brevel>& cx) {
    Box block = div();
    block.col().gap(rem(0.375f));
    const double shown = clip.speed_at(clip_time(clip, view.playhead));

    Box header = div();
    header.row().items(ui::Align::Center).justify(ui::Justify::SpaceBetween);
    header.child(
        text_line(fixed_text(shown, 2) + "\u00d7 \u00b7 " + fixed_text(clip.duration, 1) + "s",
                  11.5f, palette::text_muted));
    // Unlike the "No ramp" chip this acts without a ramp too, so it also brings an even speed of 2
    // back to 1.
    Box reset = button("speed-curve-reset", std::nullopt, "Reset to 1\u00d7");
    reset.text_color(rgb(palette::text_muted)).border(1, rgb(palette::border));
    hover_bg_surface_text_bright(reset);
    reset.on_click(on_click_notify(cx, [](Brevel& v) { set_speed_ramp(v, std::nullopt); }));
    header.child(std::move(reset));
    block.child(std::move(header));

    Box graph = graph_frame("ramp-graph", 260, 120);
    graph.cursor(ui::Cursor::ResizeUpDown);
    RampGraphPicture picture = ramp_graph_picture(clip, view.playhead);
    // The key covers the playhead and every point, the parts of the picture that vary. It must be
    // filled before the picture is moved into the canvas.
    ui::PaintKey key(0x5A3D);
    key.add(picture.playhead);
    for (ui::Point p : picture.points) key.add(p.x).add(p.y);
    for (ui::Point p : picture.curve) key.add(p.x).add(p.y);
    add_graph_canvas(
        graph, cx, key.value(), std::move(picture), store_ramp_graph_bounds,
        [](ui::Rect r, const RampGraphPicture& pic, ui::Painter& p) {
            paint_speed_ramp_graph(pic, r, p);
        },
        [](Brevel& b, const ui::MouseDownEvent& e) {
            begin_speed_ramp_drag(b, e.click_count, e.position.x, e.position.y);
        });
    block.child(std::move(graph));

    block.child(
        qa_tag(text_line(fixed_text(shown, 2) + "\u00d7 at the playhead \u00b7 the clip lasts " +
                             fixed_text(clip.duration, 1) + " s",
                         11.5f, palette::text_muted),
               "ramp-now"));
    block.child(
        text_line("Drag a point up for faster, down for slower. The line in the middle "
                  "is normal speed. Double-click to take the ramp off.",
                  11, palette::text_dim));
    return block;
}

// Selection and clip are checked before the edit begins, so a missing clip causes no edit. Without
// speeds the clip's speed is set to 1 instead of a ramp.
void set_speed_ramp(Brevel& view, const std::optional<std::vector<double>>& speeds) {
    if (!view.selected_clip) return;
    const std::string id = *view.selected_clip;
    if (!view.project.clips.contains(id)) return;
    view.edit([&](core::Project& p) {
        if (speeds)
            p.set_speed_ramp(id, speeds);
        else
            p.set_clip_speed(id, 1.0);
    });
}

void apply_speed_ramp_preset(Brevel& view, std::string_view key) {
    for (const core::SpeedRampPreset& preset : core::speed_ramp_presets())
        if (preset.key == key) {
            set_speed_ramp(view, std::vector<double>(preset.speeds.begin(), preset.speeds.end()));
            return;
        }
}

void begin_speed_ramp_drag(Brevel& view, int click_count, float x, float y) {
    if (!view.selected_clip || !view.project.clips.contains(*view.selected_clip)) return;
    if (click_count >= 2) {
        set_speed_ramp(view, std::nullopt);
        return;
    }
    // A drag still held elsewhere is its own step.
    view.commit_held_drag();
    // The snapshot below is taken after the held drag is committed, so that drag's change stays
    // out of this one's undo step.
    SoundViewState& s = sound_state(view);
    const ui::Rect r = s.ramp_graph_bounds;
    const double f = std::clamp((double(x) - r.x) / std::max(r.w, 1.0f), 0.0, 1.0);
    // The nearest point is grabbed: 70 px into a graph 240 px wide is 0.29 of the width, times 4
    // is 1.17, so index 1. The snapshot must precede the first move, since every move, the commit
    // and the cancel go back to it.
    s.ramp_drag = RampDrag{*view.selected_clip, view.take_snapshot(), int(std::round(f * 4))};
    drag_speed_ramp_point(view, y);
}

void drag_speed_ramp_point(Brevel& view, float y) {
    SoundViewState& s = sound_state(view);
    const ui::Rect r = s.ramp_graph_bounds;
    const double f = std::clamp((double(y) - r.y) / std::max(r.h, 1.0f), 0.0, 1.0);
    // The top of the graph is the fastest, so the fraction measured downwards is turned round.
    const double speed = ramp_graph_speed(1.0 - f);
    if (!s.ramp_drag) return;
    // Every step starts again from the press, so the drag is one change of one point.
    core::Project next = s.ramp_drag->snapshot.restore();
    auto it = next.clips.find(s.ramp_drag->clip_id);
    if (it == next.clips.end()) return;
    const auto* media = it->second.as<core::MediaClip>();
    if (!media) return;
    std::vector<double> points;
    if (auto ramp = media->speed_ramp_points()) {
        points = std::move(*ramp);
        // A ramp of another length is brought to five points: missing ones become speed 1, those
        // past the fifth are dropped.
        points.resize(kGraphPoints, 1.0);
    } else {
        points.assign(kGraphPoints, flat_speed(*media));
    }
    points[std::size_t(std::clamp(s.ramp_drag->index, 0, kGraphPoints - 1))] = speed;
    next.set_speed_ramp(s.ramp_drag->clip_id, points);
    // The project is replaced directly and not through view.edit, which leaves the undo step to
    // commit_speed_ramp_drag.
    view.project = std::move(next);
}

void commit_speed_ramp_drag(Brevel& view) {
    SoundViewState& s = sound_state(view);
    if (!s.ramp_drag) return;
    // The drag is taken out of the state before the commit, so it is no longer held while
    // commit_change runs, and a second call does nothing.
    RampDrag drag = std::move(*s.ramp_drag);
    s.ramp_drag.reset();
    view.commit_change(std::move(drag.snapshot), false, false);
}

bool cancel_speed_ramp_drag(Brevel& view) {
    SoundViewState& s = sound_state(view);
    if (!s.ramp_drag) return false;
    // Clears the drag and restores the whole project from its snapshot in one go, with no commit.
    view.project = std::exchange(s.ramp_drag, std::nullopt)->snapshot.restore();
    return true;
}

}  // namespace tavelin::app
