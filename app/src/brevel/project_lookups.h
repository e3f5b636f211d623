#pragma once
// Rules that pick items out of the open project before a command acts on them.
#include <string>
#include <utility>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

// The main track's clips whose span holds t (its end is outside), in id order.
std::vector<std::string> main_track_clips_at(const core::Project& project, double t);

// Videos with sound whose file is there, as (name, file path), in asset-id order.
std::vector<std::pair<std::string, std::string>> camera_video_candidates(
    const core::Project& project);

// The cameras stored with the project, as (asset id, offset in seconds), in stored order;
// elements that aren't a camera of one of the project's assets are skipped.
std::vector<std::pair<std::string, double>> stored_cameras(const core::Json& cameras,
                                                           const core::Project& project);

}  // namespace tavelin::app
