// The timeline's track rows: the gaps a user can pick and close, the clip boxes with their trim
// handles, the transitions' marks, and each row's header buttons and name.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string_view>

#include "brevel/clip_records.h"
#include "brevel/timeline.h"
#include "brevel/timeline_parts.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "brevel/track_header.h"
#include "graphic/track_buckets.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/project/clip_transition.h"
#include "tavelin/core/records/transition.h"

namespace tavelin::app {

using namespace timeline_parts;

namespace {

// Each track's clips by start (ties in the project's order), from one walk over the clips.
std::vector<std::vector<const core::Clip*>> clips_by_track(const core::Project& project) {
    // The outer list follows the order of project.tracks, which render_track_rows relies on when
    // it takes by_track[ti] for track ti. The pointers lead into the project's own clips, so the
    // result is for one drawing pass and must not be kept past an edit.
    auto out = clips_per_track<core::Clip>(project, [](const core::Clip& c) { return &c; });
    for (auto& clips : out) sort_by_start(clips, [](const core::Clip& c) { return c.start(); });
    return out;
}

// However short the clip, its box stays wide enough to see and to press.
constexpr float kMinClipBoxWidth = 4.0f;

float clip_box_width(float w) {
    // The 2 px taken off leave a thin space between clips that touch in time: 30 px of time gives
    // a 28 px box. Below 6 px the floor takes over, so 5 px gives 4, and 1 px also gives 4, a box
    // wider than its time.
    return std::max(kMinClipBoxWidth, w - 2.0f);
}

bool is_selected(const Brevel& view, const std::string& id) {
    // The primary clip is held in selected_clip and the further ones in selected_clips, so both
    // must be asked.
    return (view.selected_clip && *view.selected_clip == id) || view.selected_clips.contains(id);
}

// Only media clips can be disabled here. A missing "disabled" entry, or one that isn't a boolean,
// counts as enabled.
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

// A gap has no id, so the picked one is known by its track and its two ends, within a millionth of
// a second. Once an edit moves either end further than that, the old pick matches no gap and none
// is drawn as picked.
bool gap_is_picked(const Brevel& view, const std::string& track_id, const core::Span& gap) {
    const auto& g = view.selected_gap;
    return g && g->track_id == track_id && std::abs(gap.start - g->start) < 1e-6 &&
           std::abs(gap.end - g->end) < 1e-6;
}

Box render_close_gap_button(ui::Ctx<Brevel>& cx, const std::string& track_id,
                            const core::Span& gap) {
    Box close = tagged(div(), "close-gap");
    close.py(px(3))
        .px_(px(8))
        .radius(5)
        .bg(rgb(palette::accent))
        .text_size(11)
        .text_color(rgb(0xFFFFFF))
        .cursor(ui::Cursor::PointingHand);
    // The button sits inside the gap's box, whose own press handler clears the selection and moves
    // the playhead. Stopping the press here keeps it from getting there; the click below does the
    // work.
    close.on_down(ui::MouseButton::Left,
                  [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });
    // The id and the gap are copied into the handler, since it runs long after the loop that built
    // the button has ended. The pick is dropped after closing because its times no longer describe
    // a gap.
    close.on_click(cx.listener<ui::ClickEvent>(
        [id = track_id, gap](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            close_gap(b, id, gap.start, gap.end);
            b.selected_gap.reset();
            lcx.notify();
        }));
    close.child(ui::text("Close gap"));
    return close;
}

// The gaps drawn are the track's own: a space shorter than a frame, or after the last clip,
// is none, and can't be picked.
void add_gaps(Box& layer, Brevel& view, ui::Ctx<Brevel>& cx, std::size_t ti,
              const core::Track& track) {
    const float pps = view.timeline->pixels_per_second;
    const auto gaps = view.project.track_gaps(track.id);
    // The index counts culled gaps too, so a gap keeps its "gap-track-index" id while the user
    // scrolls.
    for (std::size_t gi = 0; gi < gaps.size(); ++gi) {
        const core::Span g = gaps[gi];
        const float x = row_x(view, g.start), w = static_cast<float>(g.end - g.start) * pps;
        if (culled(x, w, view.timeline->timeline_width)) continue;
        const bool picked = gap_is_picked(view, track.id, g);
        Box gap = tagged(div(), "gap-" + std::to_string(ti) + "-" + std::to_string(gi));
        // A gap that isn't picked still has its 1 px dashed border, with an alpha of zero. The
        // hover style changes only the border's colour, so it needs a border to be there already.
        gap.absolute().top(px(0)).bottom(px(0)).left(px(x)).w(px(w)).radius(6).border(
            1, picked ? rgb(palette::accent) : rgba(0xFFFFFF00), ui::Stroke::Dashed);
        if (picked) gap.bg(rgba(0x7C5CFF2D));
        set_hover_style(gap, ui::PaintDelta{.border_color = rgba(0xFFFFFF3C)});
        gap = tip(std::move(gap), "A gap: click it, then press Delete to close it");
        // Clip selection and gap selection exclude one another: the clips are cleared first and
        // the gap is stored after. The press also seeks to the time under the pointer, and is
        // stopped so that nothing beneath the gap acts on it as well.
        gap.on_down(ui::MouseButton::Left,
                    cx.listener<ui::MouseDownEvent>(
                        [id = track.id, g](Brevel& b, const ui::MouseDownEvent& ev, ui::Window& win,
                                           ui::Ctx<Brevel>& lcx) {
                            b.clear_selection();
                            b.selected_gap = SelectedGap{id, g.start, g.end};
                            b.seek_to(pointer_time(b, ev.position.x));
                            win.stop_propagation();
                            lcx.notify();
                        }));
        // Narrow gaps get no button, as it wouldn't fit. At 28 px per second a picked gap of 3 s
        // is 84 px wide and shows it, while one of 2 s is 56 px and is left to the Delete key.
        if (picked && w > 80.0f) {
            gap.center();
            gap.child(render_close_gap_button(cx, track.id, g));
        }
        layer.child(std::move(gap));
    }
}

// The handle is an 8 px strip inside the clip's box, at its start or its end. It takes presses
// whether or not the clip is selected; selection only adds the bright fill and the dark grip line.
Box render_trim_handle(ui::Ctx<Brevel>& cx, const std::string& id, bool end, bool selected) {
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
    // The press is stopped here because the handle is a child of the clip's box: if it went on,
    // press_clip_body would run for the same press and compete with the trim.
    handle.on_down(
        ui::MouseButton::Left,
        cx.listener<ui::MouseDownEvent>([id, end](Brevel& b, const ui::MouseDownEvent& e,
                                                  ui::Window& win, ui::Ctx<Brevel>& lcx) {
            press_trim_handle(b, id, end, e.position.x, e.position.y, e.mods.alt);
            win.stop_propagation();
            lcx.notify();
        }));
    return handle;
}

// What the boxes of one row have in common. The refused set is borrowed from render_track_rows, is
// read without a null check and must outlive the drawing of the row, so no event handler may hold
// on to it.
struct RowLook {
    core::TrackKind kind;
    float height;
    const std::set<std::string>* refused;
};

// Two widths are in play: w is the clip's true length in pixels and decides whether a face is
// drawn, while clip_box_width(w) is what the box really takes. A selected clip has 12 px of left
// padding rather than 6, which keeps its face clear of the 8 px trim handle.
Box render_clip_box(Brevel& view, ui::Ctx<Brevel>& cx, const core::Clip& clip, float x,
                    const RowLook& row) {
    const float w = static_cast<float>(clip.duration()) * view.timeline->pixels_per_second;
    const std::string& id = clip.id();
    const bool selected = is_selected(view, id);
    Box box = div();
    box.id(ui::ElementId("clip-" + id));
    // The limits for dropping the padding are the side paddings plus both borders: 6 + 6 + 2 × 1 =
    // 14 px for a plain clip, and 12 + 6 + 2 × 2 = 22 px for a selected one.
    box.absolute()
        .left(px(x))
        .top(px(0))
        .bottom(px(0))
        .w(px(clip_box_width(w)))
        .radius(6)
        .clip()
        .bg(rgb(clip_box_color(clip, row.kind)))
        .cursor(ui::Cursor::OpenHand)
        .text_size(10.5f)
        .col()
        .p(ui::Edges<ui::Len>{px(3), px(6), px(3), px(selected ? 12.0f : 6.0f)});
    // Padding would widen a narrow box past its time; such boxes show no face anyway.
    if (clip_box_width(w) < (selected ? 22.0f : 14.0f)) box.p(px(0));
    if (selected)
        box.border(2, rgb(palette::text_bright));
    else
        box.border(1, rgba(0xFFFFFF1A));
    set_hover_style(box, ui::PaintDelta{.border_color = rgba(0xFFFFFF6E)});
    if (is_disabled(clip)) box.opacity(0.35f);
    qa_tag(box, "clip-", id);
    // The handlers keep the clip's id, not the reference, since the project may have changed by
    // the time of the press.
    box.on_down(ui::MouseButton::Left,
                cx.listener<ui::MouseDownEvent>([id](Brevel& b, const ui::MouseDownEvent& e,
                                                     ui::Window& win, ui::Ctx<Brevel>& lcx) {
                    press_clip_body(b, id, e.position.x, e.position.y, e.mods, e.click_count);
                    win.stop_propagation();
                    lcx.notify();
                }));
    box.on_down(ui::MouseButton::Right,
                cx.listener<ui::MouseDownEvent>([id](Brevel& b, const ui::MouseDownEvent& e,
                                                     ui::Window& win, ui::Ctx<Brevel>& lcx) {
                    open_clip_menu(b, id, e.position.x, e.position.y);
                    win.stop_propagation();
                    lcx.notify();
                }));
    // A clip under 18 px gets a plain coloured box: at 28 px per second, 0.6 s is 16.8 px and has
    // no face. The box is moved into render_clip_face and comes back from it, so it must be
    // assigned again.
    if (w >= 18.0f)
        box = render_clip_face(view, cx, clip, *row.refused, row.kind, row.height, selected,
                               std::move(box));
    // The handles are added after the face, so that they lie over it at both edges.
    for (bool end : {false, true}) box.child(render_trim_handle(cx, id, end, selected));
    return box;
}

// The bar over a clip's start where its transition plays, with the handle that sets its length.
Box render_transition_mark(Brevel& view, ui::Ctx<Brevel>& cx, const core::MediaClip& m,
                           const core::TransitionIn& tr, float row_height) {
    const float x = row_x(view, m.start);
    // The bar shows no more than the clip's own length, even if the transition is stored as
    // longer, and is at least 14 px wide so its handle can be reached. At 28 px per second, 1 s
    // gives 28 px and 0.25 s, being only 7 px, gives 14.
    const float w = std::max(14.0f, static_cast<float>(std::min(tr.duration, m.duration)) *
                                        view.timeline->pixels_per_second);
    Box t = div();
    t.absolute()
        .top(px(row_height * 0.5f - 8.0f))
        .left(px(x - 1.0f))
        .w(px(w))
        .h(px(16))
        .radius(4)
        .bg(rgba(0x7C5CFF96))
        .border(1, rgb(palette::accent));
    // The handle is 8 px wide and set 4 px past the right edge, so it straddles the place where
    // the transition ends. It alone takes presses; the bar has no handler of its own.
    Box handle = tagged(div(), "transition-end-" + m.id);
    handle.absolute()
        .right(px(-4))
        .top(px(-2))
        .w(px(8))
        .h(px(18))
        .radius(3)
        .bg(rgb(palette::text_bright))
        .cursor(ui::Cursor::ResizeLeftRight);
    handle = tip(std::move(handle),
                 std::string(transition_display_name(static_cast<int>(tr.kind))) + " · " +
                     fixed2(tr.duration) + "s: drag to make it longer or shorter");
    // This starts the same kind of drag as other clip gestures, told apart by its ClipDragKind.
    // Without the stop, whatever lies beneath could begin a gesture from the same press.
    handle.on_down(
        ui::MouseButton::Left,
        cx.listener<ui::MouseDownEvent>([id = m.id](Brevel& b, const ui::MouseDownEvent& e,
                                                    ui::Window& win, ui::Ctx<Brevel>& lcx) {
            b.begin_clip_drag(id, ClipDragKind::transition_length(), e.position.x, e.position.y);
            win.stop_propagation();
            lcx.notify();
        }));
    t.child(std::move(handle));
    return t;
}

// The row's timed layer: its gaps, then its clips, then the transitions over them.
Box render_row_layer(Brevel& view, ui::Ctx<Brevel>& cx, std::size_t ti, const core::Track& track,
                     const std::vector<const core::Clip*>& clips, const RowLook& row,
                     const core::TrackFlags& flags) {
    // The layer clips its children, so a clip that starts left of the visible part isn't painted
    // over the header column.
    Box layer = div();
    layer.absolute().top(px(0)).left(px(0)).right(px(0)).bottom(px(0)).clip();
    // Locked and hidden rows look alike, and only the look changes here: their boxes are built
    // with the same handlers as any other row's.
    if (flags.locked || flags.hidden) layer.opacity(0.45f);
    add_gaps(layer, view, cx, ti, track);
    const float pps = view.timeline->pixels_per_second;
    std::vector<const core::MediaClip*> with_transition;
    // Zoomed out over thousands of captions, the boxes too short to show their own length would
    // be drawn many deep over one another: one that starts inside the last such box drawn, a
    // pixel short of its end so that the boxes still overlap, is left out, as that box already
    // shows the row busy there. A selected clip is always drawn.
    float short_drawn_to = -std::numeric_limits<float>::infinity();
    // The skipping works only because the clips come sorted by start. With boxes of 4 px, one
    // drawn at x = 100 sets the limit to 103: a short clip at 102 is left out, and the next at 103
    // is drawn and moves the limit to 106.
    for (const core::Clip* clip : clips) {
        const float x = row_x(view, clip->start());
        const float w = static_cast<float>(clip->duration()) * pps;
        // Culling comes before the test for short boxes, so a clip that isn't drawn can't set the
        // limit and hide one that should be.
        if (culled(x, w, view.timeline->timeline_width)) continue;
        if (w - 2.0f < kMinClipBoxWidth) {
            if (x < short_drawn_to && !is_selected(view, clip->id())) continue;
            short_drawn_to = x + kMinClipBoxWidth - 1.0f;
        }
        layer.child(render_clip_box(view, cx, *clip, x, row));
        // Only clips that were drawn are noted here, so a culled or skipped clip shows no
        // transition mark either.
        if (const auto* m = clip->as<core::MediaClip>()) with_transition.push_back(m);
    }
    // The marks need a second pass: added along with their clips, they could be covered by the box
    // of a later clip.
    for (const core::MediaClip* m : with_transition)
        if (const auto tr = core::transition_of(*m))
            layer.child(render_transition_mark(view, cx, *m, *tr, row.height));
    return layer;
}

// The row begins after the header column, so its children reach the header with negative offsets.
// With a header of 200 the left is 104 - 200 = -96, and the 92 px box ends 4 px before the timed
// area. With a header of 80 the maximum gives 0, so the left is -80, the column's very edge.
Box render_track_controls(const Brevel& view, ui::Ctx<Brevel>& cx, std::size_t ti,
                          const core::Track& track, float header) {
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
    return controls;
}

// The label starts 8 px into the header column. In advanced mode its width of header - 108 ends it
// 4 px before the controls: with a header of 200 it runs from 8 to 100 and the controls start at
// 104. In simple mode it runs up to 32 px before the column's end. A change to the controls'
// offset must be matched here.
Box render_track_label(const Brevel& view, std::size_t ti, const core::Track& track,
                       const std::vector<const core::Clip*>& clips, float header) {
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
        // The badge needs both the magnet on and this track to be the main one; with the magnet
        // off no row has it.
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
    return label;
}

}  // namespace

namespace timeline_parts {

Box render_track_rows(Brevel& view, ui::Ctx<Brevel>& cx, float header) {
    Box rows = div();
    // Scrolling moves the whole column up: its top is the ruler's height less scroll_y, so at a
    // scroll of 0 the rows start right under the ruler.
    rows.absolute().left(px(0)).right(px(0)).top(px(kRuler - view.timeline->scroll_y)).col();
    const auto by_track = clips_by_track(view.project);
    // The flags and the set of compounds that contain themselves are worked out once per drawing
    // and shared by the rows. The set is a local here, which is what keeps RowLook's pointer
    // valid.
    const auto flags = view.project.track_flags_by_id();
    const std::set<std::string> refused = core::self_containing_compounds(view.project);
    for (std::size_t ti = 0; ti < view.project.tracks.size(); ++ti) {
        const core::Track& track = view.project.tracks[ti];
        const RowLook look{track.kind, row_height(view, track.kind), &refused};
        Box row = div();
        // Each row takes kRowGap above it plus its height. update_box_selection walks the same
        // stack with 24 and 6 written out as numbers, so a change to kRuler, kRowGap or this
        // layout must be made there too, or the box picks clips from the wrong rows.
        row.relative()
            .shrink(0)
            .h(px(look.height))
            .m(ui::Edges<ui::Len>{px(kRowGap), px(0), px(0), px(header)});
        row.child(render_row_layer(view, cx, ti, track, by_track[ti], look, flags.at(track.id)));
        row.child(render_track_controls(view, cx, ti, track, header));
        row.child(render_track_label(view, ti, track, by_track[ti], header));
        rows.child(std::move(row));
    }
    return rows;
}

}  // namespace timeline_parts

// The track's kind matters only for media clips: one on an audio track gets the audio colour
// whatever its source is. The last return answers for a kind outside the cases, with the same
// colour as media on other tracks.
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

// The number of the kind is the index, so the order of this table must follow the numbering of the
// kinds: 2 gives "Dissolve". Kind 0, a negative number and one past the end all give an empty
// name. The views point at literals, so they stay valid.
std::string_view transition_display_name(int kind) {
    static constexpr std::string_view names[] = {
        "",         "Fade",       "Dissolve", "Slide",      "Wipe",       "Zoom",      "Blur",
        "Flash",    "Whip",       "Spin",     "Cross zoom", "Spin blur",  "Glitch",    "RGB split",
        "Cover",    "Slide over", "Squeeze",  "Circle",     "Clock wipe", "Blinds",    "Doors",
        "Diagonal", "Pixelate",   "Shake",    "Light leak", "Film burn",  "Heartbeat", "TV off"};
    if (kind < 0 || kind >= static_cast<int>(std::size(names))) return {};
    return names[kind];
}

// An audio track is "Music" as soon as one clip's asset is neither a video nor named with
// "Voiceover" at the front. An empty track, or one holding only voiceovers and sound from videos,
// is "Sound"; clips whose asset isn't found don't count. A text track is "Captions" by its name,
// even when empty, or by holding a single caption clip.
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

}  // namespace tavelin::app
