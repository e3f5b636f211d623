// The editing commands of the context menus and the track header buttons.
#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/list_filters.h"
#include "brevel/timeline.h"
#include "brevel/timeline_drop.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "inspector/state.h"
#include "library/import.h"
#include "library/media_bin.h"
#include "library/smooth_preview.h"
#include "shell/project_filters.h"
#include "tavelin/core/transcript/timeline_words.h"

namespace tavelin::app {

namespace {

using Kind = TimelineCommand::Kind;

// A missing key or a value that isn't a boolean counts as false.
bool is_true(const core::Json* v) {
    return v && v->is_boolean() && v->get<bool>();
}

}  // namespace

// A mixed selection is made uniform first: with one clip hidden and one shown, the first call
// hides both and the second shows both. Linked clips are included, so a picture and its linked
// sound change together.
void toggle_clips_disabled(Brevel& view) {
    const auto set = view.project.with_linked_clips(view.selected_clip_ids());
    bool all_hidden = true;
    for (const auto& id : set) {
        auto it = view.project.clips.find(id);
        if (it == view.project.clips.end()) continue;
        // Clips of other kinds have no say here and are skipped again in the edit. With no media
        // clip at all the flag stays true, but the edit then has nothing to change.
        if (const auto* m = it->second.as<core::MediaClip>())
            all_hidden = all_hidden && is_true(m->extra.find("disabled"));
    }
    view.edit([&](core::Project& p) {
        for (const auto& id : set) {
            auto it = p.clips.find(id);
            if (it == p.clips.end() || !it->second.as<core::MediaClip>()) continue;
            // Showing a clip removes the key instead of storing false, so only hidden clips carry
            // it.
            if (all_hidden)
                it->second.erase_extra("disabled");
            else
                (void)it->second.set_extra("disabled", true);
        }
    });
    // Dropped so that the next plan is worked out from the new flags.
    view.layer_plan_cache.reset();
}

namespace {

// The id must be in p.clips, since at() throws for an unknown one. A clip qualifies when it is an
// unmuted media clip on a video track and its asset is a video that has sound.
bool extractable(const core::Project& p, const std::string& id) {
    const auto* m = p.clips.at(id).as<core::MediaClip>();
    if (!m || m->audio_muted) return false;
    const core::Track* t = p.find_track(m->track_id);
    if (!t || t->kind != core::TrackKind::Video) return false;
    auto a = p.assets.find(m->asset_id);
    return a != p.assets.end() && a->second.kind == core::AssetKind::Video && a->second.has_audio;
}

}  // namespace

bool can_extract_audio(const Brevel& view) {
    for (const auto& id : view.selected_clip_ids())
        if (extractable(view.project, id)) return true;
    return false;
}

bool extract_audio_of_selected(Brevel& view) {
    const auto ids = view.selected_clip_ids();
    bool any = false;
    std::vector<std::string> locked;
    view.edit([&](core::Project& p) {
        for (const auto& id : ids) {
            // Checked anew for each id because extractable, used below, throws for a clip that
            // isn't there.
            if (!p.clips.contains(id)) continue;
            // A clip on a locked track keeps its sound where it is.
            if (p.clip_is_locked(id)) {
                // Only a locked clip that had sound to detach counts towards the notice, so a
                // locked text clip or a muted one doesn't raise it.
                if (extractable(p, id)) locked.push_back(id);
                continue;
            }
            if (p.extract_audio(id)) any = true;
        }
    });
    // Set apart from the result: when some clips were detached and others were locked, the caller
    // gets true and the notice is still due.
    if (!locked.empty()) view.pending_status = std::string(kLockedTrackNotice);
    return any;
}

bool can_paste_look(const Brevel& view) {
    if (!view.inspector->copied_look) return false;
    // Relies on the selection naming only clips that exist, as at() throws otherwise.
    for (const auto& id : view.selected_clip_ids())
        if (view.project.clips.at(id).as<core::MediaClip>()) return true;
    return false;
}

void close_gap(Brevel& view, const std::string& track_id, double a, double b) {
    view.edit([&](core::Project& p) { p.close_track_gap(track_id, a, b); });
}

void toggle_magnet(Brevel& view) {
    view.edit([](core::Project& p) {
        p.settings.toggle_magnet();
        // Comes after the flip so that it works with the new setting.
        p.apply_magnet();
    });
}

void Brevel::apply_timeline_command(TimelineCommand c) {
    // The open menu is taken out and closed before the command runs. A command that opens a menu
    // or a box of its own would otherwise have it cleared again, and two of them still need the
    // old menu's position.
    std::optional<ContextMenu> menu = std::move(timeline->context_menu);
    timeline->context_menu.reset();
    // An add may return no id, and the selection then stays as it was.
    auto select_new = [&](const std::optional<std::string>& id) {
        if (id && project.clips.contains(*id)) select_clip(*id);
    };
    switch (c.kind) {
        case Kind::SetSmoothPreview:
            set_smooth_preview(*this, c.id, c.smooth);
            break;
        case Kind::Split:
            split_at_playhead(*this);
            break;
        case Kind::Cut:
            // Nothing is removed unless the copy succeeded, so a cut can't lose clips that never
            // reached the clipboard.
            if (copy_selected_clips(*this)) remove_selected_clips(*this);
            break;
        case Kind::Copy:
            copy_selected_clips(*this);
            break;
        case Kind::PasteAt:
            // The clicked time is handed over through the playhead, since paste_clips takes no
            // time of its own.
            playhead = c.time;
            paste_clips(*this);
            break;
        case Kind::Paste:
            paste_clips(*this);
            break;
        case Kind::Duplicate:
            duplicate_selected_clips(*this);
            break;
        case Kind::Delete:
            remove_selected_clips(*this);
            break;
        case Kind::RippleDelete:
            ripple_delete_selected();
            break;
        case Kind::ExtractAudio:
            extract_audio_of_selected(*this);
            break;
        case Kind::Ungroup:
            ungroup_clips(*this);
            break;
        case Kind::FreezeFrame:
            freeze_frame(*this);
            break;
        case Kind::PlayBackwards:
            reverse_selected_clips(*this);
            break;
        case Kind::SelectAll:
            select_all_clips(*this);
            break;
        case Kind::CloseGap:
            close_gap(*this, c.id, c.time, c.end);
            break;
        case Kind::AddTrack:
            edit([&](core::Project& p) {
                // A track goes to the end of the list unless its kind says otherwise: text goes
                // first, and video goes just before the first video track. With text, video,
                // video, audio, a new video track gets index 1.
                std::size_t at = p.tracks.size();
                if (c.track_kind == core::TrackKind::Text) at = 0;
                if (c.track_kind == core::TrackKind::Video) {
                    at = 0;
                    for (std::size_t i = 0; i < p.tracks.size(); ++i)
                        if (p.tracks[i].kind == core::TrackKind::Video) {
                            at = i;
                            break;
                        }
                }
                p.add_track(c.track_kind, at);
            });
            break;
        case Kind::ToggleTrackMuted:
        case Kind::ToggleTrackLocked:
        case Kind::ToggleTrackHidden:
            edit([&](core::Project& p) {
                core::Track* t = p.find_track(c.id);
                if (!t) return;
                // The reference picks one of the three flags, so a single flip below serves all
                // three commands.
                bool& flag = c.kind == Kind::ToggleTrackMuted    ? t->muted
                             : c.kind == Kind::ToggleTrackLocked ? t->locked
                                                                 : t->hidden;
                flag = !flag;
            });
            break;
        case Kind::DeleteTrack: {
            // The track's own delete button says what goes: a lock keeps its clips from other
            // edits, not from this one.
            const core::Track* t = project.find_track(c.id);
            // True when this is the only video track: it then loses its clips but keeps its place
            // in the list. This is settled before the edit, because t points into the track list
            // that the edit changes.
            bool stays = false;
            if (t && t->kind == core::TrackKind::Video) {
                stays = true;
                for (const auto& other : project.tracks)
                    if (&other != t && other.kind == core::TrackKind::Video) stays = false;
            }
            edit([&](core::Project& p) {
                (void)remove_track_clips(p.clips, c.id);
                if (!stays) remove_track_entry(p.tracks, c.id);
                // Runs after the removals, within the same edit, so one undo brings back both the
                // clips and their positions.
                p.apply_magnet();
            });
            // The deleted clips may have been selected, and code such as can_paste_look looks
            // selected ids up without checking.
            prune_selection();
            show_status(stays ? "The main track is emptied (a video needs one to put clips on). "
                                "Undo (Ctrl/Cmd+Z) brings its clips back."
                              : "Track deleted. Undo (Ctrl/Cmd+Z) brings it back.");
            break;
        }
        case Kind::AddAssetAtPlayhead:
            place_bin_asset(c.id);
            break;
        case Kind::InsertAssetAtPlayhead:
            insert_asset_at_playhead(c.id);
            break;
        case Kind::AddAssetAtEnd: {
            std::optional<std::string> made;
            // The new id is set inside the edit and used only after it, when select_new can find
            // the clip in the project.
            edit(
                [&](core::Project& p) { made = p.add_asset_clip(c.id, std::nullopt, 0.0, false); });
            select_new(made);
            break;
        }
        case Kind::AddAssetOnTop:
            add_asset_overlay(*this, c.id);
            break;
        case Kind::AddAssetSound: {
            std::optional<std::string> made;
            edit([&](core::Project& p) { made = p.add_audio_clip(c.id, playhead); });
            select_new(made);
            break;
        }
        case Kind::RemoveAsset:
            // Only the file leaves the media: its clips stay where they are, shown as missing.
            edit([&](core::Project& p) { p.assets.erase(c.id); });
            break;
        case Kind::ToggleDisabled:
            toggle_clips_disabled(*this);
            break;
        case Kind::MoreItems:
            // Without the old menu there is no position to reopen at, and the selected clip may be
            // gone by now.
            if (menu && selected_clip && project.clips.contains(*selected_clip)) {
                timeline->clip_menu_expanded = true;
                open_clip_menu(*this, *selected_clip, menu->x, menu->y);
            }
            break;
        case Kind::BleepHere:
            // The marked range is used when there is one. The command below passes none, so its
            // bleep goes to the clicked time even while a range is marked.
            add_bleep_at(*this, core::marked_range(project), playhead);
            break;
        case Kind::BleepAt:
            add_bleep_at(*this, std::nullopt, c.time);
            break;
        case Kind::Group:
            group_selected_clips(*this);
            break;
        case Kind::CopyLook:
            // When the selected clip isn't a media clip, the look copied earlier is kept.
            if (selected_clip)
                if (auto it = project.clips.find(*selected_clip);
                    it != project.clips.end() && it->second.as<core::MediaClip>())
                    inspector->copied_look = it->second;
            break;
        case Kind::PasteLook:
            // Only opens the chooser: no clip changes in this step.
            if (can_paste_look(*this)) inspector->paste_look_chooser_open = true;
            break;
        case Kind::ReplaceSelectedWithAsset:
            if (selected_clip) replace_selected_clip_media(*selected_clip, c.id);
            break;
        case Kind::RenameTrack:
            // Without a menu the anchor is 0, 0, which render_track_rename moves to 4, 4.
            open_track_rename(*this, c.id, menu ? menu->x : 0.0f, menu ? menu->y : 0.0f);
            break;
        case Kind::MakeCompound:
            make_compound_clip(*this);
            break;
        case Kind::OpenCompound:
            enter_compound_clip();
            break;
        case Kind::BreakApart:
            break_apart_compound_clip(*this);
            break;
        case Kind::AddAdjustmentLayer:
            add_adjustment_layer_at_playhead();
            break;
        case Kind::RelinkAsset:
            choose_file_for_missing_media(*this, c.id);
            break;
        case Kind::ReplaceClipFile:
            pick_replacement_file(*this, c.id);
            break;
    }
    // Reached after every command, even one that changed nothing, because each case ends in a
    // break. A new case that returned early would skip it.
    restart_sound_if_playing();
}

}  // namespace tavelin::app
