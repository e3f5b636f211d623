/*
 * Picks out clips, tracks and ids from a project by lock, track, kind or link, and looks up hidden
 * words by asset and time. The project queries are const and hand back lists of their own, though
 * some of these hold pointers into the project. For hidden words, read_hidden_word_entries drops
 * malformed JSON and HiddenWordIndex groups and sorts the entries once. contains then searches
 * that order, with a hint that can be carried from call to call.
 */
#include "tavelin/core/edit/collections.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/edit/marker_helpers.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

IdSet Project::unlocked_clip_ids(IdSet ids) const {
    // erase returns the iterator after the removed one, so the loop must not step on again in that
    // case.
    for (auto it = ids.begin(); it != ids.end();)
        it = clip_is_locked(*it) ? ids.erase(it) : std::next(it);
    return ids;
}

std::vector<std::string> Project::unlocked_ids_on_track(const std::vector<std::string>& ids,
                                                        std::string_view track_id) const {
    std::vector<std::string> out;
    // Ids come out in the order given and a repeated id is repeated; an id with no clip, or on
    // another track, is dropped.
    for (const auto& id : ids) {
        auto it = clips.find(id);
        if (it == clips.end() || it->second.track_id() != track_id) continue;
        if (!clip_is_locked(id)) out.push_back(id);
    }
    return out;
}

// The pointers refer to clips held by the project, so erasing such a clip leaves its pointer
// dangling. A null excluded set leaves nothing out.
std::vector<const Clip*> Project::clips_of_track(std::string_view track_id,
                                                 const IdSet* excluded) const {
    std::vector<const Clip*> out;
    for (const auto& [id, clip] : clips) {
        if (clip.track_id() != track_id) continue;
        if (excluded != nullptr && excluded->contains(id)) continue;
        out.push_back(&clip);
    }
    return out;
}

std::vector<PendingStart> Project::moved_entries(const std::vector<PendingStart>& pending) const {
    std::vector<PendingStart> out;
    // at() is called without a lookup first, so each entry must name a clip that exists. Shifts of
    // up to time_epsilon don't count as moves.
    for (const auto& entry : pending)
        if (std::abs(clips.at(entry.clip_id).start() - entry.start) > time_epsilon)
            out.push_back(entry);
    return out;
}

std::map<std::string, TrackFlags> Project::track_flags_by_id() const {
    std::map<std::string, TrackFlags> out;
    for (const auto& t : tracks) out[t.id] = TrackFlags{t.muted, t.hidden, t.locked};
    return out;
}

std::vector<const Track*> Project::locked_tracks() const {
    std::vector<const Track*> out;
    for (const auto& t : tracks)
        if (t.locked) out.push_back(&t);
    return out;
}

std::vector<std::string> Project::unlocked_track_ids() const {
    std::vector<std::string> out;
    for (const auto& t : tracks)
        if (!t.locked) out.push_back(t.id);
    return out;
}

std::vector<std::string> Project::clip_ids_except(const IdSet* except) const {
    std::vector<std::string> out;
    for (const auto& [id, clip] : clips)
        if (except == nullptr || !except->contains(id)) out.push_back(id);
    return out;
}

std::vector<std::string> Project::music_clip_ids() const {
    std::vector<std::string> out;
    for (const auto& [id, clip] : clips) {
        const auto* media = clip.as<MediaClip>();
        if (media != nullptr && is_music_clip(*this, *media)) out.push_back(id);
    }
    return out;
}

std::vector<std::string> Project::clip_and_linked_ids(
    std::string_view clip_id, const std::optional<std::string>& link_id) const {
    std::vector<std::string> out;
    if (!link_id) {
        // Without a link the clip stands alone: no walk over the whole timeline.
        if (auto it = clips.find(std::string(clip_id)); it != clips.end()) out.push_back(it->first);
        return out;
    }
    // The clip itself is taken by id even if its own link differs from link_id, and clips that
    // share the link are taken even if clip_id is unknown.
    for (const auto& [id, clip] : clips)
        if (id == clip_id || clip.link_id() == link_id) out.push_back(id);
    return out;
}

std::vector<std::string> Project::manual_caption_ids() const {
    std::vector<std::string> out;
    for (const auto& [id, clip] : clips)
        if (const auto* caption = clip.as<CaptionClip>(); caption && !caption->is_automatic())
            out.push_back(id);
    return out;
}

std::vector<std::string> track_ids_of(const std::vector<Clip>& clips) {
    std::vector<std::string> out;
    out.reserve(clips.size());
    for (const auto& c : clips) out.push_back(c.track_id());
    return out;
}

std::vector<Span> snap_ranges_to_frames(const std::vector<Span>& ranges, double min_length,
                                        double fps) {
    std::vector<Span> out;
    for (const auto& r : ranges) {
        // Both ends are snapped before the length is measured, so a range whose ends land on the
        // same frame has length 0 and goes when min_length is above time_epsilon.
        const Span snapped{snap_to_frame(r.start, fps), snap_to_frame(r.end, fps)};
        if (snapped.end - snapped.start >= min_length - time_epsilon) out.push_back(snapped);
    }
    return out;
}

