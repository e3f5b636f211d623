// The bottom bar of Simple mode: the clip tools of the selection, with the further tools
// folded behind "More"; and the "Done" of the text tool in a compact window.
#include <algorithm>
#include <cmath>

#include "brevel/actions.h"
#include "brevel/bar_handlers.h"
#include "brevel/click_notify.h"
#include "brevel/editor_layout.h"
#include "brevel/home_builders.h"
#include "brevel/panel_bounds.h"
#include "brevel/stage.h"
#include "brevel/timeline.h"
#include "help/commands.h"
#include "help/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/motion/bubble.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "text/text_tool.h"
#include "tools/clip_commands.h"
#include "tools/state.h"  // the framing offer and the panel's More
#include "ui/measuring_canvas.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// One button of the bar. The order of the rows in the tables below is the order on screen.
struct ToolEntry {
    const char* id;
    const char* icon;
    const char* label;
    ContextTool tool;
};

constexpr ToolEntry kMainTools[] = {
    {"ctx-framing", "crop", "Fit & Fill", ContextTool::Framing},
    {"ctx-zoom", "zoomin", "Zoom", ContextTool::Zoom},
    {"ctx-speed", "speed", "Speed", ContextTool::Speed},
    {"ctx-volume", "volume", "Volume", ContextTool::Volume},
};
// Keep this table in step with is_further_tool. A tool listed here but not there would neither
// hold the bar open while in use nor close when the bar is folded.
constexpr ToolEntry kFurtherTools[] = {
    {"ctx-look", "palette", "Filters", ContextTool::Look},
    {"ctx-effect", "wand", "Effects", ContextTool::Effects},
    {"ctx-cinematic", "film", "Cinematic", ContextTool::Cinematic},
    {"ctx-transition", "sparkle", "Transition", ContextTool::Transition},
    {"ctx-animate", "sparkle", "Animate", ContextTool::Animate},
    {"ctx-mask", "eye-off", "Mask", ContextTool::Mask},
    {"ctx-beats", "music", "Beats", ContextTool::Beats},
};
// Unlike the others, these are left out of the bar, not dimmed, when they don't apply to the
// selection.
constexpr ToolEntry kExtraTools[] = {
    {"ctx-bubble", "smile", "Bubble", ContextTool::Bubble},
    {"ctx-cursor", "wand", "Cursor", ContextTool::Cursor},
};

// A further tool in use keeps the bar unfolded even while tools_expanded is false, so the button
// of the open tool stays in view.
bool expanded(const Brevel& v) {
    return v.tools_expanded || is_further_tool(v.context_tool);
}

}  // namespace

bool is_further_tool(ContextTool tool) {
    switch (tool) {
        case ContextTool::Look:
        case ContextTool::Transition:
        case ContextTool::Beats:
        case ContextTool::Animate:
        case ContextTool::Mask:
        case ContextTool::Cinematic:
        case ContextTool::Effects:
            return true;
        default:
            return false;
    }
}

// The reason shown when tool_applies says no. The two switches belong together: a tool with its
// own condition there needs a fitting sentence here, or it gets the general one about a video or
// photo.
const char* tool_refusal(ContextTool tool) {
    switch (tool) {
        case ContextTool::Speed:
            return "Select a video clip on the timeline first.";
        case ContextTool::Volume:
        case ContextTool::Beats:
            return "Select a clip with sound first.";
        case ContextTool::Bubble:
            return "Select a camera bubble first.";
        case ContextTool::Cursor:
            return "Select a clip with cursor tracking first.";
        default:
            return "Select a video or photo on the timeline first.";
    }
}

// Decides both whether a button is dimmed and whether select_tool acts. Without a selected media
// clip nothing applies. For a music clip with sound, Speed, Volume and Beats apply, while Zoom and
// Mask don't. The at() calls rely on the found clip being in the project, as at() throws for an
// unknown key.
bool tool_applies(Brevel& view, ContextTool tool) {
    const auto found = selected_media_clip(view);
    if (!found) return false;
    const core::AssetKind kind = found->kind;
    const bool picture = kind == core::AssetKind::Image;
    const bool sound_only = kind == core::AssetKind::Audio;
    switch (tool) {
        case ContextTool::Speed:
            // Photos and compound clips have no speed tool; a clip with sound only does.
            return !picture && !core::compound_key_of(view.project.clips.at(found->clip.id));
        case ContextTool::Volume:
            return found->has_audio;
        case ContextTool::Beats:
            return found->has_audio && !picture;
        case ContextTool::Bubble:
            return core::clip_has_bubble(view.project.clips.at(found->clip.id));
        case ContextTool::Cursor:
            return cursor_track_for_clip(view, view.project.clips.at(found->clip.id)) != nullptr;
        case ContextTool::Effects:
            return !sound_only && found->clip.asset_id != "adjustment-layer";
        default:
            // Relies on the order of the enum: a tool without its own case that comes after
            // Effects is refused. A new tool added behind it needs a case here.
            return tool <= ContextTool::Effects && !sound_only;
    }
}

