/*
 * Cuts clips and moves their edges. The two trim functions change a single clip and keep its file
 * position, ramp, words, fades and zooms matching the new span, without checking limits. Splitting
 * copies a clip and trims each half from its own side, while splitting at a time does this for
 * many clips and renews their links. Dragging an edge first finds one change that suits the whole
 * linked group, then trims each member by it and lets the magnet settle the tracks.
 */
#include "tavelin/core/edit/split_trim.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tavelin/core/edit/queries.h"
#include "tavelin/core/motion/media_motion.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

constexpr int resampled_ramp_speeds = 5;

// The source offsets a..b that stay become the whole clip: a ramp of five speeds read from
// the old ramp over that range, and the speed that fills the new length with it.
void keep_ramp_range(MediaClip& m, const std::vector<double>& old, double span, double a,
                     double b) {
    // There must be at least two old speeds, since each new one is read between two neighbours.
    // The new length must be set already, as the average speed is derived from it.
    const std::size_t n = old.size();
    std::vector<double> speeds(resampled_ramp_speeds);
    for (int i = 0; i < resampled_ramp_speeds; ++i) {
        // Five evenly spaced offsets, as fractions of the old range. With old speeds 1 and 3 over
        // 8 file seconds, keeping 4 to 8 reads at 0.5, 0.625, 0.75, 0.875 and 1, giving 2, 2.25,
        // 2.5, 2.75 and 3.
        const double p = hold_within((a + i * (b - a) / 4) / std::max(span, 1e-9), 0.0, 1.0);
        const double q = p * static_cast<double>(n - 1);
        const std::size_t k = std::min(static_cast<std::size_t>(std::floor(q)), n - 2);
        speeds[i] = hold_within(old[k] + (q - k) * (old[k + 1] - old[k]), 0.2, 5.0);
    }
    m.speed_ramp = std::move(speeds);
    m.source_in += a;
    m.speed = (b - a) / std::max(m.duration, 1e-9);
}

void limit_fades(MediaClip& m) {
    m.fade_in = std::min(m.fade_in, m.duration);
    m.fade_out = std::min(m.fade_out, m.duration);
}

}  // namespace

// Moves the start and leaves the end where it is; a time before the present start lengthens the
// clip. The time must lie before the clip's end, or the length drops to zero or below.
void trim_start_to(Clip& clip, double t) {
    ClipBase& base = clip.base();
    const double old_duration = base.duration;
    const double d = t - base.start;
    base.start = t;
    base.duration -= d;
    // Keyframe times count from the clip's start, so they shift back to stay at the same moment on
    // the timeline.
    if (base.keyframes)
        for (auto& [name, list] : *base.keyframes)
            for (auto& k : list) k.t -= d;

    if (auto* caption = clip.as<CaptionClip>()) {
        std::vector<CaptionWord> kept;
        for (auto& w : caption->words) {
            // Words over before the new start are dropped and one under the cut is shortened: with
            // 2 seconds removed, a word from 1 to 3 becomes 0 to 1.
            w.end -= d;
            if (!(w.end > time_epsilon)) continue;
            w.start = std::max(w.start - d, 0.0);
            kept.push_back(std::move(w));
        }
        caption->words = std::move(kept);
    } else if (auto* m = clip.as<MediaClip>()) {
        const bool reversed = m->reversed.value_or(false);
        if (auto ramp = m->speed_ramp_points()) {
            const double span = m->speed * old_duration;
            // A reversed clip starts with the tail of its file range, so trimming the start drops
            // that tail and the range still begins at offset 0.
            if (reversed)
                keep_ramp_range(*m, *ramp, span, 0.0,
                                ramp_source_time(*ramp, span, old_duration, old_duration - d));
            else
                keep_ramp_range(*m, *ramp, span, ramp_source_time(*ramp, span, old_duration, d),
                                span);
        } else if (!reversed) {
            // At speed 2, moving the start from 2 to 5 skips 6 file seconds. A reversed clip keeps
            // its file position, as its timeline start shows the later end of the range.
            m->source_in += m->speed * d;
        }
        limit_fades(*m);
        move_motion_follow(m->extra, 1.0, -d);
        shift_focus_zooms(*m, d);
        clamp_focus_zooms(*m);
    }
}

