/*
 * Edits the focus zooms of a media clip within a project. The edits reach the clip through
 * editable_media, which refuses unknown ids, clips that are not media and clips on a locked track,
 * and a refusal changes nothing. Adding, dragging and moving fit a zoom into the gap its
 * neighbours leave, and the automatic pass drops candidates that overlap. Changes to the list end
 * with a sort by start time. The list is optional: it is created when first needed and reset once
 * removal or the automatic pass leaves it empty.
 */
#include <algorithm>
#include <cmath>

#include "tavelin/core/edit/marker_helpers.h"
#include "tavelin/core/motion/auto_zoom.h"
#include "tavelin/core/motion/focus_view.h"
#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

constexpr double tiny = 1e-9;
constexpr double shortest = 0.3;
constexpr double hand_length = 2.0;
constexpr double hand_ease = 0.6;

// A clip whose track cannot be found still counts as editable; only a track that exists and is
// locked refuses it.
MediaClip* editable_media(Project& p, std::string_view clip_id) {
    auto it = p.clips.find(std::string(clip_id));
    if (it == p.clips.end()) return nullptr;
    auto* m = it->second.as<MediaClip>();
    if (m == nullptr) return nullptr;
    if (const Track* t = p.find_track(m->track_id); t && t->locked) return nullptr;
    return m;
}

// The result points into the zoom vector, so it goes stale as soon as the vector is added to,
// erased from or sorted.
FocusZoom* find_zoom(MediaClip& m, std::string_view zoom_id) {
    if (!m.focus_zooms) return nullptr;
    for (auto& z : *m.focus_zooms)
        if (z.id == zoom_id) return &z;
    return nullptr;
}

// Takes the zoom out, changes it, appends it again and sorts.
template <class F>
bool change_zoom(Project& p, std::string_view clip_id, std::string_view zoom_id, F&& change) {
    MediaClip* m = editable_media(p, clip_id);
    if (m == nullptr) return false;
    FocusZoom* found = find_zoom(*m, zoom_id);
    if (found == nullptr) return false;
    FocusZoom z = std::move(*found);
    // The distance from data() is the index of the zoom. The element was already moved into z, so
    // what is erased is an emptied shell, and the change runs with only the other zooms in the
    // list.
    m->focus_zooms->erase(m->focus_zooms->begin() + (found - m->focus_zooms->data()));
    change(*m, z);
    m->focus_zooms->push_back(std::move(z));
    sort_focus_zooms(*m);
    return true;
}

void set_box(FocusZoom& z, const ZoomBox& box) {
    const ZoomBox b = normalize_zoom_box(box);
    z.x = b.x;
    z.y = b.y;
    z.w = b.w;
    z.h = b.h;
}

// The free span around the dragged zoom's middle that the other zooms leave.
std::pair<double, double> neighbour_bounds(const MediaClip& m, const FocusZoom& self, double mid) {
    double lo = 0.0, hi = m.duration;
    for (const auto& z : *m.focus_zooms) {
        // Compares addresses, not ids. It matters when dragging an edge, where the zoom is still
        // in the list.
        if (&z == &self) continue;
        // Zooms that end by mid raise the lower bound and those that start after it cut the upper
        // one: with others at 1 to 2 and 6 to 8, mid = 4 gives 2 to 6.
        if (z.end <= mid + tiny)
            lo = std::max(lo, z.end);
        else if (z.start >= mid - tiny)
            hi = std::min(hi, z.start);
    }
    return {lo, hi};
}

}  // namespace

std::optional<std::string> Project::add_focus_zoom(std::string_view clip_id, const ZoomBox& box,
                                                   double t) {
    MediaClip* m = editable_media(*this, clip_id);
    if (m == nullptr) return std::nullopt;
    const double d = m->duration;
    const double at = hold_within(t, 0.0, d);
    const std::vector<FocusZoom> none;
    const auto& zooms = m->focus_zooms ? *m->focus_zooms : none;
    // A time inside an existing zoom moves on to the end of that zoom, and the gap is searched
    // from there.
    double w = at;
    for (const auto& z : zooms)
        if (z.start <= at && at < z.end) {
            w = z.end;
            break;
        }
    double lower = 0.0, upper = d;
    for (const auto& z : zooms) {
        if (z.end <= w + tiny) lower = std::max(lower, z.end);
        if (z.start >= w - tiny && z.end > w + tiny) upper = std::min(upper, z.start);
    }
    double start = std::max(w, lower);
    // With zooms at 2 to 4 and 5 to 7 and t = 3, the search starts at 4, upper is 5, and the new
    // zoom gets 4 to 5 instead of the full two seconds.
    const double end = std::min(start + hand_length, upper);
    // Too little room ahead: the start is pulled back as far as the previous zoom allows. In an
    // otherwise empty clip of length 10, t = 9.9 gives 9.7 to 10.
    if (end - start < shortest) start = std::max(end - shortest, lower);
    // The gap itself is too short. This returns before the list is created, so the clip is left as
    // it was; tiny absorbs rounding.
    if (end - start < shortest - tiny) return std::nullopt;
    FocusZoom z;
    z.id = new_id();
    set_box(z, box);
    z.start = start;
    z.end = end;
    z.zoom_in = z.zoom_out = hand_ease;
    if (!m->focus_zooms) m->focus_zooms.emplace();
    m->focus_zooms->push_back(z);
    sort_focus_zooms(*m);
    return z.id;
}

