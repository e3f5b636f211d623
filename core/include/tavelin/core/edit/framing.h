#pragma once
// How a placed picture meets the frame, and the adjustment layer clip.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/records/clip_effect.h"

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

// Whether the clip still has the framing the program gave it: no "x" or "scale" keyframes, and
// centred, not turned at all and at scale 1 on its blurred copy ("autoFrame" "blur" with
// "blurFill"), or at its fill scale when it fills ("autoFrame" "fill").
bool is_auto_framed(const Project& project, const MediaClip& clip);
// The automatic framing for the current frame shape, for each listed media clip that is not
// on a locked track.
void auto_frame_clips(Project& project, const std::vector<std::string>& ids);
// The scale at which the clip's cropped picture is 60 % of the frame's height, never larger
// than fitted (scale 1), in a frame of aspect frame_aspect (width / height); none for a sound
// or a picture of unknown size.
std::optional<double> picture_fit_scale(const Project& project, const Clip& clip,
                                        double frame_aspect);
// The scale of a blur-filled clip under a layout title in a frame of ratio r (width / height);
// none without a picture of known size.
std::optional<double> layout_fill_scale(const Project& project, const MediaClip& clip, double r);
// Fits a clip that follows a face to a new frame: its face path is smoothed again for the new
// width; true when nothing of it was left and the picture was put back in the centre.
bool refit_face_follow(const Project& project, MediaClip& clip);
// Makes target meet the frame as source does: a source that fills the frame (and has no
// blurred copy behind it) gives a target zoomed past its own fill scale by the same factor,
// marked "fillsFrame"; a source at its fit scale gives a target at its own. Otherwise the
// target is left as it is.
void carry_clip_framing(const Project& project, MediaClip& target, const MediaClip& source);
// A media or text clip whose "pinned" is the boolean true.
bool clip_is_pinned(const Clip& clip);
// How wide the clip's picture shows against the frame's width (1 = as wide as the frame);
// none without a media clip whose asset has a known size.
std::optional<double> clip_width_over_frame(const Project& project, const Clip& clip);

void ensure_adjustment_asset(Project& project);
// A 5-second adjustment layer at t on the first free overlay track, else on a new video track
// directly above the topmost one.
std::optional<std::string> add_adjustment_layer(Project& project, double t);
// An adjustment layer carrying effect over the part from..to of the clip, on the nearest free
// video track above it, else on a new track directly above it; it acts on that clip's track
// only. None for a missing clip, a sound or another adjustment layer, or an empty span.
std::optional<std::string> add_effect_layer(Project& project, std::string_view clip_id,
                                            const ClipEffect& effect, double from, double to);

}  // namespace tavelin::core
