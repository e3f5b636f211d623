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
#include "help/commands.h"
#include "help/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "tavelin/core/motion/bubble.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "ui/measuring_canvas.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

enum Tool : std::uint8_t {
    kSpeed = 0,
    kVolume = 1,
    kFraming = 2,
    kLook = 3,
    kTransition = 4,
    kBeats = 5,
    kAnimate = 6,
    kZoom = 7,
    kMask = 8,
    kCinematic = 9,
    kBubble = 10,
    kCursor = 11,
    kEffects = 13,
};

struct ToolEntry {
    const char* id;
    const char* icon;
    const char* label;
    std::uint8_t tool;
};

constexpr ToolEntry kMainTools[] = {
    {"ctx-framing", "crop", "Fit & Fill", kFraming},
    {"ctx-zoom", "zoomin", "Zoom", kZoom},
    {"ctx-speed", "speed", "Speed", kSpeed},
    {"ctx-volume", "volume", "Volume", kVolume},
};
constexpr ToolEntry kFurtherTools[] = {
    {"ctx-look", "palette", "Filters", kLook},
    {"ctx-effect", "wand", "Effects", kEffects},
    {"ctx-cinematic", "film", "Cinematic", kCinematic},
    {"ctx-transition", "sparkle", "Transition", kTransition},
    {"ctx-animate", "sparkle", "Animate", kAnimate},
    {"ctx-mask", "eye-off", "Mask", kMask},
    {"ctx-beats", "music", "Beats", kBeats},
};
constexpr ToolEntry kExtraTools[] = {
    {"ctx-bubble", "smile", "Bubble", kBubble},
    {"ctx-cursor", "wand", "Cursor", kCursor},
};

bool expanded(const Brevel& v) {
    return v.tools_expanded || is_further_tool(v.context_tool);
}

}  // namespace

bool is_further_tool(std::uint8_t tool) {
    return tool <= 13 && ((0x2378u >> tool) & 1u) != 0;
}

const char* tool_refusal(std::uint8_t tool) {
    switch (tool) {
        case kSpeed:
            return "Select a video clip on the timeline first.";
        case kVolume:
        case kBeats:
            return "Select a clip with sound first.";
        case kBubble:
            return "Select a camera bubble first.";
        case kCursor:
            return "Select a clip with cursor tracking first.";
        default:
            return "Select a video or photo on the timeline first.";
    }
}

bool Brevel::tool_applies(std::uint8_t tool) const {
    const auto found = selected_media_clip();
    if (!found) return false;
    const core::AssetKind kind = found->kind;
    const bool picture = kind == core::AssetKind::Image;
    const bool sound_only = kind == core::AssetKind::Audio;
    switch (tool) {
        case kSpeed:
            return !picture && !found->clip.asset_id.starts_with("compound:");
        case kVolume:
            return found->has_audio;
        case kBeats:
            return found->has_audio && !picture;
        case kBubble:
            return core::clip_has_bubble(project.clips.at(found->clip.id));
        case kCursor:
            return cursor_track_for_clip(project.clips.at(found->clip.id)) != nullptr;
        case kEffects:
            return !sound_only && found->clip.asset_id != "adjustment-layer";
        default:
            return tool <= 13 && !sound_only;
    }
}

void Brevel::select_tool(std::uint8_t tool) {
    if (!tool_applies(tool)) {
        show_status(tool_refusal(tool));
        return;
    }
    context_tool = context_tool == tool ? kNoContextTool : tool;
    // The framing offer stays only beside the tool that does the same.
    if (context_tool != kNoContextTool && context_tool != kFraming) framing_offer.reset();
    tool_panel_more = false;
}

void close_tool_that_no_longer_applies(Brevel& v) {
    if (v.context_tool != kNoContextTool && !v.tool_applies(v.context_tool))
        v.context_tool = kNoContextTool;
}

void fold_context_toolbar(Brevel& v) {
    if (expanded(v)) {
        v.tools_expanded = false;
        if (is_further_tool(v.context_tool)) v.context_tool = kNoContextTool;
    } else {
        v.tools_expanded = true;
    }
}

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

Box render_context_tool_button(const Brevel& v, const char* id, const char* icon, std::string label,
                               std::uint8_t tool, ui::Ctx<Brevel>& cx) {
    Box b = toolbar_icon_button(id, icon, std::move(label), v.tool_applies(tool));
    if (v.context_tool == tool) b.bg(rgb(palette::surface)).text_color(rgb(palette::text_bright));
    // A dimmed tool still answers, with the reason it can't act.
    b.on_click(on_click_notify(cx, [tool](Brevel& view, ui::Window&) { view.select_tool(tool); }));
    return b;
}

Box Brevel::render_context_toolbar(ui::Ctx<Brevel>& cx) {
    const bool open = expanded(*this);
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
                      .child(ui::text(context_toolbar_title(*this))));
    Box split = toolbar_icon_button("ctx-split", "scissors", "Split", true);
    split.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) { b.split_at_playhead(); }));
    row.child(std::move(split));
    for (const auto& t : kMainTools)
        row.child(render_context_tool_button(*this, t.id, t.icon, t.label, t.tool, cx));
    if (open) {
        Box group = div().row().items(ui::Align::Center).gap(rem(0.25f));
        for (const auto& t : kFurtherTools)
            group.child(render_context_tool_button(*this, t.id, t.icon, t.label, t.tool, cx));
        Box bleep = toolbar_icon_button("ctx-bleep", "volume", "Bleep", true);
        bleep.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) {
            b.add_bleep_at(core::marked_range(b.project), b.playhead);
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
        if (tool_applies(t.tool))
            row.child(render_context_tool_button(*this, t.id, t.icon, t.label, t.tool, cx));
    row.child(div()
                  .w(px(1))
                  .h(px(32))
                  .m(ui::Edges<ui::Len>::xy(rem(0.5f), px(0)))
                  .bg(rgb(palette::border)));
    Box del = toolbar_icon_button("ctx-delete", "trash", "Delete", selected_clip.has_value());
    del.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) {
        if (b.selected_clip) b.delete_selected_clips();
    }));
    row.child(std::move(del));

    if (help->tour_step) {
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

Box text_tool_beside_stage(const Brevel& v, Box tool, ui::Ctx<Brevel>& cx) {
    if (!is_compact_window(v.window_height)) return tool;
    // A compact window gives the text tool its own "Done", always in view under it.
    Box column = div().col().shrink(0).min_h(px(0)).gap(rem(0.5f));
    column.child(std::move(tool.flex1()));
    Box done = primary_button("tools-done", "check", "Done");
    done.shrink(0).on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) { tools_done(b); }));
    column.child(std::move(done));
    return column;
}

Box Brevel::render_bottom_bar(ui::Ctx<Brevel>& cx) {
    Box column = div().col().shrink(0).relative();
    column.child(render_context_toolbar(cx));
    if (context_tool == kZoom) column.child(app::render_zoom_tool(*this, cx));
    auto weak = cx.weak();
    ui::App* app = &cx.app();
    // The status notice stands above the bar at its measured height.
    column.child(ui::measuring_canvas([weak, app](ui::Rect r, ui::Window&) {
        weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& mcx) {
            if (store_measured_height(b.bottom_bar_height, r.h)) mcx.notify();
        });
    }));
    return column;
}

}  // namespace tavelin::app
