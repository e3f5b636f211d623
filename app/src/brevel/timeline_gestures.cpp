// Presses, clicks and releases on the timeline: one undo step per gesture.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::app {

namespace {

constexpr float kRuler = 24.0f;
constexpr float kNearPlayhead = 5.0f;

bool is_zoom_kind(const ClipDragKind& k) {
    return k.kind == ClipDragKind::Kind::ZoomMove || k.kind == ClipDragKind::Kind::ZoomEnd;
}

// The project without its transcripts, copied without them.
core::Project copy_without_transcripts(core::Project& live) {
    auto transcripts = std::move(live.transcripts);
    core::Project copy = live;
    live.transcripts = std::move(transcripts);
    return copy;
}

}  // namespace

void Brevel::show_magnet_notice() {
    show_status(
        "Space made. The magnet is off now, so spaces stay where you leave them (the magnet "
        "button turns it back on and closes them up).");
}

void Brevel::begin_clip_drag(std::string clip_id, ClipDragKind kind, float x, float y) {
    if (!is_zoom_kind(kind)) selected_focus_zoom.reset();
    play_speed = 1.0;
    stop_playback();
    context_menu.reset();
    if ((selected_clip && *selected_clip == clip_id) || selected_clips.contains(clip_id)) {
        selected_clips.erase(clip_id);
        if (selected_clip && *selected_clip != clip_id) selected_clips.insert(*selected_clip);
        selected_clip = clip_id;
    } else {
        select_clip(clip_id);
    }
    if (auto it = project.clips.find(clip_id); it != project.clips.end()) {
        const core::Track* track = project.find_track(it->second.track_id());
        if (track && track->locked) return;
    }
    ClipPress press;
    press.clip_id = std::move(clip_id);
    press.snapshot = take_snapshot();
    press.base = copy_without_transcripts(project);
    press.kind = std::move(kind);
    press.press_x = x;
    press.press_y = y;
    clip_press = std::move(press);
}

void Brevel::begin_move_drag(std::string clip_id, double grab, float x, float y) {
    begin_clip_drag(std::move(clip_id), ClipDragKind::move(grab), x, y);
    if (!clip_press) return;
    std::vector<std::string> ids = selected_clip_ids();
    for (const auto& id : project.with_linked_clips(ids))
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    for (const auto& id : ids) {
        clip_press->duplicates.emplace_back(id, core::new_id());
        // Each source group gets its own new group, so separate groups stay separate.
        const auto& link = project.clips.at(id).link_id();
        if (link && !clip_press->duplicate_groups.contains(*link))
            clip_press->duplicate_groups.emplace(*link, core::new_id());
    }
}

bool Brevel::end_timeline_drag() {
    snap_line.reset();
    if (!clip_press) return false;
    ClipPress press = std::move(*clip_press);
    clip_press.reset();
    if (!press.moved) {
        if (press.kind.kind != ClipDragKind::Kind::Move) return false;
        select_clip(press.clip_id);
        auto it = project.clips.find(press.clip_id);
        if (it == project.clips.end()) return false;
        const double start = it->second.start(), end = it->second.end();
        if (playhead < start || playhead >= end) {
            const double last = std::max(start, end - 1.0 / project.fps());
            seek_to(std::clamp(pointer_time(press.press_x), start, last));
        }
        return false;
    }
    const bool notice = press.base.settings.magnet_on() && !project.settings.magnet_on();
    if (!commit_change(std::move(press.snapshot), false, false)) return notice;
    if (!press.duplicates.empty()) {
        std::string pressed_copy;
        for (const auto& [source, copy] : press.duplicates)
            if (source == press.clip_id) pressed_copy = copy;
        if (!pressed_copy.empty() && project.clips.contains(pressed_copy)) {
            selected_clip = pressed_copy;
            selected_clips.clear();
            for (const auto& [source, copy] : press.duplicates)
                if (copy != pressed_copy && project.clips.contains(copy))
                    selected_clips.insert(copy);
        }
    }
    if (selected_clip && !project.clips.contains(*selected_clip)) selected_clip.reset();
    return notice;
}

bool Brevel::cancel_clip_press() {
    snap_line.reset();
    if (!clip_press) return false;
    core::Project back = std::move(clip_press->base);
    back.transcripts = std::move(project.transcripts);
    project = std::move(back);
    clip_press.reset();
    return true;
}

