/*
 * Works out where clips go when they are nudged or dragged. The functions only read the clip map
 * and return a ClipMove for the caller to apply, or nothing when the clip is unknown or the
 * numbers are not finite.
 */
#include "tavelin/media/clip_moves.h"

#include <algorithm>
#include <cmath>

namespace tavelin::media {
namespace {

// The pointer leads into the map and is good only while that entry stays.
const core::Clip* find_clip(const core::ClipMap& clips, std::string_view id) {
    const auto it = clips.find(std::string(id));
    return it == clips.end() ? nullptr : &it->second;
}

}  // namespace

bool clip_on_track(const core::ClipMap& clips, std::string_view track_id,
                   std::string_view clip_id) {
    const core::Clip* c = find_clip(clips, clip_id);
    return c && c->track_id() == track_id;
}

std::optional<core::ClipMove> nudge_clip_move(const core::ClipMap& clips, double step,
                                              const std::string& clip_id) {
    const core::Clip* c = find_clip(clips, clip_id);
    if (!c || !std::isfinite(step) || !std::isfinite(c->start())) return std::nullopt;
    // Stops at the start of the timeline: a clip at 2 nudged by -5 lands at 0.
    return core::ClipMove{clip_id, c->track_id(), std::max(c->start() + step, 0.0)};
}

std::optional<core::ClipMove> drag_clip_move(const core::ClipMap& clips_at_press,
                                             std::string_view pressed_id,
                                             const std::string& target_track, double offset,
                                             std::string_view source_id,
                                             const std::string& moved_id) {
    const core::Clip* c = find_clip(clips_at_press, source_id);
    if (!c) return std::nullopt;
    // Measured from the position at the press, so repeated moves do not add up; unlike the nudge,
    // the result may be negative.
    const double start = c->start() + offset;
    if (!std::isfinite(start)) return std::nullopt;
    // Only the pressed clip changes track; others dragged along keep theirs. The move names
    // moved_id, which may differ from the clip it was measured from.
    return core::ClipMove{moved_id, source_id == pressed_id ? target_track : c->track_id(), start};
}

}  // namespace tavelin::media
