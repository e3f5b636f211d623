#pragma once
// Turning a template into timeline content: its slots filled with the user's (or sample)
// pictures, its transition, filter and motion on them, and its titles over them.
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/records/template.h"

namespace tavelin::app {

// The whole project becomes the template; nothing happens without a video or picture asset.
void apply_template(core::Project& project, const core::Template& t,
                    const std::vector<std::string>& asset_ids);
// The template put in at `time`, what comes after moved later; the length of the slot clips
// placed, 0 (and no change) without a video or picture asset.
double apply_template_with_files(core::Project& project, const core::Template& t,
                                 const std::vector<std::string>& asset_ids, double time);
// Fits one new slot clip; `pass` counts how often the asset list was gone through before.
void prepare_slot_clip(core::Project& project, const std::string& clip_id, const core::Template& t,
                       bool not_first, double slot_length, double pass);
// The nearest to `playhead` of `first` and the starts and ends of the clips; a tie keeps the
// earlier candidate.
double nearest_clip_edge(const core::Project& project, const std::vector<std::string>& clip_ids,
                         double first, double playhead);

}  // namespace tavelin::app
