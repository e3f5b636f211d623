/*
 * Turns recorded clicks into automatic focus zooms. Clicks are sorted by time, group_clicks joins
 * those close in time and place, and each group that maps into the clip becomes a square-fraction
 * window around its centre. Groups are formed in source time, but the zooms are in clip time. When
 * asked to follow, each zoom also gets a smoothed and thinned cursor path.
 */
#include "tavelin/core/motion/auto_zoom.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/edit/motion_helpers.h"
#include "tavelin/core/motion/focus_view.h"
#include "tavelin/core/motion/media_motion.h"
#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::core {

namespace {

constexpr double group_step = 1.5;
constexpr double group_reach = 0.22;
constexpr double lead = 0.2;
constexpr double tail = 1.2;
constexpr double shortest = 0.3;
// The window spans 5/9 of the frame on each axis, a magnification of 1.8 when it fills the frame.
constexpr double auto_side = 5.0 / 9.0;
constexpr double auto_ease = 0.6;
constexpr double follow_sigma = 0.35;
constexpr double path_spacing = 0.1;

}  // namespace

// Expects clicks in time order, since each one is compared only with the latest group.
std::vector<ClickGroup> group_clicks(const std::vector<Click>& clicks) {
    std::vector<ClickGroup> groups;
    // Running sums for the latest group only, restarted with each new one; x values 0.2 and 0.3
    // give a centre of 0.25.
    double sx = 0, sy = 0;
    for (const auto& c : clicks) {
        if (!groups.empty()) {
            auto& g = groups.back();
            // The gap is measured from the group's last click, not its first, so clicks at 0, 1.4
            // and 2.8 can form one group.
            if (c.t - g.last_time <= group_step &&
                std::hypot(c.x - g.x, c.y - g.y) <= group_reach) {
                g.last_time = c.t;
                ++g.count;
                sx += c.x;
                sy += c.y;
                g.x = sx / g.count;
                g.y = sy / g.count;
                continue;
            }
        }
        groups.push_back({c.t, c.t, c.x, c.y, 1});
        sx = c.x;
        sy = c.y;
    }
    return groups;
}

std::vector<std::array<double, 3>> cursor_follow_path(const CursorTrack& track,
                                                      const MediaClip& clip, double from,
                                                      double to) {
    std::vector<CursorSample> samples;
    for (const auto& s : track.samples) samples.push_back({s[0], s[1], s[2]});
    // One or two samples are used as they are, without smoothing.
    if (samples.size() > 2)
        samples = collect_cursor_samples(samples, follow_sigma, 3 * follow_sigma);
    auto kept = cursor_samples_in_clip(samples, clip, from, to);
    // The spacing test below compares each sample with the last one kept, so it needs rising
    // times.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return total_less(a.time, b.time); });
    std::vector<std::array<double, 3>> path;
    for (const auto& p : kept)
        if (path.empty() || p.time - path.back()[0] >= path_spacing)
            path.push_back({p.time, p.x, p.y});
    return path;
}

std::vector<FocusZoom> auto_focus_zooms_from_clicks(const CursorTrack& track, const MediaClip& clip,
                                                    bool follow) {
    auto clicks = track.zoom_clicks();
    std::stable_sort(clicks.begin(), clicks.end(),
                     [](const Click& a, const Click& b) { return total_less(a.t, b.t); });
    const double d = clip.duration;
    std::vector<FocusZoom> out;
    for (const auto& g : group_clicks(clicks)) {
        const auto ta = clip_time_at_source(clip, g.first_time);
        const auto tb = clip_time_at_source(clip, g.last_time);
        // A group is dropped unless both its first and last click map to a time in the clip.
        if (!ta || !tb) continue;
        // The mapping may return the two ends in either order.
        const double a = std::min(*ta, *tb), b = std::max(*ta, *tb);
        const double start = std::max(a - lead, 0.0);
        // Clicks from 4 to 5 in a clip 6 long give 3.8 to 6, as 6.2 is cut to the clip's end. A
        // NaN duration sets no limit.
        const double end = std::isnan(d) ? b + tail : std::min(b + tail, d);
        if (end - start < shortest) continue;
        FocusZoom z;
        z.id = new_id();
        z.start = start;
        z.end = end;
        z.w = z.h = auto_side;
        // Centres the window on the group, then shifts it to stay in the frame: a centre at 0.1
        // would start at about -0.18 and is moved to 0.
        z.x = hold_within(g.x - auto_side / 2, 0.0, 1 - auto_side);
        z.y = hold_within(g.y - auto_side / 2, 0.0, 1 - auto_side);
        z.zoom_in = z.zoom_out = auto_ease;
        z.automatic = true;
        z.follow = follow;
        // The path reaches past both ends by the ease time, so it also covers easing outside the
        // zoom.
        if (follow) z.path = cursor_follow_path(track, clip, start - auto_ease, end + auto_ease);
        out.push_back(std::move(z));
    }
    // Clip times need not follow the source order in which the groups were made.
    std::stable_sort(out.begin(), out.end(), [](const FocusZoom& a, const FocusZoom& b) {
        return total_less(a.start, b.start);
    });
    return out;
}

}  // namespace tavelin::core
