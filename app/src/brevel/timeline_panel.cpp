// The timeline panel: ruler, track rows, clip boxes, gaps, transitions, playhead, divider.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "brevel/editor_layout.h"
#include "brevel/layout.h"
#include "brevel/timeline.h"
#include "brevel/timeline_drop.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "brevel/track_header.h"
#include "graphic/track_buckets.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/records/transition.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "ui/measuring_canvas.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

constexpr float kInset = 12.0f;
constexpr float kRuler = 24.0f;
constexpr float kRowGap = 6.0f;
constexpr float kHeaderBox = 92.0f;

Box tip(Box b, std::string text) {
    attach_tip(b, key_label(text));
    return b;
}

Box tagged(Box b, const std::string& id) {
    b.id(ui::ElementId(id));
    qa_tag(b, id);
    return b;
}

// Timed elements outside the visible width, less a margin, are not built.
// Each track's clips by start (ties in the project's order), from one walk over the clips.
std::vector<std::vector<const core::Clip*>> clips_by_track(const core::Project& project) {
    auto out = clips_per_track<core::Clip>(project, [](const core::Clip& c) { return &c; });
    for (auto& clips : out) sort_by_start(clips, [](const core::Clip& c) { return c.start(); });
    return out;
}

// The gaps of a track from its sorted clips, by the rule of `Project::track_gaps`.
std::vector<core::Span> gaps_between(const std::vector<const core::Clip*>& sorted, double fps) {
    std::vector<core::Span> gaps;
    const double shortest = 1.0 / fps - core::time_epsilon;
    double cursor = 0.0;
    for (const core::Clip* clip : sorted) {
        if (clip->start() - cursor >= shortest) gaps.push_back({cursor, clip->start()});
        cursor = std::max(cursor, clip->end());
    }
    return gaps;
}

bool culled(float x, float w, float timeline_width) {
    return x > std::max(timeline_width, 800.0f) + 40.0f || x + w < -40.0f;
}

std::optional<core::TransitionIn> transition_of(const core::MediaClip& m) {
    auto r = transition_in_from_json(m);
    if (!r || r->kind == core::TransitionKind::None) return std::nullopt;
    return r;
}

bool is_disabled(const core::Clip& clip) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return false;
    const core::Json* v = m->extra.find("disabled");
    return v && v->is_boolean() && v->get<bool>();
}

