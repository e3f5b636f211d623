// The clip's right-click menu and the host that draws any open context menu.
#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/home_builders.h"
#include "brevel/menu.h"
#include "brevel/pickers.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

using Kind = TimelineCommand::Kind;

ContextMenuItem item(std::string label, Kind kind, std::string hint, bool enabled,
                     bool danger = false) {
    return ContextMenuItem{std::move(label), TimelineCommand::of(kind), std::move(hint), enabled,
                           danger};
}

// The empty label is what marks a separator: context_menu_place tells rows apart by it.
ContextMenuItem separator() {
    return ContextMenuItem{std::nullopt, {}, {}, false, false};
}

std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void open_clip_menu(Brevel& view, std::string clip_id, float x, float y) {
    // A press on a clip inside the selection keeps the whole selection, so the commands apply to
    // all of it. A clip outside it becomes the selection first, which must happen before the ids
    // are read below.
    if (!(view.selected_clip && *view.selected_clip == clip_id) &&
        !view.selected_clips.contains(clip_id))
        view.select_clip(clip_id);
    // The flag works once: it is read and then cleared, so the next menu is short again unless
    // advanced mode is on.
    const bool expanded = view.advanced_mode || view.timeline->clip_menu_expanded;
    view.timeline->clip_menu_expanded = false;

    const auto ids = view.selected_clip_ids();
    const double t = view.playhead;
    // Starts as true and falls with the first media clip that is not hidden. It means nothing
    // without media, so the label below tests both flags.
    bool spans = false, has_media = false, freezable = false, all_hidden = true;
    for (const auto& id : ids) {
        // The lookup throws for an unknown id, so the selection may only hold clips of the
        // project.
        const core::Clip& c = view.project.clips.at(id);
        // Both ends are excluded, as a cut on an edge would leave an empty piece. A clip from 2 to
        // 5 can be split at 3 but not at 2.
        spans = spans || (c.start() < t && t < c.end());
        const auto* m = c.as<core::MediaClip>();
        if (!m) continue;
        has_media = true;
        // Only a stored boolean true counts as hidden; a missing entry or another type counts as
        // shown.
        const core::Json* off = m->extra.find("disabled");
        all_hidden = all_hidden && off && off->is_boolean() && off->get<bool>();
        auto a = view.project.assets.find(m->asset_id);
        // Here the start is included and the end is not: at 2 a clip from 2 to 5 has a frame to
        // freeze, at 5 it has none.
        if (c.start() <= t && t < c.end() && a != view.project.assets.end() &&
            a->second.kind == core::AssetKind::Video)
            freezable = true;
    }
    const core::Clip* primary = nullptr;
    if (view.selected_clip)
        if (auto it = view.project.clips.find(*view.selected_clip); it != view.project.clips.end())
            primary = &it->second;
    const auto* primary_media = primary ? primary->as<core::MediaClip>() : nullptr;
    const bool compound = selected_compound_id(view).has_value();
    const std::size_t count = ids.size();

    // Built ahead because both forms of the menu use it, each at its own place. Only one branch
    // runs, so it is moved once.
    ContextMenuItem del = item(count <= 1 ? "Delete" : "Delete " + std::to_string(count) + " clips",
                               Kind::Delete, "\u232B", true, true);
    std::vector<ContextMenuItem> items = {
        item("Split at playhead", Kind::Split, "S", spans),
        separator(),
        item("Cut", Kind::Cut, "\u2318X", true),
        item("Copy", Kind::Copy, "\u2318C", true),
        item("Paste", Kind::Paste, "\u2318V", !view.timeline->clip_clipboard.empty()),
        item("Duplicate", Kind::Duplicate, "\u2318D", true),
        separator(),
    };
    if (expanded) {
        items.push_back(
            item("Copy look", Kind::CopyLook, "\u2325\u2318C", primary_media != nullptr));
        items.push_back(
            item("Paste look\u2026", Kind::PasteLook, "\u2325\u2318V", can_paste_look(view)));
        items.push_back(separator());
        items.push_back(item("Bleep here", Kind::BleepHere, "B", true));
        items.push_back(item("Extract audio", Kind::ExtractAudio, "", can_extract_audio(view)));
        items.push_back(item("Group (move together)", Kind::Group, "", count > 1));
        items.push_back(
            item("Make a compound clip", Kind::MakeCompound, "\u2325G", count >= 1 && !compound));
        items.push_back(
            item("Open the compound clip", Kind::OpenCompound, "", count == 1 && compound));
        items.push_back(
            item("Break the compound clip apart", Kind::BreakApart, "", count == 1 && compound));
        items.push_back(item("Unlink / ungroup", Kind::Ungroup, "", selection_has_group(view)));
        items.push_back(item("Freeze frame (2 s)", Kind::FreezeFrame, "", freezable));
        items.push_back(item("Play backwards", Kind::PlayBackwards, "", has_media));
        items.push_back(
            item(has_media && all_hidden ? "Show this clip again" : "Hide this clip (keeps it)",
                 Kind::ToggleDisabled, "\u21E7E", has_media));
        ContextMenuItem replace =
            item("Replace with\u2026", Kind::ReplaceClipFile, "",
                 count == 1 && has_media && view.pickers->file_pickers_allowed);
        // The command carries the clip's id, fixed when the menu opens.
        if (view.selected_clip) replace.command.id = *view.selected_clip;
        items.push_back(std::move(replace));
        items.push_back(separator());
        items.push_back(std::move(del));
        items.push_back(item("Ripple delete", Kind::RippleDelete, "\u21E7\u232B", true, true));
    } else {
        items.push_back(std::move(del));
        items.push_back(separator());
        items.push_back(item("More\u2026", Kind::MoreItems, "", true));
    }
    // Replaces any menu already open. The raw pointer position is kept, and fitting it to the
    // window is left to the drawing.
    view.timeline->context_menu = ContextMenu{std::move(items), x, y};
}

