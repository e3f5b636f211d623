// New things on the timeline at the playhead: bin assets, inserts, new media for a clip and
// adjustment layers.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "tavelin/core/edit/framing.h"

namespace tavelin::app {

namespace {

// The pointer leads into the project's own map and is null for an unknown id.
const core::Asset* find_asset(const core::Project& p, const std::string& id) {
    auto it = p.assets.find(id);
    return it == p.assets.end() ? nullptr : &it->second;
}

// The former primary clip joins the further selected clips and the new one leaves that set, so no
// clip is held in both places. Without an id, or when the clip is not in the project after the
// edit, the selection stays as it was.
void make_primary(Brevel& v, const std::optional<std::string>& id) {
    if (!id || !v.project.clips.contains(*id)) return;
    if (v.selected_clip) v.selected_clips.insert(*v.selected_clip);
    v.selected_clips.erase(*id);
    v.selected_clip = *id;
}

// The main track's cut nearest to t (0 when it has no clips).
double snap_to_main_track_cut(const core::Project& project, double t) {
    const auto main = project.main_track_id();
    if (!main) return 0.0;
    const auto clips = project.clips_of_track(*main);
    if (clips.empty()) return 0.0;
    // The candidates are the earliest start and every clip's end; a start that follows a gap is
    // not one. With clips at 2-5 and 5-9 and t = 6, best goes from 2 to 5 and stays there, since 9
    // is farther away. On a tie the one found first stays.
    double first = clips.front()->start();
    for (const auto* c : clips) first = std::min(first, c->start());
    double best = first;
    for (const auto* c : clips)
        if (std::fabs(c->end() - t) < std::fabs(best - t)) best = c->end();
    return best;
}

}  // namespace

void Brevel::place_bin_asset(const std::string& asset_id) {
    const core::Asset* asset = find_asset(project, asset_id);
    if (!asset) return;
    const bool sound = asset->kind == core::AssetKind::Audio;
    double t = playhead;
    // Sound keeps the exact playhead time; only pictures are drawn to a cut, and only with the
    // magnet on.
    if (!sound && project.settings.magnet_on()) t = snap_to_main_track_cut(project, t);
    std::optional<std::string> made;
    edit([&](core::Project& p) {
        made = sound ? p.add_audio_clip(asset_id, t)
                     : p.add_asset_clip(asset_id, std::nullopt, t, true);
        if (!made || sound) return;
        const core::Clip& clip = p.clips.at(*made);
        // Only a media clip that landed on the main track gets its framing set here; one on
        // another track keeps what it was added with.
        if (!clip.as<core::MediaClip>() || p.main_track_id() != clip.track_id()) return;
        if (auto r = core::clip_aspect_to_frame(p, clip))
            core::set_clip_framing(p, *made, core::fills_frame_at(*r));
    });
    make_primary(*this, made);
}

void Brevel::insert_asset_at_playhead(const std::string& asset_id) {
    const core::Asset* asset = find_asset(project, asset_id);
    if (!asset) return;
    const double fps = project.fps();
    const double length = asset->kind == core::AssetKind::Image ? 5.0 : asset->duration;
    // The room made is a whole number of frames, so pushed clips shift by full frames: 1.03 s at
    // 30 fps is 30.9 frames, rounded to 31, or about 1.033 s.
    const double d = std::round(length * fps) / fps;
    const double t = playhead;
    std::optional<std::string> made;
    edit([&](core::Project& p) {
        // The split comes first: the part of a clip behind the playhead then starts at t and is
        // pushed with the later clips, instead of staying under the new one.
        p.split_at(t, {});
        const auto main = p.main_track_id();
        const bool magnet = p.settings.magnet_on() && main;
        // Half a frame of tolerance counts a clip that starts a hair before t as later: at 30 fps
        // and t = 4.0, one starting at 3.99 still moves.
        const double half = 0.5 / fps;
        // Each later clip moves once, also when its linked clips sit on other pushed tracks
        // (a track-by-track push would move such a group once per track).
        core::IdSet seeds, main_later;
        for (const auto& track : p.tracks) {
            if (track.locked) continue;
            for (const core::Clip* c : p.clips_of_track(track.id)) {
                if (c->start() < t - half) continue;
                (magnet && track.id == *main ? main_later : seeds).insert(c->id());
            }
        }
        // Linked clips come along even when they start before t, so a group keeps its inner
        // timing.
        core::IdSet moving = p.with_linked_clips(seeds);
        // The main track makes its own room below, taking its linked clips along.
        if (magnet)
            for (const auto& id : p.with_linked_clips(main_later)) moving.erase(id);
        for (const auto& id : moving) {
            core::Clip& c = p.clips.at(id);
            const core::Track* track = p.find_track(c.track_id());
            // The seeds skipped locked tracks, but a link can still lead to a clip on one; it
            // stays where it is.
            if (track && track->locked) continue;
            c.base().start += d;
        }
        made = p.add_asset_clip(asset_id, main, t, true);
    });
    make_primary(*this, made);
}

void Brevel::replace_selected_clip_media(const std::string& clip_id, const std::string& asset_id) {
    edit([&](core::Project& p) { p.replace_asset(clip_id, asset_id); });
}

void Brevel::add_adjustment_layer_at_playhead() {
    std::optional<std::string> made;
    edit([&](core::Project& p) { made = core::add_adjustment_layer(p, playhead); });
    if (made && project.clips.contains(*made)) select_clip(*made);
}

}  // namespace tavelin::app
