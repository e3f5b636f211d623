// What a clip box shows inside: picture strip, waveform, volume line, fades, keyframe marks,
// focus zooms and the label.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "engine/state.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/core/motion/keyframe_curve.h"
#include "ui/clip_painters.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

// Added to a clip's left edge when its place on screen is worked out.
constexpr float kInset = 12.0f;
// Upper bound on the tiles built for one clip in one pass.
constexpr std::size_t kMaxTiles = 160;

// Uses one string as both the element id and the QA tag. The box comes in and goes out by value,
// so the caller must keep the result.
Box tagged(Box b, const std::string& id) {
    b.id(ui::ElementId(id));
    qa_tag(b, id);
    return b;
}

// Takes the box by value like the helper above: move it in and assign the result back.
Box tip(Box b, const std::string& text) {
    attach_tip(b, key_label(text));
    return b;
}

// An absent key and an empty entry both give null. The pointer leads into the cache, so use it at
// once and do not store it.
const std::shared_ptr<const ui::Picture>* cached(const Brevel& v, const std::string& key) {
    auto it = v.previews->thumbnail_cache.find(key);
    return it == v.previews->thumbnail_cache.end() || !it->second ? nullptr : &it->second;
}

// The strip's tiles that lie in the visible width.
void add_picture_strip(Brevel& v, const core::Clip& clip, const core::MediaClip& m,
                       const core::Asset& asset, float w, float row_h, Box& box) {
    // The poster is cached under the plain asset id, the strip's frames under a "strip:" key. The
    // poster sets the tile shape and stands in for frames that are not cached.
    const auto* poster = cached(v, asset.id);
    float aspect = 16.0f / 9.0f;
    if (poster && (*poster)->height >= 1)
        aspect = static_cast<float>((*poster)->width) / static_cast<float>((*poster)->height);
    // Row height times aspect, held between 24 and 140 px. A 54 px row at 16:9 gives 96 px tiles.
    const float tw = std::clamp(row_h * aspect, 24.0f, 140.0f);
    // The clip's left edge measured from the visible lane, negative once scrolled past. A clip at
    // 10 s with 50 px per second and a scroll of 800 gives 500 + 12 - 800 = -288.
    const float x0 =
        static_cast<float>(m.start) * v.timeline->pixels_per_second + kInset - v.timeline->scroll_x;
    const float visible = v.timeline->timeline_width - track_header_width(v);
    // Tiles wholly left of the view are skipped: 288 px hidden at 96 px each makes tile 3 the
    // first.
    const auto first = static_cast<long long>(std::floor(std::max(-x0, 0.0f) / tw));
    // Stops at the view's right edge or the clip's, whichever comes first. With 900 px visible and
    // a long clip, 1188 / 96 rounds up to 13, so tiles 3 to 12 are built.
    long long end = static_cast<long long>(std::ceil(std::min(visible - x0, w - 2.0f) / tw));
    // A clip beyond the right edge gives a negative end. Raising it to at least the first index
    // leaves the loop empty.
    end = std::max({end, 0LL, first});
    end = std::min(end, first + static_cast<long long>(kMaxTiles));
    const StripFrames frames = strip_frames(asset.duration);
    const bool video = asset.kind == core::AssetKind::Video;
    const bool freeze = core::is_freeze_frame(clip);
    Box strip = div();
    strip.absolute().top(px(0)).left(px(0)).right(px(0)).bottom(px(0)).clip();
    bool any = false;
    for (long long i = first; i < end; ++i) {
        const std::shared_ptr<const ui::Picture>* picture = poster;
        if (video) {
            // The moment shown is the one at the tile's middle: tile 3 at 96 px and 50 px per
            // second stands for 6.72 s. The cap matters for the last tile, whose middle can lie
            // past the clip's end.
            const double local = std::min(
                (static_cast<double>(i) + 0.5) * tw / v.timeline->pixels_per_second, m.duration);
            // A freeze frame shows one source moment throughout, so each tile asks for the same
            // one.
            const double src = freeze ? m.source_in : m.source_time_at(m.start + local);
            long long index = static_cast<long long>(std::llround(src / frames.step));
            // Rounding to the nearest step can land one past the last frame. The bounds need a
            // count of at least 1.
            index = std::clamp(index, 0LL, frames.count - 1);
            if (const auto* f = cached(v, "strip:" + asset.id + ":" + std::to_string(index)))
                picture = f;
        }
        // With neither frame nor poster the tile is left out, and the gap keeps its width because
        // tiles are placed by index.
        if (!picture) continue;
        any = true;
        strip.child(ui::image(*picture)
                        .absolute()
                        .top(px(0))
                        .bottom(px(0))
                        .left(px(static_cast<float>(i) * tw))
                        .w(px(tw))
                        .opacity(0.9f));
    }
    // The strip and its tag exist only when at least one tile has a picture.
    if (any) {
        qa_tag(strip, "filmstrip-", clip.id());
        box.child(std::move(strip));
    }
}

