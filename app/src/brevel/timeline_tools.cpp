#include "brevel/timeline_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/clip_commands.h"

namespace tavelin::app {

namespace {

constexpr std::array<std::string_view, kToolCount> kDescriptions = {
    "Split at the playhead (S)",
    "Delete the selected clips (\u232B)",
    "Freeze frame: hold the picture under the playhead for 2 seconds",
    "Reverse: play the selected clip backwards (click again for forwards)",
    "Mirror: flip the selected picture left to right",
    "Rotate the selected picture a quarter turn",
    "Crop: cut away the edges of the selected picture",
};

constexpr double kFreezeSeconds = 2.0;

const core::Asset* asset_of(const core::Project& p, const core::Clip& clip) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return nullptr;
    auto it = p.assets.find(m->asset_id);
    return it == p.assets.end() ? nullptr : &it->second;
}

bool has_kind(const core::Project& p, const std::string& id,
              std::initializer_list<core::AssetKind> kinds) {
    auto it = p.clips.find(id);
    if (it == p.clips.end()) return false;
    const core::Asset* a = asset_of(p, it->second);
    if (!a) return false;
    for (auto k : kinds)
        if (a->kind == k) return true;
    return false;
}

bool has_picture(const core::Project& p, const std::string& id) {
    return has_kind(p, id, {core::AssetKind::Video, core::AssetKind::Image});
}

}  // namespace

std::string_view timeline_tool_description(TimelineTool code) {
    return code < kToolCount ? kDescriptions[code] : std::string_view();
}

std::string timeline_tool_label(TimelineTool code) {
    std::string_view d = timeline_tool_description(code);
    if (auto colon = d.find(':'); colon != std::string_view::npos) d = d.substr(0, colon);
    if (auto paren = d.find(" ("); paren != std::string_view::npos) d = d.substr(0, paren);
    return std::string(d);
}

std::optional<std::string> timeline_tool_problem(const Brevel& view, TimelineTool code) {
    const auto ids = view.selected_clip_ids();
    const double t = view.playhead;
    switch (code) {
        case kToolSplit:
            for (const auto& [id, clip] : view.project.clips)
                if (clip.start() < t && t < clip.end() && !view.project.clip_is_locked(id))
                    return std::nullopt;
            return "put the playhead over a clip";
        case kToolDelete:
            if (ids.empty()) return "select a clip first";
            return std::nullopt;
        case kToolFreeze: {
            if (ids.empty()) return "select a video clip first";
            bool any_video = false;
            for (const auto& id : ids) {
                if (!has_kind(view.project, id, {core::AssetKind::Video})) continue;
                any_video = true;
                const auto& clip = view.project.clips.at(id);
                if (clip.start() <= t && t < clip.end()) return std::nullopt;
            }
            if (!any_video) return "freezing works on videos, not photos or sound";
            return "put the playhead on the clip first";
        }
        case kToolReverse:
            if (ids.empty()) return "select a video or sound clip first";
            for (const auto& id : ids)
                if (has_kind(view.project, id, {core::AssetKind::Video, core::AssetKind::Audio}))
                    return std::nullopt;
            return "a photo can't be played backwards";
        case kToolMirror:
        case kToolRotate:
        case kToolCrop:
            if (ids.empty()) return "select a video or photo first";
            for (const auto& id : ids)
                if (has_picture(view.project, id)) return std::nullopt;
            return "sound has no picture to change";
        default:
            // Not a tool: nothing is said and nothing runs.
            return std::nullopt;
    }
}

void run_timeline_tool(Brevel& view, TimelineTool code) {
    if (code >= kToolCount) return;
    if (auto reason = timeline_tool_problem(view, code)) {
        view.show_status_str(timeline_tool_label(code) + ": " + *reason + ".");
        return;
    }
    switch (code) {
        case kToolSplit:
            split_at_playhead(view);
            break;
        case kToolDelete:
            delete_selected_clips(view);
            break;
        case kToolFreeze:
            freeze_frame(view);
            break;
        case kToolReverse:
            reverse_selected_clips(view);
            break;
        case kToolMirror:
            mirror_selected_clips(view);
            break;
        case kToolRotate:
            rotate_selected_clips(view);
            break;
        case kToolCrop:
            view.select_tool(ContextTool::Crop);
            break;
        default:
            break;
    }
}