std::string fixed2(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

std::uint32_t clip_box_color(const core::Clip& clip, core::TrackKind track_kind) {
    switch (clip.kind()) {
        case core::ClipKind::Media:
            return track_kind == core::TrackKind::Audio ? 0x15493F : 0x2C3F63;
        case core::ClipKind::Text:
        case core::ClipKind::Shape:
            return 0x4C3184;
        case core::ClipKind::Caption:
            return 0x70500F;
        case core::ClipKind::Bleep:
            return 0x8A2B3A;
    }
    return 0x2C3F63;
}

std::string_view transition_display_name(int kind) {
    static constexpr std::string_view names[] = {
        "",         "Fade",       "Dissolve", "Slide",      "Wipe",       "Zoom",      "Blur",
        "Flash",    "Whip",       "Spin",     "Cross zoom", "Spin blur",  "Glitch",    "RGB split",
        "Cover",    "Slide over", "Squeeze",  "Circle",     "Clock wipe", "Blinds",    "Doors",
        "Diagonal", "Pixelate",   "Shake",    "Light leak", "Film burn",  "Heartbeat", "TV off"};
    if (kind < 0 || kind >= static_cast<int>(std::size(names))) return {};
    return names[kind];
}

std::string simple_track_word(const core::Project& project, const core::Track& track,
                              const std::vector<const core::Clip*>& clips) {
    switch (track.kind) {
        case core::TrackKind::Video:
            return "Video";
        case core::TrackKind::Audio:
            for (const core::Clip* clip : clips) {
                const auto* m = clip->as<core::MediaClip>();
                if (!m || m->track_id != track.id) continue;
                auto a = project.assets.find(m->asset_id);
                if (a == project.assets.end()) continue;
                if (a->second.kind != core::AssetKind::Video &&
                    !a->second.name.starts_with("Voiceover"))
                    return "Music";
            }
            return "Sound";
        case core::TrackKind::Text:
            if (track.name == "Captions") return "Captions";
            for (const core::Clip* clip : clips)
                if (clip->as<core::CaptionClip>() && clip->track_id() == track.id)
                    return "Captions";
            return "Text";
    }
    return {};
}

ui::Box render_timeline(Brevel& view, ui::Ctx<Brevel>& cx) {
    view.timeline->timeline_drawn_height =
        timeline_height_for(view.advanced_mode, view.window_height, view.timeline->timeline_height);
    const float header = track_header_width(view);
    const float pps = view.timeline->pixels_per_second;
    auto area_x = [&](double t) {
        return header + kInset + static_cast<float>(t) * pps - view.timeline->scroll_x;
    };
    auto row_x = [&](double t) {
        return static_cast<float>(t) * pps + kInset - view.timeline->scroll_x;
    };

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
    area.flex1().min_h(px(0)).clip().relative();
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

    {
        auto weak = cx.weak();
        ui::App* app = &cx.app();
        area.on_drag_over<DraggedAsset>(
            [weak, app](const DraggedAsset& asset, ui::Point p, ui::Window& w) {
                weak.update(
                    *app,
                    [&](Brevel& b, ui::Ctx<Brevel>& dcx) {
                        const auto before = b.timeline->drop_target;
                        update_drop_target(b, asset, p);
                        // The landing moves a few times a second, the pointer at every event.
                        auto same = [](const DropTarget& x, const DropTarget& y) {
                            return x.kind == y.kind && x.track_index == y.track_index &&
                                   x.start == y.start && x.duration == y.duration;
                        };
                        if (before.has_value() != b.timeline->drop_target.has_value() ||
                            (before && !same(*before, *b.timeline->drop_target)))
                            dcx.notify();
                    },
                    &w);
            });
        area.on_drop<DraggedAsset>(
            [weak, app](const DraggedAsset& asset, ui::Point p, ui::Window& w) {
                weak.update(
                    *app,
                    [&](Brevel& b, ui::Ctx<Brevel>& dcx) {
                        drop_asset_at(b, asset, p);
                        dcx.notify();
                    },
                    &w);
            });
    }

    // 1. The measuring canvas: the area's window bounds, every time it is laid out.
    {
        auto weak = cx.weak();
        ui::App* app = &cx.app();
        area.child(ui::measuring_canvas([weak, app](ui::Rect r, ui::Window&) {
            weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& mcx) {
                if (on_timeline_bounds(b, r)) mcx.notify();
            });
        }));
    }

    // 2. The box selection.
    if (view.timeline->box_selection.state == BoxSelection::State::Dragging) {
        const auto& s = view.timeline->box_selection;
        const float x0 = std::min(s.x0, s.x) - view.timeline->timeline_left,
                    x1 = std::max(s.x0, s.x) - view.timeline->timeline_left;
        const float y0 = std::min(s.y0, s.y) - view.timeline->timeline_top,
                    y1 = std::max(s.y0, s.y) - view.timeline->timeline_top;
        area.child(tagged(div(), "marquee")
                       .absolute()
                       .left(px(x0))
                       .top(px(y0))
                       .w(px(x1 - x0))
                       .h(px(y1 - y0))
                       .border(1, rgb(palette::accent))
                       .bg(rgba(0x7C5CFF1E)));
    }

    // 3. The vertical scroll thumb.
    {
        const float r = view.timeline->timeline_area_height - kRuler, h = rows_height(view);
        if (r > 0.0f && h > r + 1.0f) {
            const float t = std::max(18.0f, r * r / h);
            const float top = (r - t) * (view.timeline->scroll_y / (h - r)) + kRuler;
            area.child(tagged(div(), "tl-track-scroll")
                           .absolute()
                           .right(px(2))
                           .top(px(top))
                           .w(px(5))
                           .h(px(t))
                           .radius(2.5f)
                           .bg(rgb(palette::text_dim))
                           .opacity(0.6f));
        }
    }

    // 4. The rows.
    Box rows = div();
    rows.absolute().left(px(0)).right(px(0)).top(px(kRuler - view.timeline->scroll_y)).col();
    const auto by_track = clips_by_track(view.project);
    const auto flags = view.project.track_flags_by_id();
    const std::set<std::string> refused = core::self_containing_compounds(view.project);
    for (std::size_t ti = 0; ti < view.project.tracks.size(); ++ti) {
        const core::Track& track = view.project.tracks[ti];
        const std::vector<const core::Clip*>& clips = by_track[ti];
        const float h = row_height(view, track.kind);
        Box row = div();
        row.relative().shrink(0).h(px(h)).m(
            ui::Edges<ui::Len>{px(kRowGap), px(0), px(0), px(header)});

        Box layer = div();
        layer.absolute().top(px(0)).left(px(0)).right(px(0)).bottom(px(0)).clip();
        if (const core::TrackFlags& f = flags.at(track.id); f.locked || f.hidden)
            layer.opacity(0.45f);

        const auto gaps = gaps_between(clips, view.project.fps());
        for (std::size_t gi = 0; gi < gaps.size(); ++gi) {
            const auto [a, e] = gaps[gi];
            const float x = row_x(a), w = static_cast<float>((e - a)) * pps;
            if (culled(x, w, view.timeline->timeline_width)) continue;
            const bool picked = view.selected_gap && view.selected_gap->track_id == track.id &&
                                std::abs(a - view.selected_gap->start) < 1e-6 &&
                                std::abs(e - view.selected_gap->end) < 1e-6;
            Box gap = tagged(div(), "gap-" + std::to_string(ti) + "-" + std::to_string(gi));
            gap.absolute().top(px(0)).bottom(px(0)).left(px(x)).w(px(w)).radius(6).border(
                1, picked ? rgb(palette::accent) : rgba(0xFFFFFF00), ui::Stroke::Dashed);
            if (picked) gap.bg(rgba(0x7C5CFF2D));
            set_hover_style(gap, ui::PaintDelta{.border_color = rgba(0xFFFFFF3C)});
            gap = tip(std::move(gap), "A gap: click it, then press Delete to close it");
            gap.on_down(ui::MouseButton::Left,
                        cx.listener<ui::MouseDownEvent>(
                            [id = track.id, a, e](Brevel& b, const ui::MouseDownEvent& ev,
                                                  ui::Window& w, ui::Ctx<Brevel>& lcx) {
                                b.clear_selection();
                                b.selected_gap = SelectedGap{id, a, e};
                                b.seek_to(pointer_time(b, ev.position.x));
                                w.stop_propagation();
                                lcx.notify();
                            }));
            if (picked && w > 80.0f) {
                gap.center();
                Box close = tagged(div(), "close-gap");
                close.py(px(3))
                    .px_(px(8))
                    .radius(5)
                    .bg(rgb(palette::accent))
                    .text_size(11)
                    .text_color(rgb(0xFFFFFF))
                    .cursor(ui::Cursor::PointingHand);
                close.on_down(ui::MouseButton::Left, [](const ui::MouseDownEvent&, ui::Window& w) {
                    w.stop_propagation();
                });
                close.on_click(cx.listener<ui::ClickEvent>(
                    [id = track.id, a, e](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                          ui::Ctx<Brevel>& lcx) {
                        close_gap(b, id, a, e);
                        b.selected_gap.reset();
                        lcx.notify();
                    }));
                close.child(ui::text("Close gap"));
                gap.child(std::move(close));
            }
            layer.child(std::move(gap));
        }

        std::vector<const core::MediaClip*> with_transition;
        for (const core::Clip* clip : clips) {
            const double d = clip->duration();
            const float x = row_x(clip->start());
            if (culled(x, static_cast<float>(d) * pps, view.timeline->timeline_width)) continue;
            const std::string& id = clip->id();
            const bool selected = (view.selected_clip && *view.selected_clip == id) ||
                                  view.selected_clips.contains(id);
            const float w = static_cast<float>(d) * pps;
            Box box = div();
            box.id(ui::ElementId("clip-" + id));
            box.absolute()
                .left(px(x))
                .top(px(0))
                .bottom(px(0))
                .w(px(std::max(4.0f, w - 2.0f)))
                .radius(6)
                .clip()
                .bg(rgb(clip_box_color(*clip, track.kind)))
                .cursor(ui::Cursor::OpenHand)
                .text_size(10.5f)
                .col()
                .p(ui::Edges<ui::Len>{px(3), px(6), px(3), px(selected ? 12.0f : 6.0f)});
            // Padding would widen a narrow box past its time; such boxes show no face anyway.
            if (std::max(4.0f, w - 2.0f) < (selected ? 22.0f : 14.0f)) box.p(px(0));
            if (selected)
                box.border(2, rgb(palette::text_bright));
            else
                box.border(1, rgba(0xFFFFFF1A));
            set_hover_style(box, ui::PaintDelta{.border_color = rgba(0xFFFFFF6E)});
            if (is_disabled(*clip)) box.opacity(0.35f);
            qa_tag(box, "clip-", id);
            box.on_down(
                ui::MouseButton::Left,
                cx.listener<ui::MouseDownEvent>([id](Brevel& b, const ui::MouseDownEvent& e,
                                                     ui::Window& win, ui::Ctx<Brevel>& lcx) {
                    press_clip_body(b, id, e.position.x, e.position.y, e.mods, e.click_count);
                    win.stop_propagation();
                    lcx.notify();
                }));
            box.on_down(
                ui::MouseButton::Right,
                cx.listener<ui::MouseDownEvent>([id](Brevel& b, const ui::MouseDownEvent& e,
                                                     ui::Window& win, ui::Ctx<Brevel>& lcx) {
                    open_clip_menu(b, id, e.position.x, e.position.y);
                    win.stop_propagation();
                    lcx.notify();
                }));
            if (w >= 18.0f)
                box = render_clip_face(view, cx, *clip, refused, track.kind, h, selected,
                                       std::move(box));
            for (bool end : {false, true}) {
                Box handle = tagged(div(), std::string("trim-") + (end ? "end-" : "start-") + id);
                handle.absolute().top(px(0)).bottom(px(0)).w(px(8)).center().cursor(
                    ui::Cursor::ResizeLeftRight);
                if (end)
                    handle.right(px(0));
                else
                    handle.left(px(0));
                if (selected) {
                    handle.bg(rgb(palette::text_bright));
                    handle.child(div().w(px(2)).h(px(12)).radius(1).bg(rgb(0x0E0F12)));
                }
                handle.on_down(ui::MouseButton::Left,
                               cx.listener<ui::MouseDownEvent>(
                                   [id, end](Brevel& b, const ui::MouseDownEvent& e,
                                             ui::Window& win, ui::Ctx<Brevel>& lcx) {
                                       press_trim_handle(b, id, end, e.position.x, e.position.y,
                                                         e.mods.alt);
                                       win.stop_propagation();
                                       lcx.notify();
                                   }));
                box.child(std::move(handle));
            }
            layer.child(std::move(box));
            if (const auto* m = clip->as<core::MediaClip>()) with_transition.push_back(m);
        }
        for (const core::MediaClip* m : with_transition) {
            const auto tr = transition_of(*m);
            if (!tr) continue;
            const float x = row_x(m->start);
            const float w =
                std::max(14.0f, static_cast<float>(std::min(tr->duration, m->duration)) * pps);
            Box t = div();
            t.absolute()
                .top(px(h * 0.5f - 8.0f))
                .left(px(x - 1.0f))
                .w(px(w))
                .h(px(16))
                .radius(4)
                .bg(rgba(0x7C5CFF96))
                .border(1, rgb(palette::accent));
            Box handle = tagged(div(), "transition-end-" + m->id);
            handle.absolute()
                .right(px(-4))
                .top(px(-2))
                .w(px(8))
                .h(px(18))
                .radius(3)
                .bg(rgb(palette::text_bright))
                .cursor(ui::Cursor::ResizeLeftRight);
            handle = tip(std::move(handle),
                         std::string(transition_display_name(static_cast<int>(tr->kind))) + " · " +
                             fixed2(tr->duration) + "s: drag to make it longer or shorter");
            handle.on_down(ui::MouseButton::Left,
                           cx.listener<ui::MouseDownEvent>(
                               [id = m->id](Brevel& b, const ui::MouseDownEvent& e, ui::Window& win,
                                            ui::Ctx<Brevel>& lcx) {
                                   b.begin_clip_drag(id, ClipDragKind::transition_length(),
                                                     e.position.x, e.position.y);
                                   win.stop_propagation();
                                   lcx.notify();
                               }));
            t.child(std::move(handle));
            layer.child(std::move(t));
        }
        row.child(std::move(layer));

        Box controls = div();
        controls.absolute()
            .left(px(std::max(0.0f, header - 96.0f) - header))
            .top(px(0))
            .w(px(kHeaderBox))
            .h(ui::full())
            .row()
            .items(ui::Align::Center)
            .justify(ui::Justify::End)
            .gap(px(2));
        for (const auto& button : track_header_buttons(track, view.advanced_mode))
            controls.child(render_track_header_button(button, ti, cx));
        row.child(std::move(controls));

        Box label = div();
        label.absolute()
            .left(px(8.0f - header))
            .top(px(0))
            .h(ui::full())
            .row()
            .items(ui::Align::Center)
            .clip()
            .text_size(11)
            .text_color(rgb(palette::text_muted));
        if (view.advanced_mode) {
            label.w(px(header - 108.0f)).gap(px(6));
            const char* icon = track.kind == core::TrackKind::Video   ? "film"
                               : track.kind == core::TrackKind::Audio ? "music"
                                                                      : "cc";
            label.child(ui::icon(icon, 14, 14).color(rgb(palette::text_dim)));
            label.child(ui::text(track.name).nowrap());
            if (view.project.settings.magnet_on() && view.project.main_track_id() == track.id)
                label.child(div()
                                .px_(px(4))
                                .radius(3)
                                .bg(rgba(0x7C5CFF24))
                                .text_size(9)
                                .text_color(rgb(palette::accent_light))
                                .nowrap()
                                .child(ui::text("MAIN")));
        } else {
            label.id(ui::ElementId("track-name", ti));
            label.w(px(header - 40.0f));
            label = tip(std::move(label), "Right-click for track options");
            label.child(ui::text(simple_track_word(view.project, track, clips)).nowrap());
        }
        qa_tag(label, "track-name-", std::to_string(ti));
        row.child(std::move(label));
        rows.child(std::move(row));
    }
    area.child(std::move(rows));

    // 5. The ruler.
    {
        Box ruler = div();
        ruler.absolute()
            .top(px(0))
            .left(px(0))
            .right(px(0))
            .h(px(kRuler))
            .bg(rgb(palette::panel))
            .border(ui::Edges<float>{0, 0, 1, 0}, rgb(palette::border));
        if (auto mark = core::marked_range(view.project)) {
            const float x0 = area_x(mark->start), x1 = area_x(mark->end);
            ruler.child(tagged(div(), "in-out-band")
                            .absolute()
                            .top(px(0))
                            .bottom(px(0))
                            .left(px(x0))
                            .w(px(std::max(2.0f, x1 - x0)))
                            .bg(rgba(0x7C5CFF24))
                            .border(ui::Edges<float>{0, 2, 0, 2}, rgb(palette::accent)));
        }
        const RulerTicks ticks =
            ruler_ticks(pps, view.timeline->scroll_x, view.timeline->timeline_width);
        for (long long i = ticks.first; i <= ticks.first + ticks.count + 1; ++i) {
            const double t = static_cast<double>(i) * ticks.step;
            ruler.child(div()
                            .absolute()
                            .left(px(area_x(t)))
                            .top(px(0))
                            .h(ui::full())
                            .p(ui::Edges<ui::Len>{px(5), px(0), px(0), px(4)})
                            .border(ui::Edges<float>{0, 0, 0, 1}, rgb(palette::border))
                            .text_size(10)
                            .text_color(rgb(palette::text_dim))
                            .child(ui::text(ruler_tick_label(t, ticks.step)).nowrap()));
        }
        for (std::size_t mi = 0; mi < view.project.markers.size(); ++mi) {
            const core::Marker& m = view.project.markers[mi];
            const float x = area_x(m.time);
            const core::Json* beat = m.extra.find("beat");
            if (beat && beat->is_boolean() && beat->get<bool>()) {
                // Not one of the automation's elements: the catalogue names only the flags.
                Box tick = div();
                tick.id(ui::ElementId("beat-" + std::to_string(mi)));
                tick.absolute()
                    .bottom(px(0))
                    .left(px(x - 1.0f))
                    .w(px(2))
                    .h(px(7))
                    .bg(rgba(0xFFB020C8))
                    .cursor(ui::Cursor::PointingHand);
                tick = tip(std::move(tick), m.label + " at " + marker_time_text(m.time) +
                                                " — click to jump there, right-click to remove");
                // The playhead jumps to the beat; the ruler under it starts no scrub.
                tick.on_down(ui::MouseButton::Left,
                             cx.listener<ui::MouseDownEvent>(
                                 [t = m.time](Brevel& b, const ui::MouseDownEvent&, ui::Window& w,
                                              ui::Ctx<Brevel>& lcx) {
                                     b.seek_to(t);
                                     w.stop_propagation();
                                     lcx.notify();
                                 }));
                tick.on_down(ui::MouseButton::Right,
                             cx.listener<ui::MouseDownEvent>(
                                 [id = m.id](Brevel& b, const ui::MouseDownEvent&, ui::Window& w,
                                             ui::Ctx<Brevel>& lcx) {
                                     delete_marker(b, id);
                                     w.stop_propagation();
                                     lcx.notify();
                                 }));
                ruler.child(std::move(tick));
                continue;
            }
            Box flag = tagged(div(), "marker-" + std::to_string(mi));
            flag.absolute()
                .top(px(3))
                .left(px(x - 5.0f))
                .w(px(10))
                .h(px(10))
                .radius(2)
                .bg(rgb(0xFFB020))
                .cursor(ui::Cursor::PointingHand);
            flag = tip(std::move(flag), m.label + " at " + marker_time_text(m.time) +
                                            " — click to jump there, right-click to remove");
            flag.on_down(
                ui::MouseButton::Left,
                cx.listener<ui::MouseDownEvent>([t = m.time](Brevel& b, const ui::MouseDownEvent&,
                                                             ui::Window& w, ui::Ctx<Brevel>& lcx) {
                    b.seek_to(t);
                    w.stop_propagation();
                    lcx.notify();
                }));
            flag.on_down(
                ui::MouseButton::Right,
                cx.listener<ui::MouseDownEvent>([id = m.id](Brevel& b, const ui::MouseDownEvent&,
                                                            ui::Window& w, ui::Ctx<Brevel>& lcx) {
                    delete_marker(b, id);
                    w.stop_propagation();
                    lcx.notify();
                }));
            ruler.child(std::move(flag));
        }
        area.child(std::move(ruler));
    }

    // 6. The empty state.
    if (view.project.clips.empty())
        area.child(tagged(div(), "timeline-empty")
                       .absolute()
                       .left(px(header))
                       .top(px(kRuler))
                       .right(px(0))
                       .bottom(px(0))
                       .center()
                       .text_size(12.5f)
                       .text_color(rgb(palette::text_dim))
                       .child(ui::text("Drag videos, photos or music here — or use Add files")));

    // 7. The drop indicator.
    if (view.timeline->drop_target) {
        const DropTarget& d = *view.timeline->drop_target;
        std::optional<std::pair<float, float>> band;
        float above = 0.0f;
        for (std::size_t i = 0; i < view.project.tracks.size() && i < d.track_index; ++i)
            above += row_height(view, view.project.tracks[i].kind) + kRowGap;
        if (d.kind == DropTarget::Kind::NewAbove) {
            band = std::make_pair(25.0f, 6.0f);
        } else if (d.kind == DropTarget::Kind::NewBelow) {
            band = std::make_pair(kRuler - view.timeline->scroll_y + rows_height(view), 30.0f);
        } else if (d.track_index < view.project.tracks.size()) {
            band = std::make_pair(kRuler - view.timeline->scroll_y + above + kRowGap,
                                  row_height(view, view.project.tracks[d.track_index].kind));
        }
        if (band)
            area.child(tagged(div(), "drop-ghost")
                           .absolute()
                           .left(px(area_x(d.start)))
                           .top(px(band->first))
                           .h(px(band->second))
                           .w(px(std::max(6.0f, static_cast<float>(d.duration) * pps)))
                           .radius(6)
                           .border(2, rgb(palette::accent), ui::Stroke::Dashed)
                           .bg(rgba(0x7C5CFF32)));
    }

    // 8. The snap line.
    if (view.timeline->snap_line)
        area.child(tagged(div(), "snap-line")
                       .absolute()
                       .top(px(0))
                       .bottom(px(0))
                       .left(px(area_x(*view.timeline->snap_line) - 0.5f))
                       .w(px(1))
                       .bg(rgb(0xFFD60A)));

    // 9. The playhead.
    if (const float p = area_x(view.playhead); p >= header) {
        area.child(tagged(div(), "playhead")
                       .absolute()
                       .top(px(0))
                       .bottom(px(0))
                       .left(px(p - 1.0f))
                       .w(px(2))
                       .bg(rgb(palette::danger)));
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
    panel.child(std::move(area));

    Box divider = tagged(div(), "timeline-divider");
    divider.absolute().top(px(-4)).left(px(0)).right(px(0)).h(px(8)).cursor(
        ui::Cursor::ResizeUpDown);
    hover_bg_accent_tint(divider);
    divider.on_down(ui::MouseButton::Left,
                    cx.listener<ui::MouseDownEvent>([](Brevel& b, const ui::MouseDownEvent& e,
                                                       ui::Window& w, ui::Ctx<Brevel>& lcx) {
                        // The root carries the drag on from here, wherever the pointer goes.
                        begin_timeline_resize(b, e.position.y);
                        w.stop_propagation();
                        lcx.notify();
                    }));
    divider.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
            if (e.click_count < 2) return;
            b.timeline->timeline_divider_drag.reset();
            b.timeline->timeline_height.reset();
            write_ui_layout(data_root_of(b.projects_dir), b.timeline->timeline_height);
            lcx.notify();
        }));
    panel.child(std::move(divider));
    return panel;
}

}  // namespace tavelin::app
