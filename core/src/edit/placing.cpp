/*
 * Puts new clips on the timeline and makes room for them, either by clearing a span or by pushing
 * later clips back. The overlay and audio entry points pick or create a track with room and then
 * pass it to the general asset placement, which builds the clip; music goes through the audio one
 * and adjusts the result. Text clips and freeze frames are built directly. Times are snapped
 * before they are compared or stored, and the paths that can touch the main track end by applying
 * the magnet.
 */
#include <algorithm>

#include "tavelin/core/edit/split_trim.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/model_helpers.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

double track_end(const Project& p, const std::string& track_id) {
    double end = 0.0;
    for (const Clip* c : p.clips_of_track(track_id)) end = std::max(end, c->end());
    return end;
}

double placed_length(const Asset& asset) {
    // Pictures have no length of their own.
    return asset.kind == AssetKind::Image ? 5.0 : asset.duration;
}

}  // namespace

// The tolerance lets clips touch: with one ending at 5, a span from 5 to 8 still counts as free.
bool Project::track_has_room(std::string_view track_id, double a, double b) const {
    for (const Clip* c : clips_of_track(track_id))
        if (c->start() < b - time_epsilon && a + time_epsilon < c->end()) return false;
    return true;
}

void Project::clear_range(std::string_view track_id, const IdSet& excluded, double a, double b) {
    // Caption rebuilding clears spans too; a locked track keeps what it holds.
    if (const Track* track = find_track(track_id); track != nullptr && track->locked) return;
    // The ids are a separate list taken up front, so erasing and splitting clips inside the loop
    // does not disturb the iteration.
    for (const auto& id : clips_on_track(track_id, excluded)) {
        Clip& clip = clips.at(id);
        const double s = clip.start();
        const double e = clip.end();
        if (s >= b - time_epsilon || e <= a + time_epsilon) continue;
        // An edge within the tolerance of the span's edge counts as inside, which keeps slivers
        // too short to matter from being left behind.
        const bool starts_inside = s >= a - time_epsilon;
        const bool ends_inside = e <= b + time_epsilon;
        if (starts_inside && ends_inside) {
            clips.erase(id);
        } else if (starts_inside) {
            trim_start_to(clip, b);
        } else if (ends_inside) {
            // The last case is a clip reaching out on both sides. Clearing 4 to 6 from a clip at 2
            // to 10 splits it at 4, then trims the right part, leaving 2 to 4 and 6 to 10.
            trim_end_to(clip, a);
        } else if (auto right = split_clip(id, a)) {
            trim_start_to(clips.at(*right), b);
        }
    }
}

void Project::open_track_gap(std::string_view track_id, double at, double by) {
    if (const Track* track = find_track(track_id); track != nullptr && track->locked) return;
    // Has to be read before any start changes, since the follow step at the end compares against
    // the old layout of the main track.
    const auto remembered = main_track_spans();
    const double half = 0.5 / fps();
    IdSet from;
    for (auto& id : ids_starting_from_half_frame(clips, clips_on_track(track_id), at, half))
        from.insert(std::move(id));
    std::vector<PendingStart> moves;
    // Linked clips on other tracks move along so that picture and sound stay in step. A linked
    // clip on this same track that was not picked as starting late enough keeps its place.
    for (const auto& id : with_linked_clips(from)) {
        const Clip& clip = clips.at(id);
        if (from.contains(id) || clip.track_id() != track_id)
            moves.push_back({id, clip.start() + by});
    }
    apply_clip_starts(track_id, moves, true);
    if (const auto main = main_track_id(); main && *main == track_id)
        follow_main_track_spans(remembered);
}