void trim_end_to(Clip& clip, double t) {
    ClipBase& base = clip.base();
    const double old_duration = base.duration;
    // Has to be read before the length changes, because the end is derived from it.
    const double cut = base.end() - t;
    base.duration = t - base.start;

    if (auto* caption = clip.as<CaptionClip>()) {
        const double d = base.duration;
        // Words starting at or after the new end go, and the last ones left are cut off at it.
        // Their starts need no shift, as the clip's start stays.
        std::erase_if(caption->words,
                      [&](const CaptionWord& w) { return !(w.start < d - time_epsilon); });
        for (auto& w : caption->words) w.end = std::min(w.end, d);
    } else if (auto* m = clip.as<MediaClip>()) {
        const bool reversed = m->reversed.value_or(false);
        if (auto ramp = m->speed_ramp_points()) {
            const double span = m->speed * old_duration;
            if (reversed)
                keep_ramp_range(*m, *ramp, span, ramp_source_time(*ramp, span, old_duration, cut),
                                span);
            else
                keep_ramp_range(*m, *ramp, span, 0.0,
                                ramp_source_time(*ramp, span, old_duration, old_duration - cut));
        } else if (reversed) {
            // In a reversed clip the head of the file range plays last, so cutting 2 seconds at
            // speed 1 moves the file position 2 seconds on.
            m->source_in += m->speed * cut;
        }
        limit_fades(*m);
        clamp_focus_zooms(*m);
    }
}

std::optional<std::string> Project::split_clip(std::string_view clip_id, double t) {
    auto it = clips.find(std::string(clip_id));
    if (it == clips.end() || clip_is_locked(clip_id)) return std::nullopt;
    // A cut outside the clip would leave one part with no length or a negative one.
    if (!(t > it->second.start() && t < it->second.end())) return std::nullopt;
    // Copied while the clip is still whole; each half is then trimmed from its own side. The left
    // half keeps the old id, and both keep the same link, which split_at renews for the right
    // half.
    Clip right = it->second;
    right.set_id(new_id());
    Clip& left = it->second;
    trim_end_to(left, t);
    if (auto* m = left.as<MediaClip>()) {
        // The cut is not a real beginning or end, so the halves lose the fades and the transition
        // that would otherwise play in the middle of the material.
        m->fade_out = 0;
        m->extra.erase("fadeToBlack");
    }
    trim_start_to(right, t);
    if (auto* m = right.as<MediaClip>()) {
        m->fade_in = 0;
        m->extra.erase("fadeIn");
        m->transition_in.reset();
    }
    std::string id = right.id();
    clips.emplace(id, std::move(right));
    return id;
}

std::vector<std::string> Project::split_at(double t, const std::vector<std::string>& ids) {
    const double at = snap(t);
    const double half = 0.5 / fps();
    std::optional<IdSet> candidates;
    // With no ids given, every clip on an unlocked track that lies under the time is split.
    if (!ids.empty()) candidates = with_linked_clips(ids);
    IdSet locked;
    for (const Track* track : locked_tracks()) locked.insert(track->id);

    // Gathered first, because split_clip adds to the map being walked here. Clips whose edge is
    // within half a frame of the cut are left whole.
    std::vector<std::string> to_split;
    for (const auto& [id, clip] : clips) {
        if (candidates && !candidates->contains(id)) continue;
        if (locked.contains(clip.track_id())) continue;
        if (clip.start() + half < at && at < clip.end() - half) to_split.push_back(id);
    }
    std::vector<std::string> rights;
    std::map<std::string, std::string> new_links;
    for (const auto& id : to_split) {
        auto right = split_clip(id, at);
        if (!right) continue;
        // Right halves that shared a link get a new common one. Linked picture and sound thus
        // become two pairs, and moving one pair leaves the other alone.
        if (const auto& link = clips.at(id).link_id()) {
            auto [entry, fresh] = new_links.try_emplace(*link);
            if (fresh) entry->second = new_id();
            clips.at(*right).set_link_id(entry->second);
        }
        rights.push_back(std::move(*right));
    }
    return rights;
}

