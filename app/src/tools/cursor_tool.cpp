// The cursor tool's commands: how a screen recording's pointer is drawn over the one selected
// recording clip, each one edit; and the Cursor panel whose chips run them.
#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "shell/theme.h"
#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/media/cursor_track_file.h"
#include "tools/bubble_tool.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

std::shared_ptr<const core::CursorTrack> Brevel::cursor_track_for_clip(
    const core::Clip& clip) const {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return nullptr;
    auto a = project.assets.find(m->asset_id);
    if (a == project.assets.end()) return nullptr;
    const core::Json* path = a->second.extra.find("cursorTrack");
    if (!path || !path->is_string()) return nullptr;
    const std::string file = path->get<std::string>();
    // The toolbar asks on every render: a file is read again only once it changed, also one
    // that held no track.
    const media::FileStamp stamp = media::file_stamp(file);
    if (auto hit = cursor_track_cache.find(file);
        hit != cursor_track_cache.end() && hit->second.stamp == stamp)
        return hit->second.track;
    std::shared_ptr<const core::CursorTrack> shared;
    if (auto track = media::read_cursor_track_file(file))
        shared = std::make_shared<const core::CursorTrack>(std::move(*track));
    cursor_track_cache[file] = CursorTrackRead{stamp, shared};
    return shared;
}

bool Brevel::clip_has_clicks(const core::Clip& clip) const {
    const auto track = cursor_track_for_clip(clip);
    return track && track->has_clicks();
}

std::optional<std::pair<std::string, core::CursorFx>> Brevel::selected_cursor_fx() {
    if (!selected_clip) return std::nullopt;
    auto it = project.clips.find(*selected_clip);
    if (it == project.clips.end() || !cursor_track_for_clip(it->second)) return std::nullopt;
    return std::make_pair(it->first, core::read_cursor_fx(it->second).value_or(core::CursorFx{}));
}

namespace {

template <class F>
void change_cursor_fx(Brevel& v, F change) {
    auto selected = v.selected_cursor_fx();
    if (!selected) return;
    core::CursorFx fx = selected->second;
    change(fx);
    v.edit([&](core::Project& p) {
        auto it = p.clips.find(selected->first);
        if (it != p.clips.end() && it->second.as<core::MediaClip>())
            core::write_cursor_fx(fx, it->second);
    });
}

bool effects_on(const core::CursorFx& fx) {
    return fx.smooth || fx.highlight || fx.click != core::ClickFx::None;
}

}  // namespace

void Brevel::set_cursor_size(core::CursorSize size) {
    change_cursor_fx(*this, [&](core::CursorFx& fx) { fx.size = size; });
}

void Brevel::set_cursor_click(core::ClickFx click) {
    change_cursor_fx(*this, [&](core::CursorFx& fx) { fx.click = click; });
}

void Brevel::toggle_cursor_highlight() {
    change_cursor_fx(*this, [](core::CursorFx& fx) { fx.highlight = !fx.highlight; });
}

void Brevel::toggle_cursor_hide_still() {
    change_cursor_fx(*this, [](core::CursorFx& fx) { fx.hide_still = !fx.hide_still; });
}

void Brevel::toggle_smooth_cursor() {
    change_cursor_fx(*this, [](core::CursorFx& fx) { fx.smooth = !fx.smooth; });
}

void Brevel::toggle_cursor_effects() {
    change_cursor_fx(*this, [](core::CursorFx& fx) {
        const bool on = effects_on(fx);
        fx = core::CursorFx{};
        if (!on) {
            fx.smooth = true;
            fx.click = core::ClickFx::Ripple;
        }
    });
}

std::string cursor_note(bool pointer_hidden, bool smooth) {
    if (pointer_hidden)
        return "This recording was made without the pointer, so the cursor only shows while "
               "Smooth cursor is on.";
    if (smooth) return "This recording has its own pointer too; the smooth one is drawn over it.";
    return {};
}

void add_cursor_section(ui::Box& panel, Brevel& view, ui::Ctx<Brevel>& cx) {
    const auto found = view.selected_cursor_fx();
    if (!found) return;
    const core::CursorFx& fx = found->second;
    auto row = [] {
        ui::Box r = ui::div();
        r.row().wrap().items(ui::Align::Center).gap(ui::px(6));
        return r;
    };
    auto caption = [](const char* text) {
        ui::Box c = ui::div();
        c.text_size(11.5f).text_color(rgb(palette::text_muted)).child(ui::text(text));
        return c;
    };
    auto chip = [&](ui::Box& into, const std::string& id, const char* label, bool on, auto click) {
        ui::Box c = tool_chip(id, label, on);
        c.on_click(on_click_notify(cx, click));
        into.child(std::move(c));
    };
    ui::Box smooth = row();
    chip(smooth, "cursor-smooth", "Smooth cursor", fx.smooth,
         [](Brevel& v) { v.toggle_smooth_cursor(); });
    panel.child(std::move(smooth));

    panel.child(tool_divider());
    panel.child(caption("Size"));
    ui::Box sizes = row();
    using Size = core::CursorSize;
    chip(sizes, "cursor-size-normal", "Normal", fx.size == Size::Normal,
         [](Brevel& v) { v.set_cursor_size(Size::Normal); });
    chip(sizes, "cursor-size-large", "Large", fx.size == Size::Large,
         [](Brevel& v) { v.set_cursor_size(Size::Large); });
    chip(sizes, "cursor-size-huge", "Extra large", fx.size == Size::Huge,
         [](Brevel& v) { v.set_cursor_size(Size::Huge); });
    panel.child(std::move(sizes));

    panel.child(tool_divider());
    panel.child(caption("Click"));
    ui::Box clicks = row();
    using Click = core::ClickFx;
    chip(clicks, "cursor-click-none", "None", fx.click == Click::None,
         [](Brevel& v) { v.set_cursor_click(Click::None); });
    chip(clicks, "cursor-click-ripple", "Ripple", fx.click == Click::Ripple,
         [](Brevel& v) { v.set_cursor_click(Click::Ripple); });
    chip(clicks, "cursor-click-spotlight", "Spotlight", fx.click == Click::Spotlight,
         [](Brevel& v) { v.set_cursor_click(Click::Spotlight); });
    panel.child(std::move(clicks));

    panel.child(tool_divider());
    ui::Box looks = row();
    chip(looks, "cursor-highlight", "Highlight", fx.highlight,
         [](Brevel& v) { v.toggle_cursor_highlight(); });
    chip(looks, "cursor-hide-still", "Hide when still", fx.hide_still,
         [](Brevel& v) { v.toggle_cursor_hide_still(); });
    panel.child(std::move(looks));

    panel.child(tool_divider());
    ui::Box all = row();
    const bool on = effects_on(fx);
    chip(all, on ? "cursor-off" : "cursor-on", on ? "Turn all off" : "Smooth cursor + Ripple",
         false, [](Brevel& v) { v.toggle_cursor_effects(); });
    panel.child(std::move(all));

    bool hidden = false;
    if (const auto* m = view.project.clips.at(found->first).as<core::MediaClip>())
        if (auto a = view.project.assets.find(m->asset_id); a != view.project.assets.end()) {
            const core::Json* flag = a->second.extra.find("pointerHidden");
            hidden = flag && flag->is_boolean() && flag->get<bool>();
        }
    if (const std::string note = cursor_note(hidden, fx.smooth); !note.empty())
        panel.child(
            ui::div().text_size(11.5f).text_color(rgb(palette::text_dim)).child(ui::text(note)));
}

}  // namespace tavelin::app