// Peaks must not be null, as their size is read at once. The caller tests the cache entry first.
void add_waveform(Brevel& v, const core::Clip& clip, const core::MediaClip& m,
                  std::shared_ptr<const std::vector<float>> peaks, bool audio_row, float row_h,
                  Box& box) {
    // An audio row gives the wave nearly all its height. Elsewhere it is a 16 px band along the
    // bottom.
    const float h = audio_row ? row_h - 4.0f : 16.0f;
    const double volume = m.audio_muted ? 0.0 : m.volume;
    std::vector<core::KeyPoint> keys = clip.keyframes_for_eval("volume");
    ui::WaveformStrip strip;
    // The key gathers each value the painter's strip is filled from. Anything new that changes the
    // drawing has to be added here too.
    ui::PaintKey key(0x3A7E);
    // Peaks count by address and length, not by content, so samples changed in place would leave
    // the key the same.
    key.add(std::uint64_t(std::uintptr_t(peaks.get()))).add(std::uint64_t(peaks->size()));
    // The key must read the keyframes and the peaks before the moves below empty the local
    // variables.
    for (const core::KeyPoint& k : keys) key.add(float(k.time)).add(float(k.value));
    strip.peaks = std::move(peaks);
    // A muted or zero volume wins over keyframes. Otherwise a keyed value replaces the clip's
    // volume and is not multiplied by it, and the plain volume is used where the keys give no
    // value.
    strip.volume_at = [keys = std::move(keys), volume](double t) {
        if (volume > 0.0)
            if (auto keyed = core::keyframe_value_at(keys, t)) return *keyed;
        return volume;
    };
    strip.duration = m.duration;
    strip.source_in = m.source_in;
    strip.speed = m.speed;
    strip.colour = rgba(audio_row ? 0xFFFFFF6E : 0xFFFFFF46);
    strip.pixels_per_second = v.timeline->pixels_per_second;
    strip.bar_limit = std::max(h, 1.0f);
    strip.reversed = m.reversed.value_or(false);
    key.add(float(volume)).add(float(m.duration)).add(float(m.source_in)).add(float(m.speed));
    key.add(strip.colour).add(strip.pixels_per_second).add(strip.bar_limit).add(strip.reversed);
    box.child(ui::canvas([](ui::Rect, ui::Window&) -> std::any { return {}; },
                         [strip = std::move(strip)](ui::Rect r, std::any&, ui::Painter& p) {
                             ui::paint_clip_waveform(strip, r, p);
                         })
                  .parts(key.value())
                  .absolute()
                  .left(px(0))
                  .right(px(0))
                  .bottom(px(0))
                  .h(px(h)));
}

}  // namespace

