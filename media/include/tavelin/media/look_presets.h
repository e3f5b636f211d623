#pragma once
// The built-in looks a user picks for a clip, and how a clip's filter, strength and own
// adjustments become the one look that is rendered.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/records/look.h"

namespace tavelin::media {

struct LookPreset {
    std::string id;
    std::string name;  // shown in the inspector and the tool panel
    core::Look look;
};

// The 40 presets in their display order, built anew on every call.
std::vector<LookPreset> look_presets();

// A film look name sets the film emulation at `strength`; a preset id adds the preset's
// settings scaled by `strength` (limited to 0..1) to `adjust`; anything else returns `adjust`.
core::Look find_look_preset(const core::Look& adjust, std::optional<std::string_view> filter,
                            float strength);

}  // namespace tavelin::media