// Works as a switch: choosing Zoom opens it, choosing it again closes it, and choosing Speed
// meanwhile replaces it. A refused tool only shows its reason and leaves the open tool as it was.
void Brevel::select_tool(ContextTool tool) {
    if (!tool_applies(*this, tool)) {
        show_status(tool_refusal(tool));
        return;
    }
    // The framing offer stays only with a click on the tool that does the same, also when
    // that click closes another tool.
    if (tool != ContextTool::Framing) tools->framing_offer.reset();
    context_tool = context_tool == tool ? ContextTool::None : tool;
    // The panel starts folded each time, also when the same tool is opened again.
    tools->tool_panel_more = false;
}

// The open tool is kept apart from the selection, so it can outlast the clip it was opened for.
// Run this after the selection or the clip has changed.
void close_tool_that_no_longer_applies(Brevel& v) {
    if (v.context_tool != ContextTool::None && !tool_applies(v, v.context_tool))
        v.context_tool = ContextTool::None;
}

// Clearing the flag alone wouldn't fold the bar while a further tool is in use, since expanded()
// would still be true. So with Mask open one press closes Mask as well, whereas Zoom, a main tool,
// stays open.
void fold_context_toolbar(Brevel& v) {
    if (expanded(v)) {
        v.tools_expanded = false;
        if (is_further_tool(v.context_tool)) v.context_tool = ContextTool::None;
    } else {
        v.tools_expanded = true;
    }
}

// An id whose clip is gone reads as nothing selected. Among media clips only an audio asset gives
// "Music"; photos and clips with a missing asset read "Video clip". Any kind not tested for ends
// up as "Bleep".
std::string context_toolbar_title(const Brevel& v) {
    if (!v.selected_clip) return "Nothing selected \u2014 click a clip";
    auto it = v.project.clips.find(*v.selected_clip);
    if (it == v.project.clips.end()) return "Nothing selected \u2014 click a clip";
    const core::Clip& c = it->second;
    if (const auto* m = c.as<core::MediaClip>()) {
        auto a = v.project.assets.find(m->asset_id);
        return a != v.project.assets.end() && a->second.kind == core::AssetKind::Audio
                   ? "Music"
                   : "Video clip";
    }
    if (c.as<core::TextClip>()) return "Text";
    if (c.as<core::CaptionClip>()) return "Caption";
    if (c.as<core::ShapeClip>()) return "Shape";
    return "Bleep";
}

Box render_context_tool_button(Brevel& v, const char* id, const char* icon, std::string label,
                               ContextTool tool, ui::Ctx<Brevel>& cx) {
    Box b = toolbar_icon_button(id, icon, std::move(label), tool_applies(v, tool));
    if (v.context_tool == tool) b.bg(rgb(palette::surface)).text_color(rgb(palette::text_bright));
    // A dimmed tool still answers, with the reason it can't act.
    b.on_click(on_click_notify(cx, [tool](Brevel& view, ui::Window&) { view.select_tool(tool); }));
    return b;
}