// Fills the box it is given and hands it back, adding layers from the picture strip up to the
// label. The press handlers capture ids and plain numbers, never the clip pointer: drag_timeline
// replaces the whole project at each step, which would leave such a pointer dangling.
ui::Box render_clip_face(Brevel& v, ui::Ctx<Brevel>& cx, const core::Clip& clip,
                         const std::set<std::string>& refused, core::TrackKind track_kind,
                         float row_h, bool selected, ui::Box box) {
    const float pps = v.timeline->pixels_per_second;
    const float w = static_cast<float>(clip.duration()) * pps;
    const auto* m = clip.as<core::MediaClip>();
    const bool missing = shows_missing_media(v.project, clip, refused);
    // Null for clips without media and for missing media, so the layers below test it. The missing
    // check has to come first because the lookup needs the asset to be there.
    const core::Asset* asset = m && !missing ? &v.project.assets.at(m->asset_id) : nullptr;

    if (m && asset && track_kind == core::TrackKind::Video)
        add_picture_strip(v, clip, *m, *asset, w, row_h, box);
    // Looked up by asset, so clips cut from the same asset share one set of peaks. Until an entry
    // is filled the clip is drawn without a wave.
    if (m && !missing)
        if (auto it = v.previews->waveform_cache.find(m->asset_id);
            it != v.previews->waveform_cache.end() && it->second)
            add_waveform(v, clip, *m, it->second, track_kind == core::TrackKind::Audio, row_h, box);

    // A keyframed volume has no single height to show, so the line is left out then, as it is for
    // muted clips and boxes under 30 px.
    if (m && asset && asset->has_audio && !clip.has_keyframes("volume") && !m->audio_muted &&
        w >= 30.0f) {
        Box strip = div();
        strip.absolute()
            .left(px(0))
            .right(px(0))
            .h(px(9))
            .top(px(volume_strip_top(m->volume, row_h)))
            .col()
            .justify(ui::Justify::Center);
        strip.child(div().w(ui::full()).h(px(1.5f)).bg(rgba(selected ? 0xFFFFFFC8 : 0xFFFFFF64)));
        // The grip needs a selected clip at least 40 px wide. It sits 22 % along, so at 44 px in a
        // 200 px box.
        if (selected && w >= 40.0f) {
            Box handle = tagged(div(), "volume-line-" + m->id);
            handle.absolute()
                .top(px(0))
                .left(px(std::clamp(w * 0.22f, 4.0f, std::max(w - 24.0f, 4.0f))))
                .w(px(22))
                .h(px(9))
                .radius(4)
                .bg(rgb(palette::text_bright))
                .border(1, rgb(palette::panel))
                .cursor(ui::Cursor::ResizeUpDown);
            handle =
                tip(std::move(handle), "Volume " + std::to_string(std::llround(m->volume * 100.0)) +
                                           "%: drag up or down");
            handle.on_down(
                ui::MouseButton::Left,
                cx.listener<ui::MouseDownEvent>(
                    [id = m->id, vol = m->volume, row_h](Brevel& b, const ui::MouseDownEvent& e,
                                                         ui::Window& win, ui::Ctx<Brevel>& lcx) {
                        // The drag starts from the volume and row height of this moment. The
                        // volume case in drag_timeline scales the pointer's rise by the lane
                        // height and adds it to the press volume.
                        b.begin_clip_drag(id, ClipDragKind::volume(vol, row_h), e.position.x,
                                          e.position.y);
                        // Keeps the press from also reaching the boxes around the handle.
                        win.stop_propagation();
                        lcx.notify();
                    }));
            strip.child(std::move(handle));
        }
        box.child(std::move(strip));
    }

    if (m && (m->fade_in > 0.0 || m->fade_out > 0.0)) {
        // Fade lengths in seconds become pixels here, as the painter knows nothing of the zoom.
        // The same two numbers make up the canvas key.
        const float fi = static_cast<float>(m->fade_in) * pps;
        const float fo = static_cast<float>(m->fade_out) * pps;
        box.child(ui::canvas([](ui::Rect, ui::Window&) -> std::any { return {}; },
                             [fi, fo](ui::Rect r, std::any&, ui::Painter& p) {
                                 ui::paint_clip_fades(fi, fo, r, p);
                             })
                      .parts(ui::PaintKey(0xFADE).add(fi).add(fo).value())
                      .absolute()
                      .top(px(0))
                      .left(px(0))
                      .right(px(0))
                      .bottom(px(0)));
    }

    if (m && selected && w > 40.0f) {
        const float wd = w - 2.0f;
        const float upper = std::max(wd - 22.0f, 10.0f);
        const float fi = static_cast<float>(m->fade_in) * pps;
        const float fo = static_cast<float>(m->fade_out) * pps;
        for (bool out : {false, true}) {
            // The 6 px taken off centres the 12 px handle on the fade's end. With 200 px inside,
            // 50 px per second and 1 s fades, the handles lie at 44 and 144. Fades of zero give 10
            // and 178, so the handles stay inside the box. The half-width cap matches the
            // half-clip limit of the drag.
            const float left = out ? std::clamp(wd - std::min(fo, wd / 2.0f) - 6.0f, 10.0f, upper)
                                   : std::clamp(std::min(fi, wd / 2.0f) - 6.0f, 10.0f, upper);
            Box handle = tagged(div(), std::string("fade-") + (out ? "out-" : "in-") + m->id);
            handle.absolute()
                .top(px(-1))
                .left(px(left))
                .w(px(12))
                .h(px(12))
                .radius(6)
                .bg(rgb(palette::text_bright))
                .border(2, rgb(palette::panel))
                .cursor(ui::Cursor::ResizeLeftRight);
            handle = tip(std::move(handle), out ? "Drag to fade out" : "Drag to fade in");
            handle.on_down(ui::MouseButton::Left,
                           cx.listener<ui::MouseDownEvent>(
                               [id = m->id, out](Brevel& b, const ui::MouseDownEvent& e,
                                                 ui::Window& win, ui::Ctx<Brevel>& lcx) {
                                   b.begin_clip_drag(id, ClipDragKind::fade(out), e.position.x,
                                                     e.position.y);
                                   win.stop_propagation();
                                   lcx.notify();
                               }));
            box.child(std::move(handle));
        }
    }

    if (m) {
        const auto times = core::keyframe_times(clip);
        // Above 80 keyframes no marks are drawn at all. The 5 px taken off each position is half
        // the mark's text size, and the floor keeps a mark at time 0 in the box.
        if (times.size() < 81)
            for (std::size_t i = 0; i < times.size(); ++i)
                box.child(tagged(div(), "keyframe-mark-" + std::to_string(i))
                              .absolute()
                              .top(px(1))
                              .left(px(std::max(static_cast<float>(times[i]) * pps - 5.0f, 0.0f)))
                              .text_size(10)
                              .text_color(rgb(0xFFD60A))
                              .child(ui::text("\u25C6")));
    }

    if (m && m->focus_zooms) {
        for (const core::FocusZoom& z : *m->focus_zooms) {
            // Zoom times count from the clip's start, so no clip offset is added.
            const float x = static_cast<float>(z.start) * pps;
            // At least 6 px wide, so a very short zoom can still be seen and grabbed.
            const float zw = std::max(static_cast<float>(z.end - z.start) * pps, 6.0f);
            const std::uint32_t c = z.automatic ? 0x2DD4BF : 0xA78BFA;
            // Both the clip id and the zoom id have to match.
            const bool picked = v.timeline->selected_focus_zoom &&
                                v.timeline->selected_focus_zoom->first == m->id &&
                                v.timeline->selected_focus_zoom->second == z.id;
            // The lead-in wing is cut at the clip's left edge. For a zoom at 20 px with a 30 px
            // lead-in the wing is 20 px wide and starts at 0.
            const float wi = std::min(static_cast<float>(z.zoom_in) * pps, x);
            // The shift makes room for the alpha byte under the red, green and blue, giving a
            // faint tint of the block's own colour.
            box.child(tagged(div(), "zoom-in-wing-" + z.id)
                          .absolute()
                          .bottom(px(3))
                          .h(px(10))
                          .radius(3)
                          .left(px(x - wi))
                          .w(px(wi))
                          .bg(rgba(c << 8 | 0x46)));
            box.child(tagged(div(), "zoom-out-wing-" + z.id)
                          .absolute()
                          .bottom(px(3))
                          .h(px(10))
                          .radius(3)
                          .left(px(x + zw))
                          .w(px(static_cast<float>(z.zoom_out) * pps))
                          .bg(rgba(c << 8 | 0x46)));
            Box block = tagged(div(), "focus-zoom-" + z.id);
            block.absolute()
                .bottom(px(3))
                .h(px(10))
                .left(px(x))
                .w(px(zw))
                .radius(3)
                .bg(rgb(c))
                .border(1, picked ? rgb(palette::text_bright) : rgba(0x0000005A))
                .cursor(ui::Cursor::OpenHand);
            block = tip(std::move(block),
                        z.automatic ? "An automatic zoom on a click. Drag to move, pull an end to "
                                      "change how long it holds."
                                    : "A zoom. Drag to move, pull an end to change how long it "
                                      "holds.");
            block.on_down(ui::MouseButton::Left,
                          cx.listener<ui::MouseDownEvent>(
                              [id = m->id, zid = z.id, start = m->start, zs = z.start](
                                  Brevel& b, const ui::MouseDownEvent& e, ui::Window& win,
                                  ui::Ctx<Brevel>& lcx) {
                                  select_focus_zoom(b, id, zid);
                                  // How far into the zoom the press fell: clip at 10 s, zoom at 2
                                  // s, press at 12.5 s gives 0.5. The drag takes this off again,
                                  // so the zoom does not jump to the pointer.
                                  const double g = pointer_time(b, e.position.x) - start - zs;
                                  b.begin_clip_drag(id, ClipDragKind::zoom_move(zid, g),
                                                    e.position.x, e.position.y);
                                  // Set after the two calls above, so this zoom ends up selected
                                  // whatever they did to the field.
                                  b.timeline->selected_focus_zoom = std::make_pair(id, zid);
                                  win.stop_propagation();
                                  lcx.notify();
                              }));
            // The edges are children of the block and lie over its ends. Their handler stops the
            // press, or the block's own handler would start a move as well.
            for (bool end : {false, true}) {
                Box edge =
                    tagged(div(), std::string("focus-edge-") + (end ? "end-" : "start-") + z.id);
                edge.absolute().top(px(0)).bottom(px(0)).w(px(6)).cursor(
                    ui::Cursor::ResizeLeftRight);
                if (end)
                    edge.right(px(0));
                else
                    edge.left(px(0));
                edge.on_down(
                    ui::MouseButton::Left,
                    cx.listener<ui::MouseDownEvent>(
                        [id = m->id, zid = z.id, end](Brevel& b, const ui::MouseDownEvent& e,
                                                      ui::Window& win, ui::Ctx<Brevel>& lcx) {
                            select_focus_zoom(b, id, zid);
                            b.begin_clip_drag(id, ClipDragKind::zoom_end(zid, end), e.position.x,
                                              e.position.y);
                            b.timeline->selected_focus_zoom = std::make_pair(id, zid);
                            win.stop_propagation();
                            lcx.notify();
                        }));
                // Edges must go in before the block itself is moved into the box.
                block.child(std::move(edge));
            }
            box.child(std::move(block));
        }
    }

    Box row = div();
    // A minimum width of zero here and on the text lets the label shrink in a narrow clip and end
    // in an ellipsis.
    row.row().items(ui::Align::Start).min_w(px(0));
    Box text = div();
    text.px_(px(4)).radius(3).min_w(px(0)).clip();
    // The dark backing keeps the label readable over the pictures, which only video rows have.
    if (m && track_kind == core::TrackKind::Video) text.bg(rgba(0x0000008C));
    text.child(ui::text(clip_label(v.project, clip, refused)).ellipsis());
    row.child(std::move(text));
    box.child(std::move(row));
    return box;
}

}  // namespace tavelin::app
