#pragma once
// Small pieces other features call: the system opener, the timing of a broken-apart
// infographic's parts, and filters that take entries out of the project's maps.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

// Hands the target to xdg-open and waits for it; true when it exited with status 0. Only
// https: and mailto: links and existing absolute folders are handed over, never a text the
// opener could read as an option; false at once when xdg-open is not on PATH.
bool open_with_system_opener(std::string_view target);
// Whether the opener may be given this target.
bool is_openable_target(std::string_view target);

// Inserts a clip at start for length seconds and gives its id.
using PartInserter = std::function<std::string(core::Project&, double start, double length)>;
// Each part (its delay in seconds) shows from t0 + delay and ends 8 s after t0 on the frame
// grid, at least 0.1 s long; the new ids are appended to out.
void time_exploded_parts(const std::vector<double>& delays, double t0, core::Project& project,
                         const PartInserter& insert, std::vector<std::string>& out);

// Keys of the former single-mask form ("maskX", "maskY", "maskScale" and what begins so).
void drop_legacy_mask_keys(core::json::OpenKeys& keys);
// Takes every clip of the track out of the map, in id order, and gives them back in it.
std::vector<core::Clip> remove_track_clips(std::map<std::string, core::Clip>& clips,
                                           std::string_view track_id);
// Text clips an earlier headline layout placed (their keys hold "layout").
std::vector<core::Clip> remove_layout_clips(std::map<std::string, core::Clip>& clips);

}  // namespace tavelin::app
