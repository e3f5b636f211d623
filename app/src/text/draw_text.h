#pragma once
// A title drawn straight onto a canvas of BGRA bytes. Safe on several threads at once: each
// call paints its own image over the caller's bytes.
#include <cstdint>
#include <span>

#include "tavelin/core/project/clip.h"

namespace tavelin::app {

void draw_text_element(std::span<std::uint8_t> canvas, std::uint32_t width, std::uint32_t height,
                       const core::TextClip& text);

}  // namespace tavelin::app
