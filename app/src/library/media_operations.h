#pragma once
// Small media operations other panels use.
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

// "The effect runs from 1:05 to 1:08.5. …" for the clip's span; none for an unknown clip.
std::optional<std::string> effect_range_text(const core::Project& project,
                                             std::string_view clip_id);

}  // namespace tavelin::app
