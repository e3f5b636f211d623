// Beat markers and cutting the main track to the beat.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tavelin/core/edit/beat_sync.h"
#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/edit/marker_helpers.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

constexpr double kShortest = 0.3;

// The latest beat a media clip may end on, from the source it has left.
double longest_end(const Project& p, const MediaClip& m, double cursor) {
    auto a = p.assets.find(m.asset_id);
    // Without the asset the source length is unknown, so no upper limit applies.
    if (a == p.assets.end()) return std::numeric_limits<double>::infinity();
    // A reversed clip keeps its source end point and can grow only back to source time 0; a
    // forward one can grow to the asset's end. Dividing by speed turns source time into timeline
    // time: with a 10 s asset, source_in 4, speed 2 and duration 2, forward leaves (10 - 4) / 2 =
    // 3 s and reversed (2 * 2 + 4) / 2 = 4 s.
    const double most = m.reversed.value_or(false) ? (m.duration * m.speed + m.source_in) / m.speed
                                                   : (a->second.duration - m.source_in) / m.speed;
    // The small margin keeps a beat that falls exactly on the limit from being lost to rounding.
    return cursor + most + 1e-6;
}

std::optional<double> cut_beat(const Project& p, const Clip& clip, const MediaClip& m,
                               double cursor, const std::vector<double>& beats) {
    const double lo = cursor + kShortest;
    auto a = p.assets.find(m.asset_id);
    const bool still =
        (a != p.assets.end() && a->second.kind == AssetKind::Image) || is_freeze_frame(clip);
    // Beats are ascending: the allowed ones are one run of them, found by halving.
    const auto first = std::lower_bound(beats.begin(), beats.end(), lo);
    // A still has no source to run out of, so it takes the first allowed beat whatever its present
    // duration.
    if (still) {
        if (first == beats.end()) return std::nullopt;
        return *first;
    }
    const double hi = longest_end(p, m, cursor);
    const double target = cursor + m.duration;
    // If the source runs out before the shortest length, hi lies below lo, the run is empty and
    // the caller keeps the old duration.
    const auto last = std::upper_bound(first, beats.end(), hi);
    if (first == last) return std::nullopt;
    // The nearest is the first at or after the target or the one before it; on equal distance
    // the earlier one.
    const auto after = std::lower_bound(first, last, target);
    // Stepping back is valid here because the run is not empty. With a target of 2.0 and beats at
    // 1.0 and 1.8, this gives 1.8.
    if (after == last) return *std::prev(after);
    if (after == first) return *after;
    const double before = *std::prev(after);
    return std::fabs(before - target) <= std::fabs(*after - target) ? before : *after;
}

}  // namespace

void set_beat_markers(Project& project, const std::vector<double>& times) {
    // Old beat markers go first, so a second call replaces them instead of adding duplicates.
    clear_beat_markers(project);
    for (double t : times) {
        Marker m;
        m.id = new_id();
        m.time = project.snap(t);
        m.label = "Beat";
        m.color = "#ffb020";
        m.extra.put("beat", Json(true));
        project.markers.push_back(std::move(m));
    }
    std::stable_sort(project.markers.begin(), project.markers.end(),
                     [](const Marker& a, const Marker& b) { return total_less(a.time, b.time); });
}

void clear_beat_markers(Project& project) {
    project.remove_markers_with_key("beat");
}

std::vector<double> beat_times(const Project& project) {
    std::vector<double> out = beat_marker_times(project);
    // The binary searches in cut_beat rely on this ascending order.
    std::stable_sort(out.begin(), out.end(), total_less);
    return out;
}

std::size_t sync_to_beats(Project& p, std::size_t n) {
    const auto main = p.main_track_id();
    if (!main) return 0;
    const std::vector<std::string> ids = p.clips_on_track(*main);
    if (ids.empty()) return 0;
    double cursor = p.clips.at(ids.front()).start();
    const std::vector<double> beats = beats_after(beat_times(p), cursor, n);
    if (beats.empty()) return 0;
    const double rate = p.fps();
    std::size_t count = 0;
    for (const std::string& id : ids) {
        Clip& clip = p.clips.at(id);
        const auto* m = clip.as<MediaClip>();
        // Other clips close up to the cursor but keep their length, and they are not counted as
        // changed.
        if (!m) {
            clip.base().start = cursor;
            cursor += clip.duration();
            continue;
        }
        // Taken before the member loop, which can write to the very clip m points to; the later
        // steps need the old values.
        const double s0 = m->start, d0 = m->duration;
        const bool reversed = m->reversed.value_or(false);
        const auto b = cut_beat(p, clip, *m, cursor, beats);
        const double start = snap_to_frame(cursor, rate);
        // Both ends are snapped and the length is their difference, so the cut lands on a frame
        // and rounding does not build up from clip to clip. Without a beat the old length stays.
        const double length = b ? snap_to_frame(*b, rate) - start : d0;
        for (const std::string& member : p.clip_and_linked_ids(id, clip.link_id())) {
            Clip& c = p.clips.at(member);
            c.base().start = start;
            c.base().duration = length;
            if (auto* mm = c.as<MediaClip>()) {
                // A reversed clip keeps its end point in the source.
                if (reversed) mm->source_in += mm->speed * (d0 - length);
                // Each fade gets at most half the new length, so the two never overlap: at length
                // 1.0, a fade of 0.8 becomes 0.5.
                mm->fade_in = std::min(mm->fade_in, length / 2);
                mm->fade_out = std::min(mm->fade_out, length / 2);
                mm->speed_ramp.reset();
            }
        }
        if (std::fabs(length - d0) > 1e-6 || std::fabs(start - s0) > 1e-6) ++count;
        cursor = start + length;
    }
    p.apply_magnet();
    return count;
}

}  // namespace tavelin::core
