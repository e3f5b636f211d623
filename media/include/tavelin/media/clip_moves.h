#pragma once
// The clip moves of the nudge actions and of the timeline's drag, applied together by the
// project's batch move.
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/project/model_helpers.h"

namespace tavelin::media {

bool clip_on_track(const core::ClipMap& clips, std::string_view track_id, std::string_view clip_id);

// The clip moved by `step` seconds on its own track, never before 0. None for an unknown id or
// a step that is not finite (a non-finite start could not be saved).
std::optional<core::ClipMove> nudge_clip_move(const core::ClipMap& clips, double step,
                                              const std::string& clip_id);

// Where the drag puts `moved_id`, read from `source_id` as it was at the press: only the pressed
// clip changes track. None for an unknown source or a non-finite offset.
std::optional<core::ClipMove> drag_clip_move(const core::ClipMap& clips_at_press,
                                             std::string_view pressed_id,
                                             const std::string& target_track, double offset,
                                             std::string_view source_id,
                                             const std::string& moved_id);

}  // namespace tavelin::media
