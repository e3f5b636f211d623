// The stage column: the project frame at the playhead with its pictures, titles and the
// overlay of handles, the play controls under it and the full-screen switch.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "brevel/clip_records.h"
#include "brevel/home_commands.h"
#include "brevel/meter.h"
#include "brevel/pickers.h"
#include "brevel/stage.h"
#include "engine/state.h"
#include "graphic/graphic_tiles.h"
#include "qa/qa_registry.h"
#include "recording/voiceover_take.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/core/records/graphic.h"
#include "text/builtin_fonts.h"
#include "text/text_chips.h"
#include "text/text_layers.h"
#include "text/text_layout.h"
#include "text/text_tool.h"
#include "tools/framing_offer.h"
#include "ui/measuring_canvas.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

// Strict on both sides: 1079 is short and 1080 is not, and a height of 0 or less counts as tall,
// so the controls are not hidden on a height that says nothing.
bool short_window(float h) {
    return h > 0.0f && h < 1080.0f;
}

// Whole seconds of the playhead as mm:ss; minutes are never split into hours.
std::string stage_timecode(double playhead) {
    // Rounds to the nearest second, so 59.6 reads 01:00 and 59.4 reads 00:59; a time before the
    // start reads 00:00.
    const double r = std::round(std::max(playhead, 0.0));
    // The cap comes before the cast, because turning a double too large for a long long into one
    // is undefined. At the cap the minutes run to 15 digits, which still fits the buffer.
    const auto s = static_cast<long long>(std::min(r, 9.0e15));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}

// Takes the box by value and hands it back, so a button can be built and given its tip in one
// expression; a named box has to be moved in.
Box with_tip(Box b, const char* text) {
    attach_tip(b, key_label(text));
    return b;
}

}  // namespace

// Lets code outside this file have the same text as the controls row, since stage_timecode is
// private to it.
std::string stage_timecode_text(double playhead) {
    return stage_timecode(playhead);
}

// Sets only the look of the letters; the caller adds the text and the place. The 1.15 line height
// is a default, which stage_text_element replaces with the text engine's own distance between
// lines.
Box font_sample_text(const BuiltinFont& font, float size, ui::Color colour) {
    Box t = div();
    t.family(std::string(font.family))
        .weight(font.weight)
        .text_size(size)
        .line_height(ui::line_x(1.15f))
        .text_color(colour);
    return t;
}

