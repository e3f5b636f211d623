#pragma once
// The steps of changing the project's frame shape that are worth naming.
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

// The asset of the first id whose clip exists, is a media clip and plays a video asset that
// exists; none otherwise. "Same as my video" takes its shape and frame rate from it.
const core::Asset* first_selected_video_asset(const std::vector<std::string>& ids,
                                              const core::Project& project);

}  // namespace tavelin::app
