#pragma once
// How a placed picture meets the frame, and the adjustment layer clip.
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

inline constexpr std::string_view kAdjustmentAssetId = "adjustment-layer";

// The clip's visible picture aspect (after crop and quarter turns) over the frame's aspect;
// none for a clip that is not a media clip or whose asset has no known size.
std::optional<double> clip_aspect_to_frame(const Project& project, const Clip& clip);
// Fill: the scale that covers the frame, centred, "autoFrame" "fill"; fit: scale 1 on a
// blurred copy of itself, "autoFrame" "blur".
void set_clip_framing(Project& project, std::string_view clip_id, bool fill);
// Whether a placed picture of this aspect ratio should fill the frame (within 8 %).
bool fills_frame_at(double ratio);

void ensure_adjustment_asset(Project& project);
// A 5-second adjustment layer at t on the first free overlay track, else on a new video track
// directly above the topmost one.
std::optional<std::string> add_adjustment_layer(Project& project, double t);

}  // namespace tavelin::core
