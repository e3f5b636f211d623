#pragma once
// One thing to draw at one moment: a text, caption, graphic, line, diagram part or paper
// sheet with its look, place and animation state. Positions are fractions of the frame.
#include <cstdint>
#include <optional>
#include <string>

#include "tavelin/core/records/text_style.h"
#include "text/char_reveal.h"

namespace tavelin::app {

struct TitleLayer {
    // Captions: the word being spoken, counted over the whole text.
    std::optional<std::uint32_t> active_word;
    std::string clip_id;
    // In its final letters: upper case already applied when the style asks for it.
    std::string text;
    core::TextStyle style;
    // The per-letter wave's time while it is on.
    std::optional<float> wiggle;
    RevealMode reveal_mode = RevealMode::None;
    float reveal = 0.0f;
    float accent_reveal = 1.0f;
    float blur = 0.0f;
    float glitch = 0.0f;
    float draw = 1.0f;
    float x = 0.5f;
    float y = 0.5f;
    float opacity = 1.0f;
    float scale = 1.0f;
    // Fraction of the frame height, added to y by every drawer.
    float y_offset = 0.0f;
};

// Whether two layers draw the same picture: floats compare as numbers (NaN never equal) and
// the reveal counts only while a reveal mode is set.
bool text_render_key_eq(const TitleLayer& a, const TitleLayer& b);

}  // namespace tavelin::app