// The folded bar shows the title of the selection; the unfolded one leaves it out and adds the
// further tools and Bleep. Split, the main tools, More and Delete are in both.
Box render_context_toolbar(Brevel& view, ui::Ctx<Brevel>& cx) {
    const bool open = expanded(view);
    Box row = div();
    row.id("context-bar")
        .row()
        .wrap()
        .items(ui::Align::Center)
        .gap(rem(0.25f))
        .p(rem(0.5f))
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{1, 0, 0, 0}, rgb(palette::border))
        .shrink(0);
    qa_tag(row, "context-bar");
    if (!open)
        row.child(div()
                      .w(px(180))
                      .shrink(0)
                      .m(ui::Edges<ui::Len>{px(0), rem(0.75f), px(0), px(0)})
                      .text_size(11)
                      .text_color(rgb(palette::text_dim))
                      .child(ui::text(context_toolbar_title(view))));
    Box split = toolbar_icon_button("ctx-split", "scissors", "Split", true);
    split.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) { split_at_playhead(b); }));
    row.child(std::move(split));
    for (const auto& t : kMainTools)
        row.child(render_context_tool_button(view, t.id, t.icon, t.label, t.tool, cx));
    if (open) {
        Box group = div().row().items(ui::Align::Center).gap(rem(0.25f));
        for (const auto& t : kFurtherTools)
            group.child(render_context_tool_button(view, t.id, t.icon, t.label, t.tool, cx));
        Box bleep = toolbar_icon_button("ctx-bleep", "volume", "Bleep", true);
        // The marked range and the playhead are read at the click, not when the bar was drawn.
        bleep.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) {
            add_bleep_at(b, core::marked_range(b.project), b.playhead);
        }));
        group.child(std::move(bleep));
        row.child(std::move(group));
    }
    Box more =
        toolbar_icon_button("ctx-more", "layers", open ? "Less \u25B4" : "More \u25BE", true);
    if (open) more.bg(rgb(palette::raised));
    more.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) { fold_context_toolbar(b); }));
    row.child(std::move(more));
    for (const auto& t : kExtraTools)
        if (tool_applies(view, t.tool))
            row.child(render_context_tool_button(view, t.id, t.icon, t.label, t.tool, cx));
    row.child(div()
                  .w(px(1))
                  .h(px(32))
                  .m(ui::Edges<ui::Len>::xy(rem(0.5f), px(0)))
                  .bg(rgb(palette::border)));
    // Dimmed without a primary clip. The handler checks again, because the selection it meets is
    // the one at the click.
    Box del = toolbar_icon_button("ctx-delete", "trash", "Delete", view.selected_clip.has_value());
    del.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) {
        if (b.selected_clip) delete_selected_clips(b);
    }));
    row.child(std::move(del));

    // The bar reports its place only while a tour step is showing. The callback runs after this
    // function has returned, so it holds the view weakly and repaints only when store_tour_anchor
    // asks for it.
    if (view.help->tour_step) {
        auto weak = cx.weak();
        ui::App* app = &cx.app();
        row.relative().child(ui::measuring_canvas([weak, app](ui::Rect r, ui::Window&) {
            weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& mcx) {
                if (store_tour_anchor(b, "tools", r)) mcx.notify();
            });
        }));
    }
    return row;
}

namespace {

// A compact window has no room under the frame: the text tool takes the bar's place, with
// its own "Done" always in view beside it. It scrolls past the share of the height that the
// compact timeline takes too, so the frame keeps its place above it.
Box compact_text_tool(Box tool, float window_height, ui::Ctx<Brevel>& cx) {
    Box row = div();
    row.row()
        .items(ui::Align::Center)
        .gap(rem(0.5f))
        .p(ui::Edges<ui::Len>::xy(rem(0.75f), rem(0.5f)))
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{1, 0, 0, 0}, rgb(palette::border))
        .shrink(0)
        .grow(0);
    // The tool takes the width that Done leaves; a minimum width of 0 lets it shrink below its
    // content, so it can't push the button out. Its height stops at 0.3 of the window: 180 px at
    // 600 px.
    row.child(
        div().flex1().min_w(px(0)).max_h(px(window_height * 0.3f)).col().child(std::move(tool)));
    Box done = primary_button("tools-done", "check", "Done");
    done.shrink(0).on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) { tools_done(b); }));
    row.child(std::move(done));
    return row;
}

}  // namespace

// The text tool replaces the bar only in a compact window and only if render_text_tool returns
// one; otherwise the toolbar is drawn. The zoom tool goes below whichever of the two is there.
Box Brevel::render_bottom_bar(ui::Ctx<Brevel>& cx) {
    Box column = div().col().shrink(0).relative();
    std::optional<Box> tool;
    if (is_compact_window(window_height)) tool = render_text_tool(*this, cx);
    column.child(tool ? compact_text_tool(std::move(*tool), window_height, cx)
                      : render_context_toolbar(*this, cx));
    if (context_tool == ContextTool::Zoom) column.child(app::render_zoom_tool(*this, cx));
    auto weak = cx.weak();
    ui::App* app = &cx.app();
    // The status notice stands above the bar at its measured height.
    column.child(ui::measuring_canvas([weak, app](ui::Rect r, ui::Window&) {
        // Repaints only when store_measured_height says so; an unconditional notify would ask for
        // a new frame after each measurement, without end.
        weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& mcx) {
            if (store_measured_height(b.bottom_bar_height, r.h)) mcx.notify();
        });
    }));
    return column;
}

}  // namespace tavelin::app
