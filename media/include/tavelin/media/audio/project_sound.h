#pragma once
// The sound side of an open project: which stretch of a file a clip plays and the asset made
// for a file.
#include <cstdint>
#include <optional>
#include <string>

#include "tavelin/core/project/project.h"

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

}  // namespace tavelin::media
