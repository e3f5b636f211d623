/*
 * Relates a media clip's timeline to its source, for playback and for moving focus zooms after a
 * speed change. Both go through source offsets, which stay the same while the speed changes.
 */
#include <algorithm>
#include <cmath>

#include "tavelin/core/edit/queries.h"
#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/clip.h"

namespace tavelin::core {

std::optional<std::vector<double>> MediaClip::speed_ramp_points() const {
    // A ramp of one point does not count, and the plain speed applies instead.
    if (speed_ramp && speed_ramp->size() >= 2) return speed_ramp;
    return std::nullopt;
}

double MediaClip::source_time_at(double t) const {
    double offset = hold_within(t - start, 0.0, duration);
    // Mirrors the offset: 1 second into a reversed clip of 4 seconds reads at offset 3.
    if (reversed.value_or(false)) offset = duration - offset;
    return source_in + source_offset_at(*this, offset);
}

bool MediaClip::has_auto_zooms() const {
    return focus_zooms && std::any_of(focus_zooms->begin(), focus_zooms->end(),
                                      [](const FocusZoom& z) { return z.automatic; });
}

void MediaClip::retime_focus_zooms(const MediaClip& before) {
    if (!focus_zooms || focus_zooms->empty()) return;
    const auto new_ramp = speed_ramp_points();
    // The old timing comes from before, the new one from this clip, so the new speed and duration
    // must already be set. Source offset 4 at speed 2 lands at clip time 2.
    auto to_source = [&](double t) { return source_offset_at(before, t); };
    auto to_clip = [&](double s) {
        if (new_ramp) return ramp_timeline_time(*new_ramp, duration * speed, duration, s);
        const double divisor = (speed > 1e-9) ? speed : 1e-9;  // NaN takes 1e-9 too
        return s / divisor;
    };
    // A negative or NaN new duration gives crossing bounds: the lower bound 0 wins.
    for (auto& zoom : *focus_zooms) {
        const double new_start = hold_within(to_clip(to_source(zoom.start)), 0.0, duration);
        // Using new_start as the lower bound keeps a zoom from ending before it starts.
        const double new_end = hold_within(to_clip(to_source(zoom.end)), new_start, duration);
        zoom.start = new_start;
        zoom.end = new_end;
        for (auto& point : zoom.path) point[0] = to_clip(to_source(point[0]));
    }
}

}  // namespace tavelin::core
