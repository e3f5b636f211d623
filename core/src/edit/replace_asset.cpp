/*
 * Swaps the file behind a media clip while keeping its place, its speed and as much of its length
 * as the new file can fill. The checks come first, so a refused swap returns false with nothing
 * changed. Linked clips then follow to the new file or are removed, and the magnet closes what a
 * shorter clip leaves open.
 */
#include <cmath>
#include <limits>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

bool Project::replace_asset(std::string_view clip_id, std::string_view asset_id) {
    auto asset_it = assets.find(std::string(asset_id));
    if (asset_it == assets.end()) return false;
    const Asset& asset = asset_it->second;
    auto clip_it = clips.find(std::string(clip_id));
    if (clip_it == clips.end()) return false;
    const auto* clip = clip_it->second.as<MediaClip>();
    if (!clip) return false;
    const Track* track = find_track(clip->track_id);
    if (!track) return false;
    const bool suits = asset.kind == AssetKind::Audio ? track->kind == TrackKind::Audio
                                                      : track->kind == TrackKind::Video;
    if (!suits) return false;

    // File seconds divided by speed give timeline seconds: a clip of 8 seconds at speed 2 can show
    // only 5 from a 10 second file. A picture sets no limit.
    const double limit = asset.kind == AssetKind::Image ? std::numeric_limits<double>::infinity()
                                                        : asset.duration / clip->speed;
    const double length =
        std::isnan(limit) ? clip->duration : snap(std::min(clip->duration, limit));

    // The given clip stays at the front, which is how the loop below recognises it. The ids are
    // collected first because that loop erases clips.
    std::vector<std::string> group{clip->id};
    if (clip->link_id)
        for (const auto& [id, other] : clips)
            if (id != clip->id && other.link_id() == clip->link_id) group.push_back(id);

    // Without sound in the new file the linked sound clips have nothing left to play; those
    // on locked tracks stay.
    for (const auto& id : group) {
        Clip& member = clips.at(id);
        auto* m = member.as<MediaClip>();
        const bool given = id == group.front();
        if (m && (given || asset.has_audio)) {
            m->asset_id = asset.id;
            m->source_in = 0.0;
            m->duration = length;
            m->speed_ramp.reset();
            m->focus_zooms.reset();
            m->reversed.reset();
            m->extra.erase("freeze");
            // Half the length each, so that the two fades cannot overlap.
            m->fade_in = std::min(m->fade_in, length / 2);
            m->fade_out = std::min(m->fade_out, length / 2);
        } else if (!given && !asset.has_audio && !clip_is_locked(id)) {
            clips.erase(id);
        }
    }
    apply_magnet();
    return true;
}

}  // namespace tavelin::core
