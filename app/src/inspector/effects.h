#pragma once
// The inspector's effect commands: the edits of the effect controls, the choice between the
// whole clip and a part of it, applying an effect of another kind, and the effect clips that
// carry an effect over a part of a clip. Each change of the project is one step.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "brevel/panel_callbacks.h"
#include "tavelin/core/project/model_helpers.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/records/clip_effect.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The effect edits. A selected effect clip's "rangeEffect" alone changes, lock or not;
// otherwise every selected clip off a locked track that carries an "effect" changes, and a
// locked one leaves the locked-track notice. A clip without an effect never gets one here.
void edit_selected_effects(Brevel& view, const std::function<void(core::ClipEffect&)>& change);
// The row's setter stores the value exactly as given.
void edit_clip_effect_with(Brevel& view, const EffectControl& control, float value);
void set_clip_effect_speed(Brevel& view, float speed);
void set_clip_effect_angle(Brevel& view, float degrees);
void set_clip_effect_centre(Brevel& view, float x, float y);
void set_clip_effect_colour(Brevel& view, std::array<std::uint8_t, 3> colour);
void clear_clip_effect_angle(Brevel& view);
void clear_clip_effect_centre(Brevel& view);
void clear_clip_effect_colour(Brevel& view);
// A new seed, 4294967295 wrapping to 0: every randomly placed part moves.
void reroll_clip_effect(Brevel& view);
// A new effect of the same kind at full strength.
void reset_clip_effect_controls(Brevel& view);

// "Part of the clip" (true) or "Whole clip"; back to the whole clip from an effect clip the
// clip under it is selected. No step.
void set_effect_scope(Brevel& view, bool part);
// Onto the selected clip, or as an effect clip over a part of it when that was chosen on it.
void apply_clip_effect(Brevel& view, const core::ClipEffect& effect);
// The selected effect clip's effect replaced, else a new effect clip over the part of the
// selected clip, selected; the id that now carries the effect.
std::optional<std::string> add_effect_clip(Brevel& view, const core::ClipEffect& effect);
void delete_selected_effect_clip(Brevel& view);
// The selected effect clip deleted, else the selected clips' own effect taken off (unless a
// part is chosen).
void remove_selected_effect(Brevel& view);
// The clip an effect clip lies over: the first media clip by id on the first track of its
// "onlyTracks" that runs at its start; none for any other clip.
std::optional<std::string> clip_to_select_after_delete(const core::Project& project,
                                                       const std::string& id);
// The part of a clip from start to end an effect goes on: inside the marks when they overlap
// it, else its first 3 seconds; none when not longer than a microsecond.
std::optional<core::Span> part_of_clip(double start, double end,
                                       const std::optional<core::Span>& marks);
std::optional<core::Span> clip_overlap_with_marks(const core::Project& project,
                                                  const std::string& id);

// Whether the clip carries an effect over a part of another clip.
bool is_effect_part(const core::Clip& clip);

// The Video tab's Effects section for the clip (an effect clip shows it alone).
void append_effects_section(Brevel& view, ui::Box& column, const core::Clip& clip,
                            ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