bool Project::set_focus_zoom_box(std::string_view clip_id, std::string_view zoom_id,
                                 const ZoomBox& box) {
    return change_zoom(*this, clip_id, zoom_id, [&](MediaClip&, FocusZoom& z) { set_box(z, box); });
}

bool Project::set_focus_zoom_amount(std::string_view clip_id, std::string_view zoom_id,
                                    double amount) {
    return change_zoom(*this, clip_id, zoom_id, [&](MediaClip&, FocusZoom& z) {
        // Both sides are scaled by one ratio around the box centre. A 0.5 by 0.5 box has factor 2,
        // so an amount of 4 gives r = 0.5 and a 0.25 by 0.25 box. set_box may then shift it to
        // stay inside the picture.
        const double r = focus_zoom_factor(z) / hold_within(amount, 1.0, 6.0);
        const double cx = z.x + z.w / 2, cy = z.y + z.h / 2;
        const double w = z.w * r, h = z.h * r;
        set_box(z, {cx - w / 2, cy - h / 2, w, h});
    });
}

bool Project::set_focus_zoom_ease(std::string_view clip_id, std::string_view zoom_id,
                                  ZoomEase ease) {
    return change_zoom(*this, clip_id, zoom_id, [&](MediaClip&, FocusZoom& z) { z.ease = ease; });
}

bool Project::set_focus_zoom_follow(std::string_view clip_id, std::string_view zoom_id,
                                    const CursorTrack* track, bool follow) {
    return change_zoom(*this, clip_id, zoom_id, [&](MediaClip& m, FocusZoom& z) {
        z.follow = follow;
        // The old path is dropped in each case. Following without a track leaves it empty, and
        // zoom_box_view then uses the box centre.
        z.path.clear();
        // The path also covers the ramps, which lie outside start and end.
        if (follow && track)
            z.path = cursor_follow_path(*track, m, z.start - z.zoom_in, z.end + z.zoom_out);
    });
}

bool Project::drag_focus_zoom_edge(std::string_view clip_id, std::string_view zoom_id,
                                   bool move_end, double t) {
    MediaClip* m = editable_media(*this, clip_id);
    if (m == nullptr) return false;
    FocusZoom* z = find_zoom(*m, zoom_id);
    if (z == nullptr) return false;
    const auto [lo, hi] = neighbour_bounds(*m, *z, (z->start + z->end) / 2);
    // Crossed bounds leave no valid time: the zoom stays as it is.
    if (move_end) {
        // std::clamp needs its lower bound not to exceed the upper one, which this check ensures.
        // The result true means the zoom was found, not that it changed.
        if (!(z->start + shortest <= hi)) return true;
        z->end = std::clamp(t, z->start + shortest, hi);
    } else {
        if (!(lo <= z->end - shortest)) return true;
        z->start = std::clamp(t, lo, z->end - shortest);
    }
    if (std::isnan(z->start) || std::isnan(z->end)) return true;
    sort_focus_zooms(*m);
    return true;
}

bool Project::move_focus_zoom(std::string_view clip_id, std::string_view zoom_id, double start) {
    return change_zoom(*this, clip_id, zoom_id, [&](MediaClip& m, FocusZoom& z) {
        const double len = z.end - z.start;
        // The zoom is out of the list here, so the bounds come from the others only.
        const auto [lo, hi] = neighbour_bounds(m, z, z.start + len / 2);
        // If the gap is shorter than the zoom, latest becomes lo and the zoom sits at the start of
        // the gap. Otherwise a zoom of length 3 in a gap from 2 to 6 starts at 3 at the latest.
        const double latest = std::max(hi - len, lo);
        const double n = std::min(std::max(start, lo), latest);
        const double by = n - z.start;
        z.start += by;
        z.end += by;
        // Path times are shifted along with the zoom so the motion keeps its place within it; the
        // positions are not sampled again from the track.
        for (auto& p : z.path) p[0] += by;
    });
}

bool Project::remove_focus_zoom(std::string_view clip_id, std::string_view zoom_id) {
    MediaClip* m = editable_media(*this, clip_id);
    if (m == nullptr || !m->focus_zooms) return false;
    const std::size_t before = m->focus_zooms->size();
    remove_focus_zooms_with_id(*m->focus_zooms, zoom_id);
    const bool removed = m->focus_zooms->size() < before;
    sort_focus_zooms(*m);
    if (m->focus_zooms->empty()) m->focus_zooms.reset();
    return removed;
}

std::size_t Project::auto_zoom_clicks(std::string_view clip_id, const CursorTrack& track,
                                      bool follow) {
    MediaClip* m = editable_media(*this, clip_id);
    if (m == nullptr) return 0;
    const auto made = auto_focus_zooms_from_clicks(track, *m, follow);
    if (!m->focus_zooms) m->focus_zooms.emplace();
    auto& list = *m->focus_zooms;
    // Earlier automatic zooms go first, so a repeated run replaces them while the other zooms
    // stay. A result of 0 can therefore still mean that the list changed.
    std::erase_if(list, [](const FocusZoom& z) { return z.automatic; });
    std::size_t added = 0;
    for (const auto& z : made) {
        const bool overlaps = std::any_of(list.begin(), list.end(), [&](const FocusZoom& k) {
            // Zooms that only touch, such as 1 to 2 and 2 to 3, do not overlap, and ramps are not
            // counted. Zooms added in this loop are checked against as well.
            return z.start < k.end && z.end > k.start;
        });
        if (overlaps) continue;
        list.push_back(z);
        ++added;
    }
    sort_focus_zooms(*m);
    if (list.empty()) m->focus_zooms.reset();
    return added;
}

}  // namespace tavelin::core