// Returns nothing for an unknown asset. The wanted track is used if it is unlocked and takes this
// sort of clip; then, for pictures and video, the main track; then the first unlocked track of the
// preferred kind; and finally a new one at the end of the list. Without at_time the given time is
// ignored and the clip goes behind the last one on the track.
std::optional<std::string> Project::add_asset_clip(std::string_view asset_id,
                                                   std::optional<std::string> track_id, double t,
                                                   bool at_time) {
    auto found = assets.find(std::string(asset_id));
    if (found == assets.end()) return std::nullopt;
    const Asset& asset = found->second;
    MediaClip m;
    m.id = new_id();
    m.duration = snap(placed_length(asset));
    m.origin = "user";
    m.asset_id = asset.id;
    m.transform = Transform{0.5, 0.5, 1.0, 0.0, 1.0};
    m.crop = Crop{};
    m.extra.put("motionBlur", Json(true));
    const auto kinds = track_kinds_for_clip(Clip(m));
    const TrackKind kind = kinds.front();
    auto suits = [&](const Track* track, bool any_kind_of_clip) {
        if (track == nullptr || track->locked) return false;
        if (!any_kind_of_clip) return track->kind == kind;
        return std::find(kinds.begin(), kinds.end(), track->kind) != kinds.end();
    };

    std::optional<std::string> chosen;
    if (track_id && suits(find_track(*track_id), true)) chosen = *track_id;
    if (!chosen && kind == TrackKind::Video)
        if (auto main = main_track_id(); main && suits(find_track(*main), false)) chosen = main;
    if (!chosen)
        for (const auto& track : tracks)
            if (suits(&track, false)) {
                chosen = track.id;
                break;
            }
    if (!chosen) chosen = add_track(kind, tracks.size());

    if (!at_time) t = track_end(*this, *chosen);
    m.start = snap(std::max(t, 0.0));
    m.track_id = *chosen;
    // Placing at a time pushes clips back on the magnetic main track but overwrites on other
    // tracks. An appended clip on the main track needs no gap, as nothing lies after it.
    if (is_magnetic_main_track(*chosen)) {
        if (at_time) open_track_gap(*chosen, m.start, m.duration);
    } else {
        clear_range(*chosen, {}, m.start, m.start + m.duration);
    }
    // Copied out before the clip is moved into the map, because both the key and the return value
    // need it.
    std::string id = m.id;
    clips.emplace(id, Clip(std::move(m)));
    apply_magnet();
    return id;
}

std::optional<std::string> Project::add_overlay_clip(std::string_view asset_id, double t) {
    auto found = assets.find(std::string(asset_id));
    if (found == assets.end() || found->second.kind == AssetKind::Audio) return std::nullopt;
    const double duration = snap(placed_length(found->second));
    const double start = snap(std::max(t, 0.0));
    const auto main = main_track_id();
    std::optional<std::string> chosen;
    for (const auto& track : tracks) {
        // The main track is passed over so that an overlay lies on a track of its own instead of
        // pushing the main footage apart.
        if (track.kind != TrackKind::Video || track.locked || (main && track.id == *main)) continue;
        if (track_has_room(track.id, start, start + duration)) {
            chosen = track.id;
            break;
        }
    }
    if (!chosen) {
        auto first_video = std::find_if(tracks.begin(), tracks.end(),
                                        [](const Track& t) { return t.kind == TrackKind::Video; });
        // The new track goes in front of the first video track, so the last video track, which is
        // the main one, stays last. If there is no video track yet, it goes to the top of the
        // list.
        const std::size_t index = first_video == tracks.end()
                                      ? 0
                                      : static_cast<std::size_t>(first_video - tracks.begin());
        chosen = add_track(TrackKind::Video, index);
    }
    auto id = add_asset_clip(asset_id, chosen, start, true);
    // Replaces the centred, full-size transform that the general placement has just set.
    if (id) clips.at(*id).as<MediaClip>()->transform = Transform{0.72, 0.22, 0.42, 0.0, 1.0};
    return id;
}

std::optional<std::string> Project::add_audio_clip(std::string_view asset_id, double t) {
    auto found = assets.find(std::string(asset_id));
    if (found == assets.end() || !found->second.has_audio) return std::nullopt;
    const double start = snap(std::max(t, 0.0));
    // Uses the same snapped length the placement will give the clip, so the span tested for room
    // is the span that gets filled.
    const double end = start + snap(found->second.duration);
    std::optional<std::string> chosen;
    for (const auto& track : tracks)
        if (track.kind == TrackKind::Audio && !track.locked &&
            track_has_room(track.id, start, end)) {
            chosen = track.id;
            break;
        }
    if (!chosen) chosen = add_track(TrackKind::Audio, tracks.size());
    return add_asset_clip(asset_id, chosen, start, true);
}

std::optional<std::string> Project::add_music_clip(std::string_view asset_id, double t) {
    // Asked before the song is added; otherwise a video file used for its sound would count as
    // speech against itself.
    const bool speech = has_audible_speech();
    auto id = add_audio_clip(asset_id, t);
    if (!id) return id;
    double video_end = 0.0;
    for (const auto& [other, clip] : clips)
        if (const Track* track = find_track(clip.track_id());
            track != nullptr && track->kind == TrackKind::Video)
            video_end = std::max(video_end, clip.end());
    // With a song of 180 seconds at 0 and video ending at 60, the song is cut to 60. Video that
    // ends within a second of the song's start, or before it, does not shorten it.
    auto& m = *clips.at(*id).as<MediaClip>();
    // The song stops with the video, unless the video is too short to matter.
    if (video_end > m.start + 1 && video_end < m.start + m.duration)
        m.duration = video_end - m.start;
    // A quarter of the length caps both fades on short clips: a 60 second song gets 0.5 and 1.5, a
    // one second one 0.25 and 0.25.
    m.fade_in = std::min(0.25 * m.duration, 0.5);
    m.fade_out = std::min(0.25 * m.duration, 1.5);
    if (speech) m.volume = 0.3;
    return id;
}