// Builds the column anew on each render. Children stack in the order they are added, so the order
// of the calls below decides both the layout from top to bottom and what lies over what.
Box render_stage(Brevel& view, ui::Ctx<Brevel>& cx) {
    StageState& st = *view.stage;
    const auto [W, H] = preview_frame_rect(view);
    const bool tall = !short_window(view.window_height);
    // Full screen never has the area, and a short window has it only in advanced mode: at 900 px
    // with advanced mode off there is none. The picker's offset and the area at the end both read
    // this flag, so they agree.
    const bool text_tool_area = !view.big_preview && (view.advanced_mode || tall);

    // Titles: those drawn live, and the picture of the rest.
    auto [pictured, live] = split_text_layers(stage_evaluation(view)->titles);
    // Runs before the release loop below, because a changed or emptied set of titles puts the old
    // picture on images_to_release; in this order it is let go in the same render.
    std::shared_ptr<const ui::Picture> text_image = refresh_stage_text_image(view, pictured, W, H);

    // A picture is released by its id from every window of the app, not just the one being drawn.
    for (const auto& pic : st.images_to_release)
        for (ui::Window* w : cx.app().windows()) w->release_image(pic->id);
    // Emptied once all windows have been told, so that no picture is released a second time by the
    // next render.
    st.images_to_release.clear();

    Box stage = tagged_div("stage");
    stage.flex1()
        .min_w(px(0))
        .min_h(px(0))
        .clip()
        .relative()
        .col()
        .items(ui::Align::Center)
        .gap(px(kStageRowGap))
        .p(ui::Edges<ui::Len>{px(16), px(0), px(0), px(0)})
        .bg(rgb(0x0E0F12));

    {
        // The handlers run after this function has returned, so they hold a weak handle and the
        // app, never the view or cx references of this call.
        auto weak = cx.weak();
        ui::App* app = &cx.app();
        stage.on_drop<DraggedGraphic>(
            [weak, app](const DraggedGraphic& dragged, ui::Point p, ui::Window& w) {
                weak.update(
                    *app,
                    [&](Brevel& b, ui::Ctx<Brevel>& dcx) {
                        drop_graphic_on_stage(b, dragged, p);
                        dcx.notify();
                    },
                    &w);
            });
    }
    {
        auto weak = cx.weak();
        ui::App* app = &cx.app();
        stage.child(ui::measuring_canvas([weak, app](ui::Rect r, ui::Window&) {
            weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& mcx) {
                store_stage_bounds(b, r);
                // Notifies only when store_stage_size returns true. A notify on every paint would
                // ask for another render, which paints again, without end.
                if (store_stage_size(b, r.w, r.h)) mcx.notify();
            });
        }));
    }

    // Both forms share the id "big-preview", so the switch is the same control in either state: a
    // labelled button to leave full screen, a bare icon to enter it.
    Box toggle = view.big_preview ? button("big-preview", "shrink", "Exit full screen")
                                  : icon_button("big-preview", "expand", true);
    if (view.big_preview)
        toggle.text_color(rgb(palette::text_bright))
            .bg(rgb(palette::raised))
            .border(1, rgb(palette::border_strong));
    toggle =
        with_tip(std::move(toggle),
                 view.big_preview ? "Back to editing (F or Esc)"
                                  : "Full screen preview: just the video and play controls (F)");
    // Absolute, so the switch takes no height in the column and the frame does not shift when its
    // form changes.
    toggle.absolute().top(px(6)).right(px(10));
    toggle.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            b.big_preview = !b.big_preview;
            lcx.notify();
        }));
    stage.child(std::move(toggle));

    // The picker floats above the text tool area, whose "anim-in" and "anim-out" switch it.
    if (auto picker = render_anim_picker(view, cx))
        stage.child(std::move(
            picker->bottom(px(10.0f + (text_tool_area ? stage_text_tool_height(view) : 0.0f)))));

    // Asked with true here, ahead of the frame, and with false after it, among the cards that lie
    // over the frame.
    if (auto strip = render_framing_offer(view, cx, true)) stage.child(std::move(*strip));

    // The frame.
    Box frame = tagged_div("preview");
    // The frame must not shrink: pictures, titles and handles are all placed in pixels worked out
    // from W and H, and would no longer line up with a smaller box. The clip cuts off whatever
    // reaches past its edges.
    frame.relative().w(px(W)).h(px(H)).shrink(0).radius(14).clip().bg(rgb(0x000000));
    {
        auto weak = cx.weak();
        ui::App* app = &cx.app();
        frame.child(ui::measuring_canvas([weak, app](ui::Rect r, ui::Window&) {
            // Stored without a notify, so a frame that has merely moved does not ask for a new
            // render by itself.
            weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>&) {
                b.stage->stage_origin = {r.x, r.y};
            });
        }));
    }
    frame.on_down(
        ui::MouseButton::Left,
        cx.listener<ui::MouseDownEvent>(
            [](Brevel& b, const ui::MouseDownEvent& e, ui::Window& w, ui::Ctx<Brevel>& lcx) {
                // A press on the frame counts as hovering even when no hover event came before it.
                b.stage->stage_hovered = true;
                stage_pointer_down(b, e.position, e.click_count, e.mods.control || e.mods.shift);
                // Keeps the press from also reaching handlers on the boxes around the frame.
                w.stop_propagation();
                lcx.notify();
            }));
    frame.on_hover(
        cx.listener<bool>([](Brevel& b, const bool& over, ui::Window&, ui::Ctx<Brevel>& lcx) {
            bool& hovered = b.stage->stage_hovered;
            // Renders again only when the pointer enters or leaves, not for a repeated report of
            // the same state.
            if (hovered == over) return;
            hovered = over;
            lcx.notify();
        }));

    // Pictures, lowest layer first, copies included; each shown at its box, the rotated
    // picture's bounds.
    std::vector<StageBlendItem> shown;
    for (const auto& [l, pic] : stage_shown_layers(view)) {
        if (!pic->picture) continue;
        const ItemGeometry& g = l.box;
        // The layer's box measures the content, while the picture may be larger than its content.
        // With content 200 wide in a picture box of 220, sx is 1.1 and a layer 400 px wide is
        // drawn 440 px wide. Content of no size leaves the scale at 1.
        const float sx = pic->content_width > 0 ? pic->box_width / pic->content_width : 1.0f;
        const float sy = pic->content_height > 0 ? pic->box_height / pic->content_height : 1.0f;
        StageBlendItem item;
        item.picture = pic->picture;
        // The centre is kept as a fraction of the frame but the size in stage pixels, and the
        // drawing loop relies on that mix. A frame of no width or height puts the centre in the
        // middle instead of dividing by zero.
        item.cx = W > 0 ? g.cx / W : 0.5f;
        item.cy = H > 0 ? g.cy / H : 0.5f;
        item.w = g.w * sx;
        item.h = g.h * sy;
        item.opacity = float(std::clamp(l.transform.opacity, 0.0, 1.0));
        item.blend = l.blend;
        item.bars = l.bars;
        // A paused moving clip is previewed with its motion blur, a wiping one within its wipe,
        // as the export draws them.
        for (const media::Offset& o : l.blur_samples) item.repeats.emplace_back(o.dx, o.dy);
        item.region = l.reveal;
        shown.push_back(std::move(item));
    }
    // The loop below draws the list that comes back, not the one built above.
    shown = stage_blend_preview(view, std::move(shown), W, H);
    const auto [frame_w, frame_h] = view.project.settings.aspect.frame_size();
    for (const StageBlendItem& item : shown) {
        // A wipe shows the picture only inside its part of the frame. The picture sits in a
        // box of its own: an image leaves its opacity to the box that holds it.
        const media::RevealRect& r = item.region;
        // A region equal to a default-made one means no wipe: the holder then covers the full
        // frame and does not clip, leaving the cutting to the frame itself.
        const bool whole = r == media::RevealRect{};
        // The region's edges are fractions of the frame. At W = 800, x0 = 0.25 and x1 = 0.75 give
        // rx = 200 and rw = 400; edges that cross give a width of 0, never a negative one.
        const float rx = whole ? 0.0f : std::clamp(r.x0, 0.0f, 1.0f) * W;
        const float ry = whole ? 0.0f : std::clamp(r.y0, 0.0f, 1.0f) * H;
        const float rw = whole ? W : std::max(std::clamp(r.x1, 0.0f, 1.0f) * W - rx, 0.0f);
        const float rh = whole ? H : std::max(std::clamp(r.y1, 0.0f, 1.0f) * H - ry, 0.0f);
        Box holder = div();
        holder.absolute().left(px(rx)).top(px(ry)).w(px(rw)).h(px(rh)).opacity(item.opacity);
        if (!whole) holder.clip();
        // Left and top count from the holder, so its corner is taken off again and the picture
        // stands still while the wipe moves. With cx 0.5, width 440, W 800 and rx 200, left is 400
        // - 220 - 200 = -20, which is 180 in the frame.
        holder.child(ui::image(item.picture, ui::Fit::Fill)
                         .absolute()
                         .left(px(item.cx * W - item.w / 2 - rx))
                         .top(px(item.cy * H - item.h / 2 - ry))
                         .w(px(item.w))
                         .h(px(item.h)));
        frame.child(std::move(holder));
        // The blend preview paints its own; a plain layer's come on top of it here.
        if (item.bars)
            for (ui::Box& bar : film_bar_overlays(*item.bars, frame_w, frame_h, W, H))
                frame.child(std::move(bar));
    }

    if (view.project.clips.empty()) {
        Box hint = div();
        hint.absolute()
            .top(px(0))
            .left(px(0))
            .size(ui::full())
            .col()
            .center()
            .gap(px(12))
            .p(px(16))
            .text_center()
            .text_color(rgb(palette::text_muted));
        hint.child(ui::icon("film", 32, 32).color(rgb(palette::text_dim)));
        hint.child(ui::text("Add a video, photo or song to get started"));
        Box add = primary_button("stage-import", "plus", "Add files");
        add.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>&) {
                // The button sits inside the frame, so its click is kept from travelling on to the
                // boxes around it.
                w.stop_propagation();
                pick_files_to_import(b, "Add", true, &w);
            }));
        // The press needs stopping as well as the click: otherwise the frame's own handler would
        // run stage_pointer_down for a press meant for the button.
        add.on_down(ui::MouseButton::Left,
                    [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });
        hint.child(std::move(add));
        frame.child(std::move(hint));
    }

    // Live titles are added before the picture of the others, so pictured titles lie over live
    // ones.
    for (const TitleLayer& l : live) frame.child(stage_text_element(l, W, H));
    if (text_image)
        frame.child(ui::image(text_image, ui::Fit::Fill)
                        .absolute()
                        .top(px(0))
                        .left(px(0))
                        .w(px(W))
                        .h(px(H)));
    // The border is drawn over the picture's edge rather than taking a pixel from each side,
    // so the picture, the "preview" box and the drag origin are one W × H rectangle.
    frame.child(div().absolute().top(px(0)).left(px(0)).w(px(W)).h(px(H)).radius(14).border(
        1, rgb(palette::border)));
    // The last child of the frame, so the handles lie over the pictures, the titles and the
    // border.
    frame.child(render_canvas_overlay(view, W, H));
    stage.child(std::move(frame));
    // Placed absolutely, so their place among the children only decides that they lie over
    // the frame and take the presses there.
    if (auto card = render_cameras_card(view, cx)) stage.child(std::move(*card));
    if (auto card = render_busy_bar(view, cx)) stage.child(std::move(*card));
    if (auto card = render_framing_offer(view, cx, false)) stage.child(std::move(*card));
    if (auto card = render_sample_bar(view, cx)) stage.child(std::move(*card));
    if (auto card = render_preview_copy_note(view)) stage.child(std::move(*card));

    // A short window gives up this row to leave the height to the frame, except in full screen,
    // where it is shown at any height.
    if (!short_window(view.window_height) || view.big_preview) {
        Box controls = div();
        // As wide as the frame but at least 420 px, so a narrow upright frame of 300 px does not
        // squeeze the buttons.
        controls.row().items(ui::Align::Center).gap(px(12)).w(px(std::max(W, 420.0f))).shrink(0);
        // The voice-over controls and the format button fill the row: the time keeps its width.
        controls.child(div()
                           .family("Inter")
                           .shrink(0)
                           .text_color(rgb(palette::text_muted))
                           .child(ui::text(stage_timecode(view.playhead))));
        controls.child(level_meter(view));
        // This spacer and the one after the voice-over controls share the free width, which holds
        // the play buttons between the time and meter on the left and the format button on the
        // right.
        controls.child(div().flex1());
        Box start = with_tip(icon_button("to-start", "prev", true), "Go to the start (Home)");
        start.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                b.seek_to(0.0);
                lcx.notify();
            }));
        controls.child(std::move(start));
        Box play = tagged_div("play");
        play.size(px(46))
            .radius(9999)
            .bg(rgb(palette::text_bright))
            .center()
            .shrink(0)
            .cursor(ui::Cursor::PointingHand);
        play = with_tip(std::move(play), "Play / pause (Space)");
        play.child(ui::icon(view.playing ? "pause" : "play", 18, 18).color(rgb(0x0E0F12)));
        play.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                if (b.playing) {
                    // Pausing also puts the speed back to 1, so no faster or slower speed is left
                    // behind; the other branch starts at 1 too.
                    b.play_speed = 1.0;
                    b.stop_playback();
                } else {
                    b.start_playback(lcx, 1.0);
                }
                lcx.notify();
            }));
        controls.child(std::move(play));
        Box end = with_tip(icon_button("to-end", "next", true), "Go to the end (End)");
        end.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // Asks for the largest time there is, so the handler needs no project length; it
                // depends on seek_to to bring that back to the end.
                b.seek_to(std::numeric_limits<double>::max());
                lcx.notify();
            }));
        controls.child(std::move(end));
        controls.child(render_voiceover_controls(view, false, cx));
        controls.child(div().flex1());
        controls.child(render_format_button(view, false, false, cx));
        stage.child(std::move(controls));
    }
    if (auto card = render_short_card(view, cx)) stage.child(std::move(*card));

    // Takes up the height left over, which pushes the text tool area to the bottom of the column.
    stage.child(div().flex1());
    if (text_tool_area) {
        Box area = div();
        // The height is reserved even when render_text_tool gives no panel, so the column keeps
        // its layout as the panel comes and goes. A panel lower than the area sits at its bottom
        // edge.
        area.w(ui::full())
            .h(px(stage_text_tool_height(view)))
            .shrink(0)
            .grow(0)
            .col()
            .justify(ui::Justify::End);
        if (auto panel = render_text_tool(view, cx)) area.child(std::move(*panel));
        stage.child(std::move(area));
    }
    return stage;
}

}  // namespace tavelin::app
