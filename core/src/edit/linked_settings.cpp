/*
 * Applies one setting to the given clips together with the clips linked to them, and splits a
 * video clip's sound off as a clip of its own. Flip, reverse and blend mode go through one helper,
 * which widens the ids to the linked clips first and then drops those on locked tracks. Ungrouping
 * makes no such lock test.
 */
#include <algorithm>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/motion/media_motion.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

// The media clips of the linked set that lie on unlocked tracks, in id order.
std::vector<MediaClip*> unlocked_linked_media(Project& p, const std::vector<std::string>& ids) {
    // The pointers lead into the project's clips, so they hold only while those clips stay in
    // place.
    std::vector<MediaClip*> out;
    for (const auto& id : p.unlocked_clip_ids(p.with_linked_clips(ids))) {
        auto it = p.clips.find(id);
        if (it == p.clips.end()) continue;
        if (auto* m = it->second.as<MediaClip>()) out.push_back(m);
    }
    return out;
}

// Picks the lists that turn around with a reversed clip: the mask and steady ones always, x and y
// only when follow is set. Others, such as scale, keep their times.
bool follows_picture(std::string_view property, bool follow) {
    return property.starts_with("mask") || property.starts_with("steady") ||
           (follow && (property == "x" || property == "y"));
}

}  // namespace

void Project::toggle_flip_h(const std::vector<std::string>& ids) {
    for (MediaClip* m : unlocked_linked_media(*this, ids)) {
        const Json* flip = m->extra.find("flipH");
        // Each clip flips its own state, so a mixed set stays mixed; a value other than true
        // counts as not flipped.
        if (flip && flip->is_boolean() && flip->get<bool>())
            m->extra.erase("flipH");
        else
            m->extra.put("flipH", Json(true));
        // The same part of the picture stays cropped once mirrored.
        std::swap(m->crop.left, m->crop.right);
    }
}

void Project::toggle_reverse(const std::vector<std::string>& ids) {
    for (MediaClip* m : unlocked_linked_media(*this, ids)) {
        const double d = m->duration;
        if (m->reversed.value_or(false))
            m->reversed.reset();
        else
            m->reversed = true;
        mirror_focus_zooms(*m);
        const bool follow = m->extra.contains("pinned") || m->extra.contains("faceMoments_");
        if (!m->keyframes) continue;
        for (auto& [name, list] : *m->keyframes) {
            if (!follows_picture(name, follow)) continue;
            // With a duration of 5, keys at 1 and 4 land at 4 and 1, and one at 6 is held at 0.
            // The list then runs backwards, hence the sort.
            for (auto& k : list) k.t = std::max(d - k.t, 0.0);
            std::stable_sort(list.begin(), list.end(), [](const Keyframe& a, const Keyframe& b) {
                return total_less(a.t, b.t);
            });
        }
    }
}

void Project::set_blend_mode(const std::vector<std::string>& ids,
                             const std::optional<std::string>& mode) {
    for (MediaClip* m : unlocked_linked_media(*this, ids)) {
        if (mode && *mode != "normal")
            m->extra.put("blend", Json(*mode));
        else
            m->extra.erase("blend");
    }
}

void Project::ungroup_clips(const std::vector<std::string>& ids) {
    for (const auto& id : with_linked_clips(ids))
        if (auto it = clips.find(id); it != clips.end()) it->second.set_link_id(std::nullopt);
}

std::optional<std::string> Project::extract_audio(std::string_view clip_id) {
    auto it = clips.find(std::string(clip_id));
    if (it == clips.end()) return std::nullopt;
    auto* video = it->second.as<MediaClip>();
    if (!video || video->audio_muted) return std::nullopt;
    auto asset = assets.find(video->asset_id);
    if (asset == assets.end() || asset->second.kind != AssetKind::Video || !asset->second.has_audio)
        return std::nullopt;
    const Track* own = find_track(video->track_id);
    if (!own || own->kind != TrackKind::Video) return std::nullopt;

    const std::string group = video->link_id ? *video->link_id : new_id();
    // Copied before the video is muted below, so the sound clip stays audible.
    MediaClip sound = *video;
    sound.id = new_id();
    sound.link_id = group;
    sound.transition_in.reset();
    sound.focus_zooms.reset();
    // An unlocked audio track with room for the whole span is used first; a new one is added only
    // when there is none.
    auto free = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) {
        return t.kind == TrackKind::Audio && !t.locked &&
               track_has_room(t.id, sound.start, sound.end());
    });
    sound.track_id = free != tracks.end() ? free->id : add_track(TrackKind::Audio, tracks.size());
    video->audio_muted = true;
    video->link_id = group;
    // Taken before the clip is moved into the map.
    const std::string id = sound.id;
    clips[id] = Clip(std::move(sound));
    return id;
}

}  // namespace tavelin::core
