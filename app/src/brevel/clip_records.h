#pragma once
// Typed views of the settings a clip keeps under its open keys. A key that is absent or holds
// a value that does not read as the record gives none; nothing is reported.
#include <cstdint>
#include <optional>
#include <string>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/records/chroma_key.h"
#include "tavelin/core/records/clip_effect.h"
#include "tavelin/core/records/curves.h"
#include "tavelin/core/records/grade.h"
#include "tavelin/core/records/look.h"
#include "tavelin/core/records/mask.h"
#include "tavelin/core/records/transition.h"

namespace tavelin::app {

std::optional<core::ClipEffect> read_clip_effect(const core::Clip& clip);
std::optional<core::ClipEffect> read_clip_range_effect(const core::Clip& clip);
std::optional<core::Mask> read_clip_mask(const core::Clip& clip);
std::optional<core::Grade> read_clip_grade(const core::Clip& clip);
// The clip's grade, or one whose every number is 0: what a finish control starts from.
core::Grade grade_or_zero(const core::Clip& clip);
std::optional<core::ChromaKey> read_clip_chroma_key(const core::Clip& clip);
// None also for curves that change nothing.
std::optional<core::Curves> read_clip_curves(const core::Clip& clip);
// The clip's transition in as read, "none" kind included.
std::optional<core::TransitionIn> transition_in_from_json(const core::MediaClip& clip);
// What the panels show: a clip without a readable transition has kind none, 0.5 s and no
// direction.
core::TransitionIn transition_in_or_none(const core::MediaClip& clip);
// The clip's look, or no filter at full strength with neutral adjustments.
core::ClipLook clip_look(const core::Clip& clip);

// The writers change media clips only; any other clip is left as it is. A look or grade that
// changes nothing removes its key.
void set_clip_look(core::Clip& clip, const core::ClipLook& look);
void set_clip_grade(core::Clip& clip, const core::Grade& grade);
// Curves that change nothing are kept as no key at all.
void set_clip_curves(core::Project& project, const std::string& clip_id,
                     const core::Curves& curves);
// With none the further masks go too.
void set_clip_mask_key(core::Clip& clip, const std::optional<core::Mask>& mask);

// The parts of the cinematic look, by number; any other number acts as the film grade.
enum class CinematicElement : std::uint8_t { FilmGrade = 0, Glow = 1, Grain = 2, Bars = 3 };
// Blurs everything but the person: the background blur of cinematic mode.
bool is_cinematic_blur_mask(const core::Mask& mask);
// The shadows and highlights wheels of the cinematic grade.
void set_cinematic_wheels(core::Grade& grade);
bool clip_cinematic_element_on(const core::Clip& clip, CinematicElement element);
void toggle_cinematic_element(core::Clip& clip, CinematicElement element, bool on);
// The clip's "cinematic" key says whether any element or the background blur is on.
void sync_cinematic_flag(core::Clip& clip);

}  // namespace tavelin::app
