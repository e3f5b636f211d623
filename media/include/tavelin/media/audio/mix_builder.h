#pragma once
// The one mix plan of a project, for the preview player and the export alike: one item per
// sounding media clip (speed-ramped clips as short slices), the tails and fades of
// transitions, bleeps muting the sound under them, and one item per sounding bleep.
#include <optional>

#include "tavelin/core/project/project.h"
#include "tavelin/media/audio/mix_plan.h"

namespace tavelin::media {

// None when the clip can't be heard: missing track, asset or file, no sound, disabled,
// muted (itself or its track), another track soloed, or no volume.
std::optional<MixSource> preview_mix_item(const core::Project& project,
                                          const core::MediaClip& clip);
MixPlan build_preview_mix(const core::Project& project);

// Piece a of the n constant-speed pieces a speed-ramped clip plays as: a copy of the clip's
// own entry over one n-th of its length. None without a ramp, or when the piece would take no
// time or read no source.
std::optional<MixSource> ramp_mix_piece(int a, int n, const core::Clip& clip, const MixSource& own);

}  // namespace tavelin::media