std::vector<HiddenWordEntry> read_hidden_word_entries(const Json& values) {
    std::vector<HiddenWordEntry> out;
    if (!values.is_array()) return out;
    const auto& list = values.get_ref<const Json::array_t&>();
    out.reserve(list.size());
    // An entry lies three loads deep: its list, the list's values, the asset's text. A long
    // list waited on each of them in turn, entry by entry; entries further on are loaded a
    // level at a time instead, so each is in the cache by the time it is read.
    constexpr std::size_t kAhead = 12;
    // Null past the end of the list or for an entry that is no array, so looking ahead reads
    // nothing out of range.
    auto entry_list = [&](std::size_t i) {
        return i < list.size() ? list[i].get_ptr<const Json::array_t*>() : nullptr;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        // With kAhead 12 the distances are 12, 8 and 4. Entry 12 has its list fetched at i = 0,
        // that list's values at i = 4 and its text at i = 8, each step reading what the one before
        // asked for. Prefetching is a hint and changes no result.
        if (const auto* a = entry_list(i + kAhead)) __builtin_prefetch(a);
        if (const auto* a = entry_list(i + kAhead * 2 / 3); a && !a->empty())
            __builtin_prefetch(a->data());
        if (const auto* a = entry_list(i + kAhead / 3); a && !a->empty())
            if (const auto* text = a->front().get_ptr<const std::string*>())
                __builtin_prefetch(text);
        const Json& v = list[i];
        if (!v.is_array() || v.size() < 3) continue;
        if (!v[0].is_string() || !v[1].is_number() || !v[2].is_number()) continue;
        out.push_back({v[0].get<std::string>(), v[1].get<double>(), v[2].get<double>()});
    }
    return out;
}

namespace {

// Both ends must lie closer than this: an entry of 2.0 to 2.4 matches 2.0004 to 2.4003, but not
// 2.0 to 2.402.
constexpr double kSameTime = 0.001;

}  // namespace

HiddenWordIndex::HiddenWordIndex(std::vector<HiddenWordEntry> entries) {
    // Grouped first, then each group's times sorted: one sort of every entry compared the
    // asset texts at each step, and the times are usually stored in order already.
    std::size_t last = 0;
    for (auto& e : entries) {
        // NaN compares false with everything, so it would spoil the sorted order that contains
        // searches.
        if (std::isnan(e.start) || std::isnan(e.end)) continue;
        // A run of entries for one asset reuses the last group and skips the search. The group is
        // kept as an index, since emplace may move the vector's elements and leave an iterator
        // invalid.
        auto group = by_asset_.begin() + static_cast<std::ptrdiff_t>(last);
        if (group == by_asset_.end() || group->first != e.asset_id) {
            group =
                std::lower_bound(by_asset_.begin(), by_asset_.end(), e.asset_id,
                                 [](const auto& g, const std::string& id) { return g.first < id; });
            if (group == by_asset_.end() || group->first != e.asset_id)
                group = by_asset_.emplace(group, std::move(e.asset_id), std::vector<Times>{});
            last = static_cast<std::size_t>(group - by_asset_.begin());
        }
        group->second.push_back({e.start, e.end});
    }
    empty_ = by_asset_.empty();
    auto earlier = [](const Times& a, const Times& b) { return a.start < b.start; };
    for (auto& [asset, times] : by_asset_)
        if (!std::is_sorted(times.begin(), times.end(), earlier))
            std::sort(times.begin(), times.end(), earlier);
}

bool HiddenWordIndex::contains(std::string_view asset_id, double start, double end) const {
    Hint hint;
    return contains(asset_id, start, end, hint);
}

bool HiddenWordIndex::contains(std::string_view asset_id, double start, double end,
                               Hint& hint) const {
    if (std::isnan(start) || std::isnan(end)) return false;
    // The hinted asset is checked by name, so a stale hint only costs a search.
    if (hint.asset >= by_asset_.size() || by_asset_[hint.asset].first != asset_id) {
        const auto asset = std::lower_bound(
            by_asset_.begin(), by_asset_.end(), asset_id,
            [](const auto& group, std::string_view id) { return group.first < id; });
        if (asset == by_asset_.end() || asset->first != asset_id) return false;
        hint = {static_cast<std::size_t>(asset - by_asset_.begin()), 0};
    }
    const auto& times = by_asset_[hint.asset].second;
    // The first entry whose start is not more than a millisecond below: a few steps on from
    // the hint, else searched for on the side of it where it lies.
    const double from = start - kSameTime;
    auto below = [](const Times& e, double t) { return e.start < t; };
    auto it = times.begin() + static_cast<std::ptrdiff_t>(std::min(hint.at, times.size()));
    // If the entry before the hint is not below from, the answer lies at or before that entry, so
    // only the left part is searched.
    if (it != times.begin() && !below(*std::prev(it), from)) {
        it = std::lower_bound(times.begin(), it, from, below);
    } else {
        constexpr int kSteps = 4;
        for (int step = 0; step < kSteps && it != times.end() && below(*it, from); ++step) ++it;
        if (it != times.end() && below(*it, from))
            it = std::lower_bound(it, times.end(), from, below);
    }
    // Stores where the window begins, not the match, so a repeat of the same query sees all
    // entries with close starts again.
    hint.at = static_cast<std::size_t>(it - times.begin());
    for (; it != times.end() && it->start <= start + kSameTime; ++it)
        if (std::abs(it->start - start) < kSameTime && std::abs(it->end - end) < kSameTime)
            return true;
    return false;
}

}  // namespace tavelin::core