// Sizes the menu by arithmetic, without measuring text. The short clip menu has 7 items and 3
// separators: 10 + 210 + 27 = 247 px. The panel is given exactly this height, so changed row
// heights or padding must be matched here.
MenuPlace context_menu_place(const std::vector<ContextMenuItem>& items, float x, float y, float w,
                             float h) {
    MenuPlace m;
    m.height = 10.0f;
    float widest = 240.0f;
    for (const auto& it : items) {
        if (!it.label) {
            m.height += 9.0f;
            continue;
        }
        m.height += 30.0f;
        // Estimated widths per character plus 48 px of room. A 29-character label without a hint
        // needs 256.8 px, which beats the 240 px floor.
        widest = std::max(widest, 7.2f * static_cast<float>(characters(*it.label)) +
                                      7.5f * static_cast<float>(characters(it.hint)) + 48.0f);
    }
    m.width = items.empty() ? std::min(w - 16.0f, 240.0f) : std::min({widest, 440.0f, w - 16.0f});
    // std::min keeps its first argument when the bound is not a number.
    m.left = std::max(4.0f, std::min(x, w - m.width - 8.0f));
    // Near the lower edge the menu moves up: in an 800 px window a 247 px menu opened at 700 is
    // put at 545. If it cannot fit, the outer bound wins and the top stays at 4.
    m.top = std::max(4.0f, std::min(y, h - m.height - 8.0f));
    return m;
}

// Needs an open menu, as the optional is read without a test.
ui::Box render_context_menu(Brevel& v, ui::Ctx<Brevel>& cx) {
    using ui::px;
    const ContextMenu& menu = *v.timeline->context_menu;
    // Worked out on each draw, so the menu follows a change of window size.
    const MenuPlace place =
        context_menu_place(menu.items, menu.x, menu.y, v.window_width, v.window_height);
    const float x = place.left, y = place.top, width = place.width, height = place.height;

    ui::Box layer = ui::div();
    layer.absolute().top(px(0)).left(px(0)).size(ui::full());
    // An unpainted box over the whole layer. A left or right press on it closes the menu.
    ui::Box catcher = ui::div();
    catcher.id("menu-catcher").absolute().top(px(0)).left(px(0)).size(ui::full());
    qa_tag(catcher, "menu-catcher");
    catcher.on_down(ui::MouseButton::Left,
                    cx.listener<ui::MouseDownEvent>([](Brevel& b, const ui::MouseDownEvent&,
                                                       ui::Window& w, ui::Ctx<Brevel>& lcx) {
                        b.timeline->context_menu.reset();
                        // The press that closes the menu goes no further, so it does not also act
                        // on what lies underneath.
                        w.stop_propagation();
                        lcx.notify();
                    }));
    catcher.on_down(ui::MouseButton::Right,
                    cx.listener<ui::MouseDownEvent>([](Brevel& b, const ui::MouseDownEvent&,
                                                       ui::Window& w, ui::Ctx<Brevel>& lcx) {
                        b.timeline->context_menu.reset();
                        w.stop_propagation();
                        lcx.notify();
                    }));
    // Added ahead of the panel, so the panel lies above it and its rows can be pressed.
    layer.child(std::move(catcher));
    ui::Box panel = ui::div();
    panel.id("context-menu")
        .absolute()
        .left(px(x))
        .top(px(y))
        .w(px(width))
        .h(px(height))
        .py(px(5))
        .col()
        .radius(8)
        .bg(rgb(palette::raised))
        .border(1, rgb(palette::border_strong))
        .occlude();
    qa_tag(panel, "context-menu");
    for (auto& row : context_menu_rows(menu.items, cx)) panel.child(std::move(row));
    layer.child(std::move(panel));
    return layer;
}

}  // namespace tavelin::app
