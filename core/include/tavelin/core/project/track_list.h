#pragma once
// Edits of a project's track list itself.
#include <string_view>
#include <vector>

#include "tavelin/core/project/track.h"

namespace tavelin::core {

// Every entry with this id leaves the list.
void remove_track_entry(std::vector<Track>& tracks, std::string_view id);

}  // namespace tavelin::core
