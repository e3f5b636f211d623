#pragma once
// The transition into a media clip, read from the value it keeps under "transitionIn": what the
// picture, the timeline and the sound all go by.
#include <optional>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/records/transition.h"

namespace tavelin::core {

// The clip's stored transition as read; none when it has none or it does not read.
std::optional<TransitionIn> read_transition_in(const MediaClip& clip);
// The transition that plays into the clip: none also for the "none" kind.
std::optional<TransitionIn> transition_of(const MediaClip& clip);

}  // namespace tavelin::core
