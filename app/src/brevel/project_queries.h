#pragma once
// The few timeline questions the view asks of a project before the edit operations give
// them: its length and its main track.
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

// The largest clip end; 0 without clips.
double timeline_length(const core::Project& project);
// The last video track's id.
std::optional<std::string> main_track_of(const core::Project& project);
// The clips of a track in start order (equal starts in id order).
std::vector<const core::Clip*> track_clips_in_order(const core::Project& project,
                                                    const std::string& track_id);

}  // namespace tavelin::app
