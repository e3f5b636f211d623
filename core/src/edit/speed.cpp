/*
 * Changes how fast media clips play, by one speed or by a ramp of speeds, and fits their length to
 * it. The stretch of file a clip shows stays the same, so a faster clip gets shorter. The old clip
 * is copied before the change, because keyframes and zooms are moved by comparing old and new
 * timing. The main track's layout is likewise read before the first change and handed on after the
 * magnet has run.
 */
#include <algorithm>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

void MediaClip::retime_keyframes(const MediaClip& before) {
    const bool preset = extra.contains("motionPreset") || extra.contains("motionOutPreset");
    // In place, with the old clip for file timing, so zooms keep their moments.
    retime_focus_zooms(before);
    if (!keyframes) return;
    const auto new_ramp = speed_ramp_points();
    // Preset keyframes scale with the length: from 10 to 5 seconds, a key at 8 moves to 4. Other
    // keyframes stay on their moment in the file.
    const double stretch = duration / std::max(before.duration, 1e-9);
    if (preset) move_motion_follow(extra, stretch, 0.0);
    for (auto& [name, list] : *keyframes) {
        for (auto& k : list) {
            if (preset) {
                k.t = k.t * stretch;
                continue;
            }
            // The old timing gives the file offset and the new timing turns it back into clip
            // time. Going from speed 1 to 2, a key at 4 has offset 4 and moves to 2.
            const double offset = source_offset_at(before, k.t);
            k.t = new_ramp ? ramp_timeline_time(*new_ramp, speed * duration, duration, offset)
                           : offset / std::max(speed, 1e-9);
        }
    }
}

namespace {

// Keyframes, zooms and fades follow the new length; room is made unless the magnet packs
// the main track afterwards anyway.
void finish_retime(Project& p, MediaClip& m, const MediaClip& before) {
    // Speed, ramp and length must already hold their new values here.
    m.retime_keyframes(before);
    m.fade_in = std::min(m.fade_in, m.duration);
    m.fade_out = std::min(m.fade_out, m.duration);
    if (p.is_magnetic_main_track(m.track_id)) return;
    p.clear_range(m.track_id, IdSet{m.id}, m.start, m.start + m.duration);
}

}  // namespace

void Project::set_clip_speed(std::string_view clip_id, double speed) {
    const auto remembered = main_track_spans();
    const double v = hold_within(speed, 0.1, 10.0);
    const double frame = 1.0 / fps();
    for (const auto& id :
         unlocked_clip_ids(with_linked_clips(std::vector<std::string>{std::string(clip_id)}))) {
        auto it = clips.find(id);
        // Looked up again because making room for an earlier member of the group may have erased
        // this one.
        if (it == clips.end()) continue;
        auto* m = it->second.as<MediaClip>();
        if (!m) continue;
        const MediaClip before = *m;
        // File seconds shown: 6 seconds at speed 1 stay 6, so at speed 2 the clip lasts 3.
        const double span = m->duration * m->speed;
        m->speed = v;
        m->speed_ramp.reset();
        m->duration = std::max(snap(span / v), frame);
        finish_retime(*this, *m, before);
    }
    apply_magnet();
    follow_main_track_spans(remembered);
}

void Project::set_speed_ramp(std::string_view clip_id,
                             const std::optional<std::vector<double>>& speeds) {
    const auto remembered = main_track_spans();
    const double frame = 1.0 / fps();
    for (const auto& id : with_linked_clips(std::vector<std::string>{std::string(clip_id)})) {
        auto it = clips.find(id);
        if (it == clips.end()) continue;
        const Track* track = find_track(it->second.track_id());
        if (track && track->locked) continue;
        auto* m = it->second.as<MediaClip>();
        if (!m) continue;
        if (!speeds) {
            // Length and speed stay as they are. The speed is already the average over the ramp,
            // so the clip still covers the same stretch of file.
            m->speed_ramp.reset();
            continue;
        }
        std::vector<double> ramp;
        ramp.reserve(speeds->size());
        for (double s : *speeds) ramp.push_back(hold_within(s, 0.2, 5.0));
        const MediaClip before = *m;
        const double span = m->duration * m->speed;
        const double length = ramp_time_table(ramp, span)[ramp_steps];
        m->duration = std::max(snap(length), frame);
        // Worked out from the snapped length, so that rounding to it does not change how much file
        // is shown: 6 file seconds over 4 give an average of 1.5.
        m->speed = span / m->duration;
        m->speed_ramp = std::move(ramp);
        finish_retime(*this, *m, before);
    }
    apply_magnet();
    follow_main_track_spans(remembered);
}

}  // namespace tavelin::core
