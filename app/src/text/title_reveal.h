#pragma once
// How far a title's entrance and exit animations have revealed its letters or words at a
// moment of the clip.
#include <string_view>
#include <vector>

#include "tavelin/core/project/clip.h"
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

// The reveal left at clip-local time `local` of a clip lasting `duration`: mode and progress,
// and the wave of a wiggling style. An animation that is not a reveal leaves none.
RevealInputs text_reveal_at(const core::TextStyle& style, std::string_view text, double local,
                            double duration);
// A text clip at timeline time t, as drawn.
RevealInputs text_reveal_at(const core::TextClip& clip, double t);
// A caption whose words pop in one by one: each word over 0.18 s from its own start.
RevealInputs caption_reveal_at(const std::vector<core::CaptionWord>& words, double local);

}  // namespace tavelin::app
