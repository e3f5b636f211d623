#pragma once
// The titles, captions and graphics over the picture at one time, in drawing order: every
// visible track from the last to the first, each track's clips by start. Each layer carries
// its full style, place and the state of its animations at that moment.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/project/project.h"
#include "text/title_layer.h"

namespace tavelin::app {

// `editing` names the text clip being edited on the stage: it shows fully in.
std::vector<TitleLayer> title_layers_at(const core::Project& project,
                                        const std::optional<std::string>& editing, double time);

// The target's first number counted up to `progress` (0..1) with an ease-out, written with
// the target's decimals and thousands commas.
std::string format_counting_number(std::string_view target, float progress);

// A text clip's keyframed place at timeline time t.
std::pair<double, double> text_clip_position_at(const core::TextClip& clip, double t);

}  // namespace tavelin::app
