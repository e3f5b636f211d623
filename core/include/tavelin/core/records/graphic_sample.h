#pragma once
// A graphic waiting to be put on the timeline, and what the project already holds of them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/records/graphic.h"
#include "tavelin/core/records/text_style.h"

namespace tavelin::core {

struct GraphicSample {
    std::string text;
    // Complete, its graphic set.
    TextStyle style;
    // The transform opacity the clip gets.
    double opacity = 1.0;
    // Seconds after the insertion time.
    double delay = 0.0;
    // Frame fractions: a shape's centre, a line's start.
    float x = 0.5f;
    float y = 0.5f;
};

// The words' colour on a fill: near black on a light fill, else white (white for a fill that
// is not a colour).
std::string_view contrast_text_color(std::string_view fill);

struct GraphicCounts {
    // Graphics that are not lines.
    std::uint64_t shapes = 0;
    // Filled ellipses whose words are one to three ASCII digits.
    std::uint64_t numbers = 0;
    // Steps right and down a new sample is moved; only the add command raises it.
    std::uint64_t nudge = 0;
};

}  // namespace tavelin::core