bool Project::has_audible_speech() const {
    for (const auto& [id, clip] : clips) {
        const auto* m = clip.as<MediaClip>();
        // Written as a negated comparison so that a volume that is not a number also counts as
        // silent.
        if (m == nullptr || m->audio_muted || !(m->volume > 0)) continue;
        auto asset = assets.find(m->asset_id);
        if (asset == assets.end() || !asset->second.has_audio) continue;
        if (asset->second.kind == AssetKind::Video || asset->second.name.starts_with("Voiceover"))
            return true;
    }
    return false;
}

std::string Project::add_text_clip(std::string text, double start, double duration) {
    TextClip c;
    c.id = new_id();
    c.start = snap(std::max(start, 0.0));
    // A length that snaps to nothing or below still gives a clip one can see and grab.
    c.duration = std::max(snap(duration), 1.0 / fps());
    const double end = c.start + c.duration;
    std::optional<std::string> chosen;
    for (const auto& track : tracks)
        if (track.kind == TrackKind::Text && !track.locked && track.name != "Bleeps" &&
            track_has_room(track.id, c.start, end)) {
            chosen = track.id;
            break;
        }
    // Nothing has to be cleared afterwards: the chosen track either had room for the span or is
    // new and empty.
    if (!chosen) chosen = add_track(TrackKind::Text, 0);
    c.track_id = *chosen;
    c.text = std::move(text);
    c.style = Json::object();
    c.transform = Transform{0.5, 0.2, 1.0, 0.0, 1.0};
    c.origin = "user";
    std::string id = c.id;
    clips.emplace(id, Clip(std::move(c)));
    return id;
}

std::optional<std::string> Project::insert_freeze_frame(std::string_view clip_id, double t,
                                                        double length) {
    auto found = clips.find(std::string(clip_id));
    if (found == clips.end()) return std::nullopt;
    const auto* source = found->second.as<MediaClip>();
    if (source == nullptr) return std::nullopt;
    auto asset = assets.find(source->asset_id);
    const Track* track = find_track(source->track_id);
    if (asset == assets.end() || asset->second.kind != AssetKind::Video || track == nullptr ||
        track->kind != TrackKind::Video)
        return std::nullopt;
    // Nothing could make room on a locked track: the freeze would land over its own clip.
    if (track->locked) return std::nullopt;

    const double s = source->start;
    const double e = source->end();
    const double a = snap(std::min(std::max(t, s), e));
    const double half = 0.5 / fps();
    // A time less than half a frame from either end becomes that end, so that no part shorter than
    // this is cut off. It also undoes a snap that stepped slightly outside the clip.
    const double at = a - s < half ? s : (e - a < half ? e : a);

    // The copy and its file time are taken while the source is still whole; the split below
    // shortens the source.
    MediaClip freeze = *source;
    freeze.id = new_id();
    freeze.start = at;
    freeze.duration = std::max(snap(length), 1.0 / fps());
    freeze.source_in = source->source_time_at(at);
    freeze.speed = 1;
    freeze.speed_ramp.reset();
    freeze.audio_muted = true;
    freeze.reversed.reset();
    // Without a link the still is not dragged along when the original group is moved, trimmed or
    // split.
    freeze.link_id.reset();
    freeze.transition_in.reset();
    freeze.fade_in = 0;
    freeze.fade_out = 0;
    freeze.keyframes.reset();
    freeze.focus_zooms.reset();
    freeze.extra.erase("fadeIn");
    freeze.extra.erase("fadeToBlack");
    freeze.extra.put("freeze", Json(true));

    const std::string track_id = source->track_id;
    // The order matters. The split makes a right part starting at this time, the gap pushes that
    // part and its linked clips back, and only then is the still added, so it is not pushed
    // itself. At a clip's edge the split does nothing and the gap opens beside the clip.
    split_at(at, {std::string(clip_id)});
    open_track_gap(track_id, at, freeze.duration);
    std::string id = freeze.id;
    clips.emplace(id, Clip(std::move(freeze)));
    apply_magnet();
    return id;
}

}  // namespace tavelin::core
