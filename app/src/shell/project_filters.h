#pragma once
// Filters that take entries out of a project's maps: the keys of the former single mask, a
// track's clips, an earlier layout's texts.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

// Keys of the former single-mask form ("maskX", "maskY", "maskScale" and what begins so).
void drop_legacy_mask_keys(core::json::OpenKeys& keys);
// Takes every clip of the track out of the map, in id order, and gives them back in it.
std::vector<core::Clip> remove_track_clips(std::map<std::string, core::Clip>& clips,
                                           std::string_view track_id);
// Text clips an earlier headline layout placed (their keys hold "layout").
std::vector<core::Clip> remove_layout_clips(std::map<std::string, core::Clip>& clips);

}  // namespace tavelin::app