void Brevel::note_locked_targets(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        if (project.clips.contains(id) && project.clip_is_locked(id)) {
            pending_status = std::string(kLockedTrackNotice);
            return;
        }
    }
}

void split_at_playhead(Brevel& view) {
    const double t = view.playhead;
    const auto ids = view.selected_clip_ids();
    auto under = [&](const std::string& id) {
        const auto& c = view.project.clips.at(id);
        return c.start() < t && t < c.end();
    };
    std::vector<std::string> kept;
    for (const auto& id : ids)
        if (under(id)) kept.push_back(id);
    if (!kept.empty()) {
        view.edit([&](core::Project& p) { p.split_at(t, kept); });
        view.note_locked_targets(kept);
        return;
    }
    std::vector<std::string> made;
    view.edit([&](core::Project& p) { made = p.split_at(t, {}); });
    if (made.empty())
        view.pending_status =
            "There's nothing under the playhead to cut. Move the playhead over a clip "
            "first.";
}

void delete_selected_clips(Brevel& view) {
    if (view.timeline->selected_focus_zoom) {
        remove_selected_clips(view);
        return;
    }
    // The clips whose leaving lets the magnet close up the main track behind them.
    std::vector<std::string> closing;
    const auto main = view.project.main_track_id();
    if (main && !view.project.clips.empty() && view.project.settings.magnet_on()) {
        double end = 0.0;
        for (const auto* c : view.project.clips_of_track(*main)) end = std::max(end, c->end());
        const double threshold = end - 1e-6;
        for (const auto& id : view.selected_clip_ids()) {
            const core::Clip& c = view.project.clips.at(id);
            if (c.track_id() == *main && c.end() < threshold) closing.push_back(id);
        }
    }
    remove_selected_clips(view);
    const bool closed = std::any_of(closing.begin(), closing.end(), [&](const std::string& id) {
        return !view.project.clips.contains(id);
    });
    if (closed && !view.timeline->magnet_notice_shown) {
        view.timeline->magnet_notice_shown = true;
        view.show_status_str(
            "The gap closed because the magnet is on. To leave gaps, turn the magnet off (the "
            "magnet button above the timeline).");
    }
}

void remove_selected_clips(Brevel& view) {
    if (auto zoom = std::exchange(view.timeline->selected_focus_zoom, std::nullopt)) {
        view.edit([&](core::Project& p) { p.remove_focus_zoom(zoom->first, zoom->second); });
        return;
    }
    const auto ids = view.selected_clip_ids();
    if (ids.empty()) return;
    view.edit([&](core::Project& p) { p.delete_clips(ids); });
    view.note_locked_targets(ids);
}

bool freeze_frame(Brevel& view) {
    const double t = view.playhead;
    for (const auto& id : view.selected_clip_ids()) {
        const auto& c = view.project.clips.at(id);
        // Only a video has a picture to hold; a photo already is one.
        if (!has_kind(view.project, id, {core::AssetKind::Video}) ||
            !(c.start() <= t && t < c.end()))
            continue;
        // A locked track can't make room for the held picture: say so instead.
        if (view.project.clip_is_locked(id)) {
            view.pending_status = std::string(kLockedTrackNotice);
            return true;
        }
        std::optional<std::string> made;
        view.edit([&](core::Project& p) { made = p.insert_freeze_frame(id, t, kFreezeSeconds); });
        if (made && view.project.clips.contains(*made)) {
            view.clear_selection();
            view.select_clip(*made);
        }
        return true;
    }
    return false;
}

void reverse_selected_clips(Brevel& view) {
    const auto ids = view.selected_clip_ids();
    if (ids.empty()) return;
    view.edit([&](core::Project& p) { p.toggle_reverse(ids); });
    view.note_locked_targets(ids);
}

void mirror_selected_clips(Brevel& view) {
    const auto ids = view.selected_clip_ids();
    if (ids.empty()) return;
    view.edit([&](core::Project& p) {
        for (const auto& id : ids) {
            if (p.clip_is_locked(id)) continue;
            if (!has_kind(p, id, {core::AssetKind::Video, core::AssetKind::Image})) continue;
            p.toggle_flip_h({id});
        }
    });
    view.note_locked_targets(ids);
}

}  // namespace tavelin::app