double Project::trim_clips_to_time(std::string_view clip_id, TrimEdge edge, double time) {
    auto found = clips.find(std::string(clip_id));
    if (found == clips.end()) return time;
    const auto remembered = main_track_spans();
    const bool at_end = edge == TrimEdge::End;
    const double reference = at_end ? found->second.end() : found->second.start();
    const IdSet group =
        unlocked_clip_ids(with_linked_clips(std::vector<std::string>{std::string(clip_id)}));

    const auto main = main_track_id();
    const double frame = 1.0 / fps();
    const double inf = std::numeric_limits<double>::infinity();
    // Bounds on the change, not on the time: linked clips may have edges at different times, yet
    // all move by the same amount.
    double lo = -inf;
    double hi = inf;
    for (const auto& id : group) {
        const Clip& c = clips.at(id);
        const double s = c.start();
        const double e = c.end();
        // Neighbours set no limit on the magnetic main track, since the magnet lays that track out
        // again afterwards.
        const bool on_main = settings.magnet_on() && main && c.track_id() == *main;
        // Stays empty for text, pictures, stills and unknown assets, which no file length limits.
        // Otherwise it is the unused file beyond the dragged edge, in timeline seconds.
        std::optional<double> free_source;
        if (const auto* m = c.as<MediaClip>(); m && !is_freeze_frame(c)) {
            auto asset = assets.find(m->asset_id);
            if (asset != assets.end() && asset->second.kind != AssetKind::Image) {
                const double after =
                    asset->second.duration - (m->source_in + m->duration * m->speed);
                const bool reversed = m->reversed.value_or(false);
                // Reversed clips play their file backwards: its head lies after their end.
                free_source = (at_end != reversed ? after : m->source_in) / m->speed;
            }
        }
        if (!at_end) {
            // For a clip at 5 to 9 with a neighbour ending at 4 and half a second of spare file at
            // speed 1, the start can go back to 4.5. A drag to 3 then gives a change of -0.5.
            double low = 0.0;
            if (!on_main)
                for (const Clip* other : clips_of_track(c.track_id())) {
                    if (other == &c) continue;
                    if (other->end() <= s + frame / 2)
                        low = std::max(low, other->end());
                    else if (other->end() < e - frame / 2)
                        low = std::max(low, s);  // already reaches in: no further
                }
            if (free_source) low = std::max(low, s - *free_source);
            lo = std::max(lo, low - s);
            // Leaves the clip at least one frame long.
            hi = std::min(hi, (e - frame) - s);
        } else {
            double high = inf;
            if (!on_main)
                for (const Clip* other : clips_of_track(c.track_id())) {
                    if (other == &c) continue;
                    if (other->start() >= e - frame / 2)
                        high = std::min(high, other->start());
                    else if (other->start() > s + frame / 2)
                        high = std::min(high, e);  // already reaches in: no further
                }
            if (free_source) high = std::min(high, e + *free_source);
            lo = std::max(lo, (s + frame) - e);
            hi = std::min(hi, high - e);
        }
    }
    const double wanted = snap(time) - reference;
    double change = std::min(std::max(wanted, lo), hi);
    // When the limits cross the upper one wins, but never so far that a clip whose file is
    // already too short would end before it starts: every clip keeps at least a frame.
    if (at_end)
        for (const auto& id : group) change = std::max(change, frame - clips.at(id).duration());
    for (const auto& id : group) {
        Clip& c = clips.at(id);
        if (at_end)
            trim_end_to(c, c.end() + change);
        else
            trim_start_to(c, c.start() + change);
        // Follows the trim because the preset motion has to fit the new length.
        c.reapply_motion_preset();
    }
    apply_magnet();
    // The other tracks are lined up with the main track only after the magnet has given it its
    // final layout.
    if (settings.magnet_on() && main) follow_main_track_spans(remembered);
    return reference + change;
}

}  // namespace tavelin::core
