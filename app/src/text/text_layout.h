#pragma once
// The size rules shared by drawing and measuring a text.
#include <string_view>
#include <vector>

#include "tavelin/core/records/text_style.h"

namespace tavelin::app {

struct BoxSize {
    float width = 0, height = 0;
};

// P0: min(1.6 W, H) × the style's size × the layer's scale.
float base_text_size(const core::TextStyle& style, float scale, float W, float H);
// The background box around content cw × th drawn at px; a NaN minimum width is ignored.
BoxSize text_box_size(const core::TextStyle& style, float cw, float th, float px, float W,
                      float scale);
// The pieces of the text between white space, empty ones dropped.
std::vector<std::string_view> text_words(std::string_view text);

}  // namespace tavelin::app