void Brevel::click_timeline_row(float press_x, float press_y, float release_x) {
    if (std::abs(release_x - press_x) > 3.0f) return;
    const auto track = track_at_y(press_y);
    if (!track) return;
    const double t = pointer_time(press_x);
    for (const auto& [id, clip] : project.clips) {
        if (clip.track_id() != *track) continue;
        if (clip.start() <= t && t < clip.end()) {
            select_clip(id);
            return;
        }
    }
    clear_selection();
    double a = 0.0;
    std::optional<double> b;
    for (const auto& [id, clip] : project.clips) {
        if (clip.track_id() != *track) continue;
        if (clip.end() <= t) a = std::max(a, clip.end());
        if (clip.start() > t && (!b || clip.start() < *b)) b = clip.start();
    }
    if (b && *b - a > 0.001) selected_gap = SelectedGap{*track, a, *b};
}

void Brevel::press_clip_body(const std::string& clip_id, float x, float y, ui::Modifiers mods,
                             int click_count) {
    context_menu.reset();
    if (click_count >= 2 && selected_clip && *selected_clip == clip_id && selected_compound_id()) {
        enter_compound_clip();
        return;
    }
    const bool ctrl = mods.control, alt = mods.alt, shift = mods.shift;
    double grab = 0.0;
    if (auto it = project.clips.find(clip_id); it != project.clips.end())
        grab = pointer_time(x) - it->second.start();
    if (ctrl && alt) {
        begin_clip_drag(clip_id, ClipDragKind::slip(), x, y);
    } else if (alt && !shift) {
        begin_move_drag(clip_id, grab, x, y);
    } else if (ctrl || shift) {
        toggle_clip_in_selection(clip_id);
    } else if (std::abs(x - time_x(playhead)) <= kNearPlayhead) {
        pending_click = PendingClick{x, y};
    } else {
        begin_clip_drag(clip_id, ClipDragKind::move(grab), x, y);
    }
}

void Brevel::press_trim_handle(const std::string& clip_id, bool end, float x, float y, bool alt) {
    if (alt)
        if (auto other = project.touching_neighbour(clip_id, end)) {
            begin_clip_drag(
                clip_id,
                end ? ClipDragKind::roll(clip_id, *other) : ClipDragKind::roll(*other, clip_id), x,
                y);
            return;
        }
    begin_clip_drag(clip_id, ClipDragKind::trim(end), x, y);
}

void Brevel::press_timeline_background(float x, float y, ui::Modifiers mods) {
    context_menu.reset();
    if (y - timeline_top < kRuler) {
        scrubbing_playhead = true;
        seek_to(pointer_time(x));
        return;
    }
    const bool adds = mods.control || mods.shift;
    if (!adds && std::abs(x - time_x(playhead)) <= kNearPlayhead) {
        pending_click = PendingClick{x, y};
        return;
    }
    seek_to(pointer_time(x));
    box_selection = BoxSelection{BoxSelection::State::Pressed, x, y, x, y, std::nullopt};
    if (adds)
        box_selection.kept = selected_clip_ids();
    else
        clear_selection();
}

void Brevel::timeline_pointer_move(float x, float y, bool left_held) {
    if (clip_press) {
        if (left_held)
            drag_timeline(x, y);
        else if (end_timeline_drag())
            show_magnet_notice();
        return;
    }
    if (pending_click) {
        if (!left_held) {
            pending_click.reset();
        } else if (std::abs(x - pending_click->x) > 3.0f) {
            pending_click.reset();
            scrubbing_playhead = true;
            seek_to(pointer_time(x));
        }
        return;
    }
    if (scrubbing_playhead) {
        if (left_held)
            seek_to(pointer_time(x));
        else
            scrubbing_playhead = false;
        return;
    }
    if (box_selection.state != BoxSelection::State::None) {
        if (left_held)
            update_box_selection(x, y);
        else
            box_selection = {};
    }
}

void Brevel::timeline_release(float x, bool inside) {
    if (pending_click) {
        const PendingClick click = *pending_click;
        pending_click.reset();
        if (inside) click_timeline_row(click.x, click.y, x);
    }
    scrubbing_playhead = false;
    box_selection = {};
    if (end_timeline_drag()) show_magnet_notice();
}

}  // namespace tavelin::app
