#pragma once
// Typed views of the settings a clip keeps under its open keys. A key that is absent or holds
// a value that does not read as the record gives none; nothing is reported.
#include <optional>

#include "tavelin/core/project/clip.h"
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
std::optional<core::ChromaKey> read_clip_chroma_key(const core::Clip& clip);
// None also for curves that change nothing.
std::optional<core::Curves> read_clip_curves(const core::Clip& clip);
// The clip's transition in as read, "none" kind included.
std::optional<core::TransitionIn> transition_in_from_json(const core::MediaClip& clip);
// The clip's look, or no filter at full strength with neutral adjustments.
core::ClipLook clip_look(const core::Clip& clip);

}  // namespace tavelin::app
