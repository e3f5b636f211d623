/*
 * Answers questions about tracks and clips that the editing operations build on, such as which
 * track is the main one, which clips are linked and how clip time maps to file time. Apart from
 * adding a track, nothing here changes the project. The main track is not stored anywhere but
 * worked out from the track order, so inserting or reordering video tracks can change it. Flags
 * kept in a clip's open extra data are read through helpers that treat a missing or wrongly typed
 * value as unset.
 */
#include "tavelin/core/edit/queries.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

namespace {

const char* track_name_prefix(TrackKind kind) {
    switch (kind) {
        case TrackKind::Video:
            return "Layer ";
        case TrackKind::Audio:
            return "Audio ";
        case TrackKind::Text:
            return "Text ";
    }
    return "Layer ";
}

bool open_key_is_true(const Clip& clip, std::string_view key) {
    const Json* v = clip.extra().find(key);
    return v != nullptr && v->is_boolean() && v->get<bool>();
}

template <class Ids>
IdSet linked_closure(const Project& project, const Ids& ids) {
    // The first pass keeps the ids that exist and notes their link groups; the second adds the
    // other members. Unknown ids are dropped, so callers can look up each result with at(). If A
    // and B share a link, asking for A and a deleted clip gives A and B.
    IdSet out;
    std::set<std::string> groups;
    for (const auto& id : ids) {
        auto it = project.clips.find(id);
        if (it == project.clips.end()) continue;
        out.insert(id);
        if (const auto& link = it->second.link_id()) groups.insert(*link);
    }
    // Most clips have no link: no need to walk the whole project for them.
    if (groups.empty()) return out;
    for (const auto& [id, clip] : project.clips)
        if (clip.link_id() && groups.contains(*clip.link_id())) out.insert(id);
    return out;
}

}  // namespace

std::string Project::add_track(TrackKind kind, std::size_t index) {
    const auto same =
        std::count_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.kind == kind; });
    // The number is one more than the tracks of that kind now present: with two audio tracks the
    // next is "Audio 3".
    Track track =
        Track::create(kind, track_name_prefix(kind) + std::to_string(static_cast<long>(same) + 1));
    std::string id = track.id;
    // An index past the end is accepted and appends the track.
    const std::size_t at = std::min(index, tracks.size());
    tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(track));
    return id;
}

std::optional<std::string> Project::main_track_id() const {
    // Searched from the back: the last video track in the list is the main one.
    for (auto it = tracks.rbegin(); it != tracks.rend(); ++it)
        if (it->kind == TrackKind::Video) return it->id;
    return std::nullopt;
}

bool Project::is_magnetic_main_track(std::string_view track_id) const {
    if (!settings.magnet_on()) return false;
    const auto main = main_track_id();
    return main && *main == track_id;
}

double Project::duration() const {
    double longest = 0.0;
    for (const auto& [id, clip] : clips) {
        const double end = clip.end();
        // An end that is not a number is skipped, so one bad clip cannot spoil the project length.
        // An empty project has length 0.
        if (!std::isnan(end) && end > longest) longest = end;
    }
    return longest;
}

std::vector<std::string> Project::clips_on_track(std::string_view track_id,
                                                 const IdSet& excluded) const {
    auto list = clips_of_track(track_id, excluded.empty() ? nullptr : &excluded);
    // Sorted by start, with clips of equal start keeping the order they were found in.
    std::stable_sort(list.begin(), list.end(), [](const Clip* a, const Clip* b) {
        return total_less(a->start(), b->start());
    });
    return clip_ids_of(list);
}

std::vector<ClipSpan> Project::main_track_spans() const {
    std::vector<ClipSpan> spans;
    const auto main = main_track_id();
    if (!main) return spans;
    for (auto& id : clips_on_track(*main)) {
        // Looked up before the id is moved into the span, which leaves the id unusable.
        const Clip& c = clips.at(id);
        spans.push_back({std::move(id), c.start(), c.start() + c.duration()});
    }
    return spans;
}

bool Project::clip_is_locked(std::string_view clip_id) const {
    auto it = clips.find(std::string(clip_id));
    if (it == clips.end()) return false;
    const Track* track = find_track(it->second.track_id());
    return track != nullptr && track->locked;
}

IdSet Project::with_linked_clips(const std::vector<std::string>& ids) const {
    return linked_closure(*this, ids);
}

IdSet Project::with_linked_clips(const IdSet& ids) const {
    return linked_closure(*this, ids);
}

// The first kind is the preferred one, which callers read with front(), so the list must never be
// empty. If the asset is unknown, a media clip may go on either video or audio tracks.
std::vector<TrackKind> Project::track_kinds_for_clip(const Clip& clip) const {
    const auto* media = clip.as<MediaClip>();
    if (media == nullptr) return {TrackKind::Text};
    auto it = assets.find(media->asset_id);
    if (it != assets.end()) {
        if (it->second.kind == AssetKind::Image) return {TrackKind::Video};
        if (it->second.kind == AssetKind::Audio) return {TrackKind::Audio};
    }
    return {TrackKind::Video, TrackKind::Audio};
}

namespace {

// Recorded voice-overs are named by the recorder.
bool is_voice_or_video(const Asset& a) {
    return a.kind == AssetKind::Video || a.name.starts_with("Voiceover");
}

}  // namespace

bool Project::is_speech_source(std::string_view asset_id) const {
    auto it = assets.find(std::string(asset_id));
    if (it == assets.end() || !it->second.has_audio) return false;
    if (is_voice_or_video(it->second)) return true;
    // Sound files count as speech once their transcript has words in it.
    if (auto t = transcripts.find(it->first);
        t != transcripts.end() && !collect_transcript_words(t->second).empty())
        return true;
    // A sound-only project (a podcast) is listened to; beside other speech, sound is music.
    return std::none_of(assets.begin(), assets.end(), [](const auto& entry) {
        return entry.second.has_audio && is_voice_or_video(entry.second);
    });
}

bool is_freeze_frame(const Clip& clip) {
    return open_key_is_true(clip, "freeze");
}

bool is_flipped_h(const Clip& clip) {
    return open_key_is_true(clip, "flipH");
}

std::optional<std::string> blend_mode(const Clip& clip) {
    const Json* v = clip.extra().find("blend");
    if (v == nullptr || !v->is_string()) return std::nullopt;
    auto mode = v->get<std::string>();
    // The default mode is reported as no mode, so callers need not handle it separately.
    if (mode == "normal") return std::nullopt;
    return mode;
}

// Turns seconds since the clip's start into file seconds played since then. Without a ramp, 2
// seconds at speed 1.5 give 3. Reversal is not taken into account.
double source_offset_at(const MediaClip& clip, double x) {
    if (auto ramp = clip.speed_ramp_points())
        return ramp_source_time(*ramp, clip.speed * clip.duration, clip.duration, x);
    return x * clip.speed;
}

std::uint32_t snap_frame_rate(double rate) {
    if (!std::isfinite(rate) || rate < 1.0) return 30;
    // A rate within 2.5 percent of a standard one becomes that one, so 29.97 gives 30. The lowest
    // match wins: 24.5 is close to both 24 and 25 and gives 24. Other rates are rounded and held
    // to 12 to 60, so 15 stays 15 and 120 becomes 60.
    for (std::uint32_t standard : {24u, 25u, 30u, 48u, 50u, 60u})
        if (std::abs(rate / standard - 1.0) < 0.025) return standard;
    return static_cast<std::uint32_t>(std::clamp(std::round(rate), 12.0, 60.0));
}

}  // namespace tavelin::core
