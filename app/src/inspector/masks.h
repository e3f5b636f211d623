#pragma once
// The Mask & blur section and its commands, the face blur that finds the faces of a clip in
// the background and keeps each blurred as it moves, and the background blur behind a person,
// as the cinematic tool switches it.
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/project/asset.h"
#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/keyframe.h"
#include "tavelin/core/records/mask.h"
#include "tavelin/media/faces.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// A small choice with an id made at run time; the caller attaches the click.
ui::Box tracking_choice_button(const std::string& id, std::string label, bool selected);
ui::Box mask_choice_button(const std::string& id, std::string label, bool selected);

// The section's buttons, dividers and note for the selected clip's first mask, for the caller
// to lay out as one wrapping row. Compact: the four common buttons.
std::vector<ui::Box> mask_section(Brevel& view, bool compact, ui::Ctx<Brevel>& cx);

// The Video tab's "Mask & blur": the full section, then the mask's sliders.
void append_mask_section(Brevel& view, ui::Box& column, const core::Clip& clip,
                         ui::Ctx<Brevel>& cx);
// The Mask tool's panel: compact until "More…" in Simple mode.
void add_mask_tool_section(ui::Box& panel, Brevel& view, bool compact, ui::Ctx<Brevel>& cx);

// The shape, effect and invert buttons: one mask made from the selected clip's (or a new one)
// written to every selected media clip off a locked track.
void set_mask_shape_ellipse(Brevel& view);
void set_mask_shape_rect(Brevel& view);
void set_mask_effect(Brevel& view, core::MaskEffect effect);
void toggle_mask_invert(Brevel& view);
void set_mask_blur_ellipse(Brevel& view);
// The person found in each frame: everything behind blurred, or only the person kept.
core::Mask person_blur_mask();
core::Mask person_remove_mask();

// Finds the faces of the selected clip in the background (busy kind 2); nothing while a
// search runs.
void start_face_blur(Brevel& view, ui::Ctx<Brevel>& cx);
bool face_blur_running(const Brevel& view);
// The picture's shape the face masks are made for: width over height, 16/9 when either is
// unknown or the height is 0.
double face_blur_aspect(const core::Asset& asset);
// The search's end: the masks stored and what was done said; a clip deleted meanwhile is
// left alone without a word.
void on_face_blur_found(Brevel& view, const std::string& clip_id, double aspect,
                        const media::FaceSearch& search);

// One face as a blur ellipse and its centre and size keyframes.
struct FaceMask {
    core::Mask mask;
    std::vector<core::KeyPoint> x, y, scale;
};
// The faces, most seen first; boxes partly off the picture are held inside it first.
std::vector<FaceMask> face_masks_for_clip(const core::MediaClip& clip,
                                          const std::vector<media::FaceTrack>& tracks,
                                          double aspect);
// One edit on the clip, selected or not: the first face as "mask", the others as "moreMasks".
void apply_face_blur_masks(Brevel& view, const std::string& clip_id,
                           const std::vector<media::FaceTrack>& tracks, double aspect);
// "2 faces blurred, following through the clip." and the empty spots when there were any.
std::string face_blur_message(std::size_t faces, std::uint64_t spots, std::uint64_t empty);

// On (at amount) or off for the selected media clip, as one step. A mask the user drew is
// never replaced: switching on then only says so.
void set_background_blur(Brevel& b, bool on, float amount);

}  // namespace tavelin::app
