/*
 * Carries edits of the main track over to what sits above it. Both public paths take main-track
 * times from before the edit, work out a shift for each follower from its old start, and gather
 * the shifts in one map keyed by clip id, so a link group moves as one. The shifts are then
 * applied in a batch, and markers, cover time and in and out marks go through the same time
 * mapping. The last method is separate: it records the source ranges of removed caption words in
 * the project.
 */
#include <algorithm>
#include <cmath>

#include "edit/link_groups.h"
#include "tavelin/core/edit/collections.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

// The clips that keep their place over the main track's picture: not captions, not on the
// main track, on an existing unlocked track that is not a sound track.
std::vector<std::string> main_track_followers(const Project& p) {
    const auto main = p.main_track_id();
    std::vector<std::string> out;
    for (const auto& [id, clip] : p.clips) {
        if (clip.kind() == ClipKind::Caption) continue;
        if (main && clip.track_id() == *main) continue;
        const Track* track = p.find_track(clip.track_id());
        if (track == nullptr || track->locked || track->kind == TrackKind::Audio) continue;
        out.push_back(id);
    }
    return out;
}

// Adds up the part of each span that lies before t. With spans 2–4 and 6–9, t = 7 gives 2 + 1 = 3,
// so 7 maps to 4, the same place as the start of the second span. Overlapping spans would count
// twice.
double deleted_before(const std::vector<Span>& spans, double t) {
    double total = 0.0;
    for (const auto& s : spans) total += std::max(0.0, std::min(s.end, t) - s.start);
    return total;
}

// Enters the shift for the follower's whole link group; the first entry of an id stays.
void enter_group(const LinkGroups& groups, const std::string& id, double shift,
                 std::map<std::string, double>& shifts) {
    // Followers of one group may start over different spans. Sharing a single shift keeps the
    // distances between linked clips.
    for (const auto& member : groups.members(id)) shifts.try_emplace(member, shift);
}

void move_shifted_clips(Project& p, const std::map<std::string, double>& shifts, double sign) {
    const auto main = p.main_track_id();
    std::vector<PendingStart> moves;
    for (const auto& [id, shift] : shifts) {
        const Clip& clip = p.clips.at(id);
        // A link group can bring in locked clips and main-track clips that main_track_followers
        // left out, so both are sorted out again here.
        if (p.clip_is_locked(id) || (main && clip.track_id() == *main)) continue;
        moves.push_back({id, p.snap(std::max(0.0, clip.start() + sign * shift))});
    }
    p.apply_clip_starts("", moves, false);
}

// Markers, cover time and the in and out marks: each time t becomes move(t).
template <class Move>
void move_marks(Project& p, Move move) {
    for (auto& m : p.markers) m.time = move(m.time);
    // Times inside a removed span all land on its start, so markers can become equal; the stable
    // sort keeps their order.
    std::stable_sort(p.markers.begin(), p.markers.end(),
                     [](const Marker& a, const Marker& b) { return total_less(a.time, b.time); });
    p.cover_time = move(p.cover_time);
    for (const char* key : {"markIn", "markOut"}) {
        const Json* mark = p.extra.find(key);
        if (mark == nullptr || !mark->is_number()) continue;
        (void)json::set_open_key(p, key, Json(move(mark->get<double>())));
    }
}

}  // namespace

// The spans are in times from before the removal, and the followers must still stand at their old
// starts. For a span 2–4, a follower at 2.5–3.5 is deleted, one starting at 5 moves to 3, and one
// at 3–6 moves to 2.
void Project::remove_main_track_spans(const std::vector<Span>& spans) {
    if (spans.empty()) return;
    const auto followers = main_track_followers(*this);
    const LinkGroups groups(*this);
    IdSet inside;
    std::map<std::string, double> shifts;
    for (const auto& id : followers) {
        const Clip& clip = clips.at(id);
        const bool within = std::any_of(spans.begin(), spans.end(), [&](const Span& s) {
            return clip.start() >= s.start - time_epsilon && s.end + time_epsilon >= clip.end();
        });
        if (within) inside.insert(id);
    }
    for (const auto& id : followers) {
        if (inside.contains(id)) continue;
        const double shift = deleted_before(spans, clips.at(id).start());
        if (shift > time_epsilon) enter_group(groups, id, shift, shifts);
    }
    // A clip linked to a deleted follower stays when its own track is locked.
    for (const auto& id : unlocked_clip_ids(with_linked_clips(inside))) {
        clips.erase(id);
        // Another follower's group may already have entered this id, and move_shifted_clips looks
        // ids up with at(), which throws for an erased clip.
        shifts.erase(id);
    }
    move_shifted_clips(*this, shifts, -1.0);
    move_marks(*this, [&](double t) { return std::max(0.0, t - deleted_before(spans, t)); });
}

// Expects the main track's spans as they were before the edit and compares them with the clips'
// present starts. If a clip from 4–6 now starts at 3, a follower at 4.5 moves to 3.5.
void Project::follow_main_track_spans(const std::vector<ClipSpan>& remembered) {
    struct MovedSpan {
        double old_start;
        double old_end;
        double shift;
    };
    std::vector<MovedSpan> moved;
    for (const auto& span : remembered) {
        auto it = clips.find(span.id);
        if (it == clips.end()) continue;
        const double shift = it->second.start() - span.start;
        if (std::abs(shift) > time_epsilon) moved.push_back({span.start, span.end, shift});
    }
    if (moved.empty()) return;
    // A time at a clip's old end belongs to the next clip.
    auto shift_of = [&](double t) {
        // Times over a gap, or over a clip that did not move or no longer exists, get no shift.
        for (const auto& m : moved)
            if (m.old_start - time_epsilon <= t && t < m.old_end - time_epsilon) return m.shift;
        return 0.0;
    };
    const LinkGroups groups(*this);
    std::map<std::string, double> shifts;
    for (const auto& id : main_track_followers(*this)) {
        const double shift = shift_of(clips.at(id).start());
        if (std::abs(shift) > time_epsilon) enter_group(groups, id, shift, shifts);
    }
    move_shifted_clips(*this, shifts, 1.0);
    move_marks(*this, [&](double t) { return std::max(0.0, t + shift_of(t)); });
}

// Does nothing for other kinds of clip, so a caller can pass whatever it removed. Words without an
// asset or source times are skipped, and a range within a millisecond of a stored one is not added
// again.
void Project::remember_hidden_caption_words(const Clip& removed) {
    const auto* caption = removed.as<CaptionClip>();
    if (caption == nullptr) return;
    const Json* stored = extra.find("hiddenCaptionWords");
    auto list = stored ? read_hidden_word_entries(*stored) : std::vector<HiddenWordEntry>{};
    for (const auto& word : caption->words) {
        if (!word.asset || !word.src_start || !word.src_end) continue;
        HiddenWordEntry entry{*word.asset, *word.src_start, *word.src_end};
        const bool known = std::any_of(list.begin(), list.end(), [&](const HiddenWordEntry& e) {
            return e.asset_id == entry.asset_id && std::abs(e.start - entry.start) < 0.001 &&
                   std::abs(e.end - entry.end) < 0.001;
        });
        if (!known) list.push_back(std::move(entry));
    }
    // With nothing stored and nothing new, the key is left unset rather than written as an empty
    // array.
    if (list.empty()) return;
    Json value = Json::array();
    for (const auto& e : list)
        value.push_back(hidden_caption_word_value(e.asset_id, e.start, e.end));
    (void)json::set_open_key(*this, "hiddenCaptionWords", std::move(value));
}

}  // namespace tavelin::core
