#pragma once
// The sound side of an open project: which stretch of a file a clip plays, the asset made
// for a file, and the mix plan of the project's media clips.
#include <cstdint>
#include <optional>
#include <string>

#include "tavelin/core/project/project.h"
#include "tavelin/media/audio/mix_plan.h"

namespace tavelin::media {

struct ClipSoundSpan {
    std::string clip_id;
    std::string path;
    double start = 0.0;  // source seconds
    double end = 0.0;
};

// None for a missing or non-media clip, or one whose asset has no sound; a muted clip also
// adds 1 to `muted_clips`.
std::optional<ClipSoundSpan> clip_sound_span(const core::Project& project,
                                             const std::string& clip_id,
                                             std::uint64_t& muted_clips);

// The first asset, in id order, whose source path equals `path` compared as paths.
std::optional<core::Asset> find_asset_by_src(const core::Project& project, const std::string& path);

// One entry per sounding media clip: its file, timing, speed, volume, fades and volume
// keyframes.
MixPlan mix_plan_from_clips(const core::Project& project);

}  // namespace tavelin::media
