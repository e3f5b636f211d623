#include <algorithm>

#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/clip.h"

namespace tavelin::core {

void MediaClip::retime_keyframes(const MediaClip& before) {
    const bool preset = extra.contains("motionPreset") || extra.contains("motionOutPreset");
    // In place, with the old clip for file timing, so zooms keep their moments.
    retime_focus_zooms(before);
    if (!keyframes) return;
    const auto old_ramp = before.speed_ramp_points();
    const auto new_ramp = speed_ramp_points();
    const double stretch = duration / std::max(before.duration, 1e-9);
    for (auto& [name, list] : *keyframes) {
        for (auto& k : list) {
            if (preset) {
                k.t = k.t * stretch;
                continue;
            }
            const double offset = old_ramp
                                      ? ramp_source_time(*old_ramp, before.speed * before.duration,
                                                         before.duration, k.t)
                                      : k.t * before.speed;
            k.t = new_ramp ? ramp_timeline_time(*new_ramp, speed * duration, duration, offset)
                           : offset / std::max(speed, 1e-9);
        }
    }
}

}  // namespace tavelin::core
