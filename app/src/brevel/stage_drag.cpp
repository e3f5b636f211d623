// Pressing, dragging and releasing on the stage: a layer moved, scaled or turned by its
// handles, or a zoom box drawn over a recording. A drag changes the project live and the
// release records it as one undo step; Escape puts the press's project back.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "brevel/clip_records.h"
#include "brevel/open_tool.h"
#include "brevel/stage.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_tools.h"
#include "export_dialog/dialog_widgets.h"
#include "graphic/diagram_layers.h"
#include "graphic/infographic_editor.h"
#include "graphic/state.h"
#include "tavelin/core/edit/graphic_placing.h"
#include "tavelin/core/motion/bubble.h"
#include "text/state.h"
#include "tools/clip_commands.h"

namespace tavelin::app {

namespace {

// Window px the pointer must travel on either axis before a press counts as a drag. Below that
// nothing changes and the release records no undo step. Once a drag has moved the test is skipped,
// so an item can be brought back to exactly where it was pressed.
constexpr float kMoveSlop = 3.0f;
// How close to the frame's middle a dragged item snaps onto it.
constexpr float kCentreSnap = 6.0f;

// begin_stage_drag dereferences drag_start_transform's result after this test, so every kind let
// through here must have a transform there. Media, text and caption clips do.
bool draggable(const core::Clip& c) {
    return c.kind() != core::ClipKind::Shape && c.kind() != core::ClipKind::Bleep;
}

// A null result marks a clip that is neither text nor caption. plain_step uses it to choose
// between a new font size and a new scale for a corner drag.
core::Transform* fixed_transform(core::Clip& clip) {
    if (auto* t = clip.as<core::TextClip>()) return &t->transform;
    if (auto* c = clip.as<core::CaptionClip>()) return &c->transform;
    return nullptr;
}

float distance(ui::Point a, ui::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Only the dragged clips go back: whatever else changed meanwhile (a probe, a job's result)
// stays, and nothing else is copied.
void restore_dragged_clips(core::Project& project, const std::map<std::string, core::Clip>& base) {
    // A clip deleted since the press is not brought back. The saved copies are assigned, not
    // moved, because the next pointer step restores from them again.
    for (const auto& [id, clip] : base) {
        auto it = project.clips.find(id);
        if (it != project.clips.end()) it->second = clip;
    }
}

}  // namespace

// What counts as the start differs by kind. Media takes the whole transform at time t and falls
// back to the fixed one; text takes x and y at t and the rest from its fixed transform; a caption
// has the fixed transform alone.
std::optional<core::Transform> drag_start_transform(const core::Clip& clip, double t) {
    if (const auto* m = clip.as<core::MediaClip>())
        return clip.transform_at(t).value_or(m->transform);
    if (const auto* x = clip.as<core::TextClip>()) {
        core::Transform tr = x->transform;
        tr.x = clip.value_at("x", t);
        tr.y = clip.value_at("y", t);
        return tr;
    }
    if (const auto* c = clip.as<core::CaptionClip>()) return c->transform;
    return std::nullopt;
}

void set_transform_at(core::Clip& clip, double t, const core::Transform& v) {
    if (clip.as<core::MediaClip>()) {
        // Each property is compared with its value at t and written only if it differs by more
        // than 1e-9. A move thus leaves scale, rotation and opacity alone instead of writing them
        // again at this time. The two arrays below must keep the same order.
        const core::Transform cur = *drag_start_transform(clip, t);
        const std::pair<const char*, double> props[] = {{"x", v.x - cur.x},
                                                        {"y", v.y - cur.y},
                                                        {"scale", v.scale - cur.scale},
                                                        {"rotation", v.rotation - cur.rotation},
                                                        {"opacity", v.opacity - cur.opacity}};
        const double values[] = {v.x, v.y, v.scale, v.rotation, v.opacity};
        for (std::size_t i = 0; i < 5; ++i)
            if (std::fabs(props[i].second) > 1e-9)
                clip.set_keyframed_value(props[i].first, t, values[i]);
        return;
    }
    if (auto* text = clip.as<core::TextClip>()) {
        // Both shifts are measured before any keyframe changes. With x keys at 0.2 and 0.6, a
        // value of 0.4 at t and a target of 0.5, the shift is 0.1 and the keys become 0.3 and 0.7.
        const double dx = v.x - clip.value_at("x", t), dy = v.y - clip.value_at("y", t);
        // The whole path moves with the item, so its motion keeps its shape.
        const std::array<std::pair<const char*, double>, 2> moves{{{"x", dx}, {"y", dy}}};
        for (auto [name, d] : moves) {
            auto points = clip.keyframes_of(name);
            if (points.empty()) continue;
            for (auto& k : points) k.value += d;
            clip.replace_keyframes(name, points);
        }
        text->transform = v;
        return;
    }
    if (auto* c = clip.as<core::CaptionClip>()) c->transform = v;
}

std::optional<core::TextStyle> effective_text_style(const core::Clip& clip) {
    return stage_text_style(clip);
}

void set_text_size(core::Clip& clip, float size) {
    auto style = effective_text_style(clip);
    if (!style) return;
    // The whole effective style is written back with the new size, so whatever the clip took from
    // elsewhere becomes part of its own style. A clip without a text style is left unchanged.
    style->size = std::clamp(size, 0.015f, 0.25f);
    core::Json value = core::json::to_value(*style);
    // A clip is of one kind, so at most one of these two lines runs and the value is moved from
    // once.
    if (auto* t = clip.as<core::TextClip>()) t->style = std::move(value);
    if (auto* c = clip.as<core::CaptionClip>()) c->style = std::move(value);
}

// Only records the drag; the project stays as it is until the pointer has moved far enough. An
// unknown or undraggable clip starts nothing, so a caller that fills in more of the drag must
// first check that there is one.
void begin_stage_drag(Brevel& b, const std::string& clip_id, StageDragKind kind, ui::Point press,
                      std::uint8_t second, std::uint8_t index) {
    auto it = b.project.clips.find(clip_id);
    if (it == b.project.clips.end() || !draggable(it->second)) return;
    // Transforms and keyframes are read in clip-local time: with the playhead at 12 s and a clip
    // starting at 10 s, t is 2.
    const double t = b.playhead - it->second.start();
    StageDrag d;
    d.clip_id = clip_id;
    d.kind = kind;
    d.second = second;
    d.index = index;
    d.press = press;
    d.start = *drag_start_transform(it->second, t);
    if (auto style = effective_text_style(it->second)) d.text_size = style->size;
    // A move takes the rest of the selection along, each clip from its own start. Scaling, turning
    // and reshaping concern the pressed clip alone.
    if (kind == StageDragKind::Move)
        for (const std::string& id : b.selected_clip_ids()) {
            if (id == clip_id) continue;
            const core::Clip& other = b.project.clips.at(id);
            if (auto tr = drag_start_transform(other, b.playhead - other.start()))
                d.others.emplace_back(id, *tr);
        }
    // Taken at the press, before any live change, because this is the state that undo returns to
    // after the release.
    d.snapshot =
        ProjectSnapshot::take(b.project, b.undo_stack.empty() ? nullptr : &b.undo_stack.back());
    // Full copies of every clip the drag can change. Each pointer step and Escape put these back,
    // so a clip changed by a step but absent here would keep its changes.
    d.base.emplace(clip_id, it->second);
    for (const auto& [id, start] : d.others) d.base.emplace(id, b.project.clips.at(id));
    b.stage->stage_drag = std::move(d);
}

// The snapshot goes away with the drag, so a cancelled drag leaves no undo step. The guides are
// cleared even when no drag is held and the result is false.
bool cancel_stage_drag(Brevel& b) {
    StageState& st = *b.stage;
    st.centre_guide_x = st.centre_guide_y = false;
    if (!st.stage_drag) return false;
    restore_dragged_clips(b.project, st.stage_drag->base);
    st.stage_drag.reset();
    return true;
}

// True from the press on, even before the pointer has moved. A zoom box that is armed but not yet
// pressed does not count.
bool stage_gesture_held(const Brevel& b) {
    const StageState& st = *b.stage;
    return st.stage_drag || (st.zoom_box_mode != ZoomBoxMode::Off && st.zoom_box_dragging);
}

void stage_pointer_down(Brevel& b, ui::Point window_p, int clicks, bool additive) {
    StageState& st = *b.stage;
    // A drag whose release never came is its own step before this press starts another.
    commit_stage_drag(b);
    b.play_speed = 1.0;
    b.stop_playback();
    // An armed zoom box takes the press before masks, handles and selection are looked at. Its
    // corners are kept in window px and turned into stage px at the release.
    if (st.zoom_box_mode != ZoomBoxMode::Off) {
        st.zoom_box_dragging = true;
        st.zoom_box_start = st.zoom_box_end = window_p;
        return;
    }
    b.timeline->context_menu.reset();
    const ui::Point p = window_p - st.stage_origin;
    const auto [W, H] = preview_frame_rect(b);
    const core::Project& project = b.project;
    const bool selected_locked = b.selected_clip && project.clips.contains(*b.selected_clip) &&
                                 project.clip_is_locked(*b.selected_clip);
    // The selected clip's mask is tried before the clip's own handles and before any other item.
    // Its corner wins over its body, with a reach of 10 px to each side.
    if (!selected_locked)
        if (auto mask = selected_mask_box(b)) {
            const ui::Point c = corner_handle_position(mask->geometry, W, H);
            const bool on_corner = std::fabs(p.x - c.x) <= 10 && std::fabs(p.y - c.y) <= 10;
            if (on_corner || stage_item_hit_test(mask->geometry, p)) {
                begin_stage_drag(b, mask->clip_id,
                                 on_corner ? StageDragKind::MaskCorner : StageDragKind::MaskMove,
                                 window_p);
                // begin_stage_drag may have refused the clip, hence the test. The order is centre
                // x, centre y, width, height; mask_step reads the first two by index.
                if (st.stage_drag)
                    st.stage_drag->mask_start = {mask->mask.x, mask->mask.y, mask->mask.w,
                                                 mask->mask.h};
                return;
            }
        }
    // The handle search and the hit test both keep pointers or iterators into this list, so it has
    // to stay alive and unchanged to the end of the function.
    const std::vector<LayerBox> boxes = preview_layer_boxes(b);
    const auto ids = b.selected_clip_ids();
    // Handles of a clip on a locked track start nothing: the press falls through to the body,
    // which selects it and says why it does not move.
    if (ids.size() == 1 && !selected_locked) {
        auto sel = std::find_if(boxes.begin(), boxes.end(),
                                [&](const LayerBox& x) { return x.id == ids[0]; });
        // A selected clip that is not on the stage at the playhead has no box, so it offers no
        // handles.
        if (sel != boxes.end()) {
            const ItemGeometry& g = sel->geometry;
            auto start = [&](StageDragKind k, std::uint8_t second = 0, std::uint8_t index = 0) {
                begin_stage_drag(b, sel->id, k, window_p, second, index);
            };
            const auto corners = rotated_item_boxes(g, W, H);
            const ui::Point rot[] = {rotation_handle_position(g, W, H)};
            if (g.kind == ItemGeometry::Line) {
                // The middle of a quadratic curve is a quarter of each end plus half of the
                // control point. From (0,0) to (100,0) with bend (50,40) it is (50,20), so the
                // handle lies on the curve and not at the control point.
                const ui::Point mid{
                    0.25f * g.line_start.x + 0.5f * g.bend.x + 0.25f * g.line_end.x,
                    0.25f * g.line_start.y + 0.5f * g.bend.y + 0.25f * g.line_end.y};
                const ui::Point ends[] = {g.line_start, g.line_end};
                // The ends are tried before the middle, so on a very short line an end wins. A
                // second value of 1 tells graphic_step that the start is the end being moved.
                if (auto i = position_of_handle_near(ends, p))
                    return start(StageDragKind::LineEnd, *i == 0 ? 1 : 0);
                const ui::Point bend[] = {mid};
                if (find_handle_near(bend, p)) return start(StageDragKind::LineBend);
            } else if (g.graphic) {
                if (find_handle_near(rot, p)) return start(StageDragKind::Rotate);
                if (auto i = position_of_handle_near(corners, p))
                    return start(StageDragKind::GraphicCorner, 0, std::uint8_t(*i));
                // Edges come last, after the turn handle and the corners, so where they lie close
                // together on a small graphic the corner wins. The first point is the right edge
                // and is passed on as second = 1, the other is the bottom edge.
                const auto edges = rotated_box_on_stage(g, W, H);
                if (auto i = position_of_handle_near(edges, p))
                    return start(StageDragKind::GraphicEdge, *i == 0 ? 1 : 0);
            } else if (!g.text) {
                // Which corner was pressed is not kept here, unlike for a graphic, because these
                // items scale about their centre.
                if (find_handle_near(rot, p)) return start(StageDragKind::Rotate);
                if (find_handle_near(corners, p)) return start(StageDragKind::CornerScale);
            } else if (find_handle_near(corners, p)) {
                return start(StageDragKind::CornerScale);
            }
        }
    }
    // Topmost first; a clip on a locked track lets the press through to what lies under it.
    const LayerBox* hit = nullptr;
    // The boxes run from the lowest item up, so the search goes backwards and stops at the first
    // hit that is not locked.
    for (auto it = boxes.rbegin(); it != boxes.rend() && !hit; ++it) {
        if (!stage_item_hit_test(it->geometry, p)) continue;
        if (project.clips.contains(it->id) && project.clip_is_locked(it->id)) continue;
        hit = &*it;
    }
    if (!hit) {
        // A press on empty stage clears the selection, unless the press was meant to add to it.
        if (!additive) b.clear_selection();
        return;
    }
    const std::string id = hit->id;
    if (additive) {
        toggle_clip_in_selection(b, id);
        return;
    }
    const bool selected = b.selected_clip == id || b.selected_clips.contains(id);
    // A single press on a clip that is already selected keeps the whole selection, so several
    // clips can be dragged together. Any other press selects this clip alone, and a double press
    // goes on to text editing.
    if (!(selected && clicks < 2)) {
        b.select_clip(id);
        const ItemGeometry& g = hit->geometry;
        if (clicks >= 2 && (g.text || (g.graphic && g.kind != ItemGeometry::Line))) {
            // The render binds the field to the new selection and gives it the keys.
            if (const auto diagram = selected_diagram(b)) {
                // A diagram whose texts and labels are all blank gets no focus request, yet the
                // double press still ends here and starts no drag. An open Infographic tool stays
                // open; from any other tool the Text tool opens.
                if (has_nonblank_text(diagram->second.texts, diagram->second.labels)) {
                    if (b.open_tool != static_cast<std::uint8_t>(OpenTool::Infographic))
                        b.open_tool = static_cast<std::uint8_t>(OpenTool::Text);
                    b.graphic->infographic_focus_wanted = true;
                }
            } else {
                b.text->text_edit_focus_wanted = true;
            }
            return;
        }
    }
    // Comes after the selection has been settled, because begin_stage_drag reads the selected
    // clips to decide what moves along.
    begin_stage_drag(b, id, StageDragKind::Move, window_p);
}

namespace {

// Lives for one pointer step. It refers straight to the clip inside the project's map, so no step
// may remove that clip while it is in use.
struct DragStep {
    Brevel& b;
    StageDrag& d;
    core::Clip& clip;
    ui::Point window_p;
    ui::Point p;  // stage px
    float W, H;
    double t;  // clip-local playhead
};

// Writes the new transform of the pressed clip, and for a move the same shift for the rest of
// the selection.
void write_plain(DragStep& s, const core::Transform& next) {
    set_transform_at(s.clip, s.t, next);
    if (s.d.kind != StageDragKind::Move) return;
    // The shift is taken from the final position, after any snapping, so the others keep their
    // distance to the pressed clip. They are placed from their own starts, each at its own
    // clip-local time, and locked or missing clips are skipped.
    const double mx = next.x - s.d.start.x, my = next.y - s.d.start.y;
    core::Project& project = s.b.project;
    for (const auto& [id, start] : s.d.others) {
        auto o = project.clips.find(id);
        if (o == project.clips.end() || project.clip_is_locked(id)) continue;
        core::Transform moved = start;
        moved.x += mx;
        moved.y += my;
        set_transform_at(o->second, s.b.playhead - o->second.start(), moved);
    }
}

void plain_step(DragStep& s, StageState& st) {
    const StageDrag& d = s.d;
    // In window px, like the press and the pointer, so that distances and angles can be taken
    // between them directly.
    const ui::Point centre =
        st.stage_origin + ui::Point{float(d.start.x) * s.W, float(d.start.y) * s.H};
    core::Transform next = d.start;
    switch (d.kind) {
        case StageDragKind::Move: {
            // Positions are fractions of the frame: 96 px across a frame 960 px wide adds 0.1. A
            // result of 0.505 there is 4.8 px from the middle, inside the 6 px reach, so it
            // becomes 0.5 and the guide shows.
            next.x = d.start.x + (double(s.window_p.x) - d.press.x) / s.W;
            next.y = d.start.y + (double(s.window_p.y) - d.press.y) / s.H;
            if (std::fabs(next.x - 0.5) * s.W < kCentreSnap) next.x = 0.5, st.centre_guide_x = true;
            if (std::fabs(next.y - 0.5) * s.H < kCentreSnap) next.y = 0.5, st.centre_guide_y = true;
            break;
        }
        case StageDragKind::CornerScale: {
            // Pressed 100 px from the centre and now 150 px away gives 1.5. The floor of 1 px
            // keeps a press right on the centre from dividing by almost nothing.
            const double ratio =
                distance(s.window_p, centre) / std::max(distance(d.press, centre), 1.0f);
            // Text and captions grow through their font size, always counted from the size at the
            // press. This path returns before write_plain, so their transform stays as it was.
            if (fixed_transform(s.clip) && d.text_size > 0) {
                set_text_size(s.clip, float(d.text_size * ratio));
                return;
            }
            next.scale = std::clamp(d.start.scale * ratio, 0.05, 10.0);
            break;
        }
        case StageDragKind::Rotate: {
            // The y axis points down, so a growing angle is a clockwise turn. Crossing the ±180
            // line makes the difference jump, as from 170 to -170 giving -340; turned_rotation
            // brings it back into range, where it is 20.
            const double a0 = std::atan2(d.press.y - centre.y, d.press.x - centre.x);
            const double a1 = std::atan2(s.window_p.y - centre.y, s.window_p.x - centre.x);
            next.rotation = turned_rotation(d.start.rotation, (a1 - a0) * 180.0 / std::numbers::pi);
            break;
        }
        default:
            return;
    }
    write_plain(s, next);
}

// Works from the clip as it was at the press, taking style, position and geometry from the saved
// copy. The factors below therefore apply to the original size and never to an already resized
// one.
void graphic_step(DragStep& s, StageState& st, bool shift) {
    const StageDrag& d = s.d;
    const auto base = d.base.find(d.clip_id);
    if (base == d.base.end()) return;
    const core::TextClip* text = base->second.as<core::TextClip>();
    auto style = effective_text_style(base->second);
    if (!text || !style || !style->graphic) return;
    core::Graphic& gr = *style->graphic;
    const bool line = gr.kind == core::GKind::Line;
    const float x0 = float(base->second.value_at("x", s.t)),
                y0 = float(base->second.value_at("y", s.t));
    const ItemGeometry G =
        canvas_item_geometry(gr, float(text->transform.rotation), x0, y0, s.W, s.H);
    core::Transform next = text->transform;
    next.x = x0;
    next.y = y0;
    auto place = [&](ui::Point c) { next.x = c.x / s.W, next.y = c.y / s.H; };
    switch (d.kind) {
        case StageDragKind::Rotate:
            next.rotation = graphic_rotation({G.cx, G.cy}, s.p, shift);
            break;
        case StageDragKind::GraphicCorner: {
            if (line) return;
            const GraphicResize r = resize_graphic_corner(G, d.index, s.p);
            // The graphic's sizes are multiplied by the factors: a width of 0.4 with factor 1.5
            // becomes 0.6. On a corner the style's size follows the width factor within 0.01..0.4;
            // an edge drag leaves it alone.
            gr.w *= r.kw;
            gr.h *= r.kh;
            style->size = std::clamp(style->size * r.kw, 0.01f, 0.4f);
            place(r.centre);
            break;
        }
        case StageDragKind::GraphicEdge: {
            if (line) return;
            const GraphicResize r = resize_graphic_side(G, d.second == 1, s.p);
            gr.w *= r.kw;
            gr.h *= r.kh;
            place(r.centre);
            break;
        }
        case StageDragKind::LineEnd: {
            if (!line) return;
            const bool moving_start = d.second == 1;
            const ui::Point fixed = moving_start ? G.line_end : G.line_start;
            auto q =
                line_end_target(fixed, s.p, shift, s.W, s.H, st.centre_guide_x, st.centre_guide_y);
            if (!q) return;
            const ui::Point a = moving_start ? *q : fixed, e = moving_start ? fixed : *q;
            // A line is stored as its start plus an offset to its end, in fractions of the frame.
            // Moving the start must change both or the far end would shift: with W = 1000, the end
            // at 800 and the start taken to 300, x is 0.3 and dx is 0.5.
            place(a);
            gr.dx = (e.x - a.x) / s.W;
            gr.dy = (e.y - a.y) / s.H;
            break;
        }
        case StageDragKind::LineBend:
            if (!line) return;
            gr.bend = line_bend_for(G.line_start, G.line_end, s.p);
            break;
        default:
            return;
    }
    core::Json value = core::json::to_value(*style);
    // Moves the position with all its keyframes; the reshaped style is then stored as a whole.
    // Steps that returned earlier reach neither write.
    set_transform_at(s.clip, s.t, next);
    if (auto* t = s.clip.as<core::TextClip>()) t->style = std::move(value);
}

void mask_step(DragStep& s) {
    const StageDrag& d = s.d;
    const auto base = d.base.find(d.clip_id);
    if (base == d.base.end() || !base->second.as<core::MediaClip>() ||
        !s.clip.as<core::MediaClip>())
        return;
    // Read from the saved copy, so each step resizes or moves the mask as it was at the press.
    auto mask = read_clip_mask(base->second);
    if (!mask) return;
    std::optional<ItemGeometry> box;
    // Mask centres and sizes are relative to the clip's picture, so its current box is needed to
    // turn px into them. With no box at the playhead the step changes nothing.
    for (const LayerBox& l : preview_layer_boxes(s.b))
        if (l.id == d.clip_id) box = l.geometry;
    if (!box) return;
    if (d.kind == StageDragKind::MaskMove) {
        const auto [x, y] = moved_mask_centre(d.mask_start, s.window_p - d.press, {box->w, box->h});
        // A mask that follows something keeps its motion: the whole path shifts.
        const std::pair<const char*, float> lanes[] = {{"maskX", x - d.mask_start[0]},
                                                       {"maskY", y - d.mask_start[1]}};
        for (auto [name, shift] : lanes) {
            auto before = base->second.keyframes_of(name);
            auto now = s.clip.keyframes_of(name);
            if (before.empty() || now.empty()) continue;
            // New values are the pressed ones plus the shift, which keeps steps from adding up.
            // The smaller count bounds the loop so that neither list is read past its end.
            for (std::size_t i = 0; i < std::min(before.size(), now.size()); ++i)
                now[i].value = before[i].value + shift;
            s.clip.replace_keyframes(name, now);
        }
        mask->x = x;
        mask->y = y;
    } else {
        // The centre stays put while a corner is dragged, so the maskX and maskY keyframes need no
        // change in this branch.
        const auto [w, h] = resized_mask(*mask, d.mask_start, *box, s.p);
        mask->w = w;
        mask->h = h;
    }
    (void)s.clip.set_extra("mask", core::json::to_value(*mask));
}

}  // namespace

void stage_pointer_move(Brevel& b, ui::Point window_p, bool shift) {
    StageState& st = *b.stage;
    if (st.zoom_box_mode != ZoomBoxMode::Off && st.zoom_box_dragging) {
        st.zoom_box_end = window_p;
        return;
    }
    if (!st.stage_drag) return;
    StageDrag& d = *st.stage_drag;
    if (!d.moved && std::fabs(window_p.x - d.press.x) < kMoveSlop &&
        std::fabs(window_p.y - d.press.y) < kMoveSlop)
        return;
    const auto [W, H] = preview_frame_rect(b);
    if (!(W > 0) || !(H > 0)) return;
    // Every step starts again from the clips as pressed, so the result depends on the pointer's
    // present position and not on the path it took. This must happen before a step reads the clip.
    // The guides are cleared too and come back only if this step snaps.
    restore_dragged_clips(b.project, d.base);
    st.centre_guide_x = st.centre_guide_y = false;
    auto it = b.project.clips.find(d.clip_id);
    if (it == b.project.clips.end()) return;
    // Set only once the frame has a size and the clip is still there; commit_stage_drag records
    // nothing for a drag without it.
    d.moved = true;
    DragStep s{b,
               d,
               it->second,
               window_p,
               window_p - st.stage_origin,
               W,
               H,
               b.playhead - it->second.start()};
    // Rotate serves two kinds of item: a graphic points its handle at the pointer, while anything
    // else turns by the angle swept since the press.
    const bool graphic = [&] {
        auto base = d.base.find(d.clip_id);
        if (base == d.base.end()) return false;
        return core::is_graphic(base->second);
    }();
    switch (d.kind) {
        case StageDragKind::Move:
        case StageDragKind::CornerScale:
            return plain_step(s, st);
        case StageDragKind::Rotate:
            return graphic ? graphic_step(s, st, shift) : plain_step(s, st);
        case StageDragKind::MaskMove:
        case StageDragKind::MaskCorner:
            return mask_step(s);
        default:
            return graphic_step(s, st, shift);
    }
}

std::optional<core::ZoomBox> zoom_box_from_drag(ui::Point a, ui::Point b, ui::Point c, ui::Point s,
                                                const core::Crop& crop) {
    double lo[2] = {std::min(a.x, b.x), std::min(a.y, b.y)};
    double hi[2] = {std::max(a.x, b.x), std::max(a.y, b.y)};
    const double size[2] = {s.x, s.y};
    const double at[2] = {a.x, a.y};
    // Under 12 px both ways counts as a click and gives a box half the picture's size around the
    // press. On an 800 x 450 picture a click 100 px from the left spans -100..300, which the clamp
    // below cuts to 0..0.375 of the width.
    if (hi[0] - lo[0] < 12 && hi[1] - lo[1] < 12)
        for (int i = 0; i < 2; ++i) lo[i] = at[i] - size[i] / 4, hi[i] = at[i] + size[i] / 4;
    const double corner[2] = {c.x - s.x / 2.0, c.y - s.y / 2.0};
    const double vis[2] = {1 - crop.left - crop.right, 1 - crop.top - crop.bottom};
    double u0[2], len[2];
    for (int i = 0; i < 2; ++i) {
        const double d = std::max(size[i], 1.0);
        u0[i] = std::clamp((lo[i] - corner[i]) / d, 0.0, 1.0);
        const double u1 = std::clamp((hi[i] - corner[i]) / d, 0.0, 1.0);
        // The drag covers the visible part, so its fractions are scaled by what the crop leaves.
        // With 0.2 cropped from the left, a drag over the right half starts at 0.2 + 0.8 * 0.5 =
        // 0.6 and is 0.4 wide.
        len[i] = (u1 - u0[i]) * vis[i];
    }
    // Written as a negated test so that a NaN length is turned down as well as one that is too
    // small.
    if (!(len[0] > 0.005 && len[1] > 0.005)) return std::nullopt;
    return core::ZoomBox{crop.left + vis[0] * u0[0], crop.top + vis[1] * u0[1], len[0], len[1]};
}

core::Bubble::Size bubble_size_for_scale(double scale) {
    // Scale 0.25 gives 0.215, nearest to 0.22, so the size is M. The comparison below is strict,
    // so an exact tie keeps the smaller size.
    const double t = scale * 0.86;
    const std::pair<double, core::Bubble::Size> sizes[] = {{0.16, core::Bubble::Size::S},
                                                           {0.22, core::Bubble::Size::M},
                                                           {0.30, core::Bubble::Size::L}};
    auto best = sizes[0];
    for (const auto& s : sizes)
        if (std::fabs(t - s.first) < std::fabs(t - best.first)) best = s;
    return best.second;
}

void finish_zoom_box(Brevel& b) {
    StageState& st = *b.stage;
    st.centre_guide_x = st.centre_guide_y = false;
    if (st.zoom_box_mode != ZoomBoxMode::Off && st.zoom_box_dragging) {
        // The mode, the zoom id and the dragging flag are cleared before any check, so each early
        // return below still leaves the tool off.
        const ZoomBoxMode mode = std::exchange(st.zoom_box_mode, ZoomBoxMode::Off);
        const std::string redraw = std::exchange(st.zoom_redraw_id, {});
        st.zoom_box_dragging = false;
        if (!b.selected_clip) return;
        auto it = b.project.clips.find(*b.selected_clip);
        if (it == b.project.clips.end()) return;
        const core::MediaClip* m = it->second.as<core::MediaClip>();
        if (!m) return;
        const auto boxes = preview_layer_boxes(b);
        auto box_it = std::find_if(boxes.begin(), boxes.end(),
                                   [&](const LayerBox& x) { return x.id == *b.selected_clip; });
        if (box_it == boxes.end()) return;
        const ItemGeometry& g = box_it->geometry;
        auto box = zoom_box_from_drag(st.zoom_box_start - st.stage_origin,
                                      st.zoom_box_end - st.stage_origin, {g.cx, g.cy}, {g.w, g.h},
                                      m->crop);
        if (!box) return;
        if (mode == ZoomBoxMode::NewZoom) {
            add_focus_zoom_at_playhead(b, *box);
        } else if (b.timeline->selected_focus_zoom) {
            // The box replaces that of an existing zoom: the clip comes from the selected zoom and
            // the zoom's id from what was stored for redrawing. Without a selected zoom the drawn
            // box is dropped.
            const std::string clip_id = b.timeline->selected_focus_zoom->first;
            b.edit([&](core::Project& p) { p.set_focus_zoom_box(clip_id, redraw, *box); });
        }
        return;
    }
    (void)commit_stage_drag(b);
}

bool commit_stage_drag(Brevel& b) {
    StageState& st = *b.stage;
    st.centre_guide_x = st.centre_guide_y = false;
    if (!st.stage_drag) return false;
    // Taken out of the state first, so no drag is held any more while the project is changed and
    // the step is recorded.
    StageDrag d = std::move(*st.stage_drag);
    st.stage_drag.reset();
    if (!d.moved) return false;
    auto it = b.project.clips.find(d.clip_id);
    if (it != b.project.clips.end())
        if (const auto* m = it->second.as<core::MediaClip>())
            if (auto bubble = core::read_bubble(it->second)) {
                // A camera bubble has three sizes, so the freely dragged scale is brought to the
                // nearest one and the bubble placed again around where it was dropped. This runs
                // before commit_change, which makes it part of the same undo step.
                bubble->size = bubble_size_for_scale(m->transform.scale);
                const core::Bubble placed = core::bubble_moved_to(
                    *bubble, b.project.settings.aspect, {m->transform.x, m->transform.y});
                core::apply_bubble(b.project, d.clip_id, placed);
            }
    return b.commit_change(std::move(d.snapshot), false, false);
}

std::optional<std::string> add_focus_zoom_at_playhead(Brevel& b, const core::ZoomBox& box) {
    // There is no time to put a zoom at unless this finds a selected clip at the playhead; then
    // nothing is edited and the result is none.
    auto at = selected_clip_time_at_playhead(b);
    if (!at) return std::nullopt;
    std::optional<std::string> id;
    b.edit([&](core::Project& p) { id = p.add_focus_zoom(at->first, box, at->second); });
    // The new zoom is selected only when the project gave it an id, so a refused zoom leaves the
    // earlier selection as it was.
    if (id) b.timeline->selected_focus_zoom = std::pair{at->first, *id};
    return id;
}

}  // namespace tavelin::app
