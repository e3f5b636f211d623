// The cursor tool's commands: how a screen recording's pointer is drawn over the one selected
// recording clip, each one edit.
#include "brevel/brevel.h"
#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/media/cursor_track_file.h"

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

}  // namespace tavelin::app
