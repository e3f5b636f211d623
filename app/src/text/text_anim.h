#pragma once
// The entrance and exit animation curves of texts, captions and graphics: how long each runs
// on a text and what it does to a layer's look at a moment. Pure arithmetic, no state.
#include <optional>
#include <string_view>

#include "tavelin/core/project/keyframe.h"
#include "tavelin/core/records/text_style.h"
#include "text/char_reveal.h"

namespace tavelin::app {

struct TextCounts {
    float letters = 0;  // characters that are not white space
    float words = 0;
};
TextCounts count_letters_and_words(std::string_view text);

// Seconds the animation takes on this text.
double anim_duration(core::Anim anim, std::string_view text);

// The animated values of one layer at one moment; the entrance and then the exit change it.
struct AnimatedLook {
    float opacity = 1.0f;
    float scale = 1.0f;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    RevealMode reveal_mode = RevealMode::None;
    float reveal = 0.0f;
    float blur = 0.0f;
    float glitch = 0.0f;
    float draw = 1.0f;
};

// One animation at progress 0..1 (clamped) applied to the look.
void apply_anim(AnimatedLook& look, core::Anim anim, float progress);

// A clip's keyframed value of `name` at `local` seconds from its start, every stretch
// straight; `fallback` when the name has no keyframes.
double keyframed_value_at(const std::optional<core::KeyframeMap>& keyframes, double local,
                          std::string_view name, double fallback);

}  // namespace tavelin::app
