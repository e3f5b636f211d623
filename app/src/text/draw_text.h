#pragma once
// A title drawn straight onto a canvas of BGRA bytes. Safe on several threads at once: each
// call paints its own image over the caller's bytes.
#include <cstdint>
#include <span>

#include "tavelin/core/project/clip.h"
#include "text/char_reveal.h"

namespace tavelin::app {

// A reveal's mode and progress (and wave) are the caller's; the letter and word counts and the
// size are taken from the text as drawn.
void draw_text_element(std::span<std::uint8_t> canvas, std::uint32_t width, std::uint32_t height,
                       const core::TextClip& text, const RevealInputs& reveal = {});

}  // namespace tavelin::app
