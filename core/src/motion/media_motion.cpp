/*
 * Maps source time to clip time, and shifts, cuts or mirrors a clip's focus zooms in place. The
 * shift checks zooms only against the clip's start and the clamp only against its end, so a change
 * at both ends needs both. A zoom list that either one empties is reset to unset.
 */
#include "tavelin/core/motion/media_motion.h"

#include <algorithm>
#include <utility>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/motion/ramp.h"

namespace tavelin::core {

namespace {

// A zoom shorter than this at an edge of the clip would only flash.
constexpr double zoom_margin = 0.05;

void drop_if_empty(MediaClip& clip) {
    if (clip.focus_zooms && clip.focus_zooms->empty()) clip.focus_zooms.reset();
}

}  // namespace

// With source_in 10, speed 2, duration 4 and no ramp, source time 12 gives 1, or 3 when reversed.
std::optional<double> clip_time_at_source(const MediaClip& clip, double s) {
    const double d = s - clip.source_in;
    if (d < -1e-9 || d > clip.duration * clip.speed + 1e-9) return std::nullopt;
    double t = 0.0;
    if (auto ramp = clip.speed_ramp_points())
        t = ramp_timeline_time(*ramp, clip.speed * clip.duration, clip.duration, d);
    else
        t = d / std::max(clip.speed, 1e-9);
    if (clip.reversed.value_or(false)) t = clip.duration - t;
    return hold_within(t, 0.0, clip.duration);
}

void shift_focus_zooms(MediaClip& clip, double x) {
    if (clip.focus_zooms) {
        auto& zooms = *clip.focus_zooms;
        for (auto& z : zooms) {
            z.start -= x;
            z.end -= x;
            for (auto& p : z.path) p[0] -= x;
        }
        // Written as a negation so that a zoom with a NaN end goes too.
        std::erase_if(zooms, [](const FocusZoom& z) { return !(z.end > zoom_margin); });
        for (auto& z : zooms) z.start = std::max(z.start, 0.0);
    }
    drop_if_empty(clip);
}

void clamp_focus_zooms(MediaClip& clip) {
    if (clip.focus_zooms) {
        const double d = clip.duration;
        auto& zooms = *clip.focus_zooms;
        std::erase_if(zooms, [&](const FocusZoom& z) { return !(z.start < d - zoom_margin); });
        for (auto& z : zooms) z.end = std::min(z.end, d);
    }
    drop_if_empty(clip);
}

void mirror_focus_zooms(MediaClip& clip) {
    if (!clip.focus_zooms) return;
    const double d = clip.duration;
    auto& zooms = *clip.focus_zooms;
    for (auto& z : zooms) {
        // With duration 10 a zoom at 2..5 moves to 5..8. The old start is saved because z.start is
        // overwritten first.
        const double start = z.start;
        z.start = d - z.end;
        z.end = d - start;
        std::swap(z.zoom_in, z.zoom_out);
        for (auto& p : z.path) p[0] = d - p[0];
        // Mirrored times run backwards, so the path is reversed to ascend again.
        std::reverse(z.path.begin(), z.path.end());
    }
    std::stable_sort(zooms.begin(), zooms.end(), [](const FocusZoom& a, const FocusZoom& b) {
        return total_less(a.start, b.start);
    });
}

}  // namespace tavelin::core
