#pragma once
// The plan of sounds the preview plays: one item per sounding media clip (speed-ramped clips
// as short slices), the tails and fades of transitions, and one item per bleep.
#include <optional>

#include "tavelin/core/project/project.h"
#include "tavelin/media/audio/mix_plan.h"

namespace tavelin::app {

// None when the clip can't be heard: missing track, asset or file, no sound, disabled,
// muted (itself or its track), another track soloed, or no volume.
std::optional<media::MixSource> preview_mix_item(const core::Project& project,
                                                 const core::MediaClip& clip);
media::MixPlan build_preview_mix(const core::Project& project);

}  // namespace tavelin::app
