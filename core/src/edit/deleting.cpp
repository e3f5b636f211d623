#include "tavelin/core/edit/deleting.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

// Takes the clips and their linked clips out, except those on locked tracks.
std::vector<Clip> take_out(Project& p, const std::vector<std::string>& ids) {
    std::vector<Clip> removed;
    for (const auto& id : p.unlocked_clip_ids(p.with_linked_clips(ids))) {
        auto node = p.clips.extract(id);
        if (node.empty()) continue;
        p.remember_hidden_caption_words(node.mapped());
        removed.push_back(std::move(node.mapped()));
    }
    return removed;
}

}  // namespace

std::vector<Span> main_track_spans_of(const std::vector<Track>& tracks,
                                      const std::vector<Clip>& clips) {
    std::vector<Span> spans;
    auto main = std::find_if(tracks.rbegin(), tracks.rend(),
                             [](const Track& t) { return t.kind == TrackKind::Video; });
    if (main == tracks.rend()) return spans;
    for (const auto& c : clips)
        if (c.track_id() == main->id) spans.push_back({c.start(), c.start() + c.duration()});
    return spans;
}

void Project::delete_clips(const std::vector<std::string>& ids) {
    const auto removed = take_out(*this, ids);
    if (const auto main = main_track_id(); main && is_magnetic_main_track(*main))
        remove_main_track_spans(main_track_spans_of(tracks, removed));
    apply_magnet();
}

void Project::ripple_delete_clips(const std::vector<std::string>& ids) {
    const auto removed = take_out(*this, ids);
    std::map<std::string, std::vector<Span>> by_track;
    for (const auto& c : removed) by_track[c.track_id()].push_back({c.start(), c.end()});
    const double half = 0.5 / fps();
    for (const auto& [track_id, spans] : by_track) {
        const Track* track = find_track(track_id);
        if (track != nullptr && track->locked) continue;
        const auto remaining = clips_on_track(track_id);
        // Sound and picture tracks close up only to the first clip that lay across a removed
        // span; text tracks close up wholly.
        const bool stops = track != nullptr && track->kind != TrackKind::Text;
        const double stop = earliest_overlapping_start(clips, remaining, spans, half, stops);
        // A clip may touch a removed clip by up to half a frame (moves allow that much); the
        // removed span still lies before it, or the clips after it would be pulled over it.
        // Those half frames and the snapping still add up, so no clip is pulled further over
        // the clips before it, except over one that lay across a removed span itself (a text
        // track closes up wholly).
        double reach = -std::numeric_limits<double>::infinity();
        for (const auto& id : remaining) {
            Clip& clip = clips.at(id);
            if (!(clip.start() < stop - time_epsilon)) continue;
            double before = 0.0;
            for (const auto& s : spans)
                if (s.end <= clip.start() + half) before += s.end - s.start;
            double start = std::max(0.0, snap(clip.start() - before));
            if (start < reach - half) start = std::min(std::max(start, snap(reach)), clip.start());
            const bool across = std::any_of(spans.begin(), spans.end(), [&](const Span& s) {
                return clip.start() < s.end - half && clip.end() > s.start + half;
            });
            clip.base().start = start;
            if (!across) reach = std::max(reach, clip.end());
        }
    }
    remove_main_track_spans(main_track_spans_of(tracks, removed));
    apply_magnet();
}

std::vector<Span> Project::track_gaps(std::string_view track_id) const {
    std::vector<Span> gaps;
    const double shortest = 1.0 / fps() - time_epsilon;
    double cursor = 0.0;
    for (const auto& id : clips_on_track(track_id)) {
        const Clip& clip = clips.at(id);
        if (clip.start() - cursor >= shortest) gaps.push_back({cursor, clip.start()});
        const double end = clip.end();
        if (end > cursor) cursor = end;
    }
    return gaps;
}

void Project::close_track_gap(std::string_view track_id, double a, double b) {
    const double width = b - a;
    if (!(width > 0)) return;
    if (const Track* track = find_track(track_id); track != nullptr && track->locked) return;
    const auto on_track = clips_on_track(track_id);
    for (const auto& id : on_track) {
        const Clip& clip = clips.at(id);
        if (clip.start() < b - time_epsilon && clip.end() > a + time_epsilon) return;
    }
    const auto remembered = main_track_spans();
    const auto after_list = ids_starting_from_gap(clips, on_track, b);
    const IdSet after(after_list.begin(), after_list.end());
    std::vector<PendingStart> moves;
    for (const auto& id : with_linked_clips(after)) {
        const Clip& clip = clips.at(id);
        if (clip.track_id() != track_id || after.contains(id))
            moves.push_back({id, std::max(0.0, clip.start() - width)});
    }
    apply_clip_starts(track_id, moves, true);
    if (const auto main = main_track_id(); main && *main == track_id)
        follow_main_track_spans(remembered);
}

}  // namespace tavelin::core
