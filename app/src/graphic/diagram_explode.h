#pragma once
// A diagram layout as separate clips: the paper, each arrow as a line graphic, each label and
// each box as a graphic of its own, coming in at the times the whole diagram shows them.
#include <string>
#include <vector>

#include "tavelin/core/project/frame_shape.h"
#include "tavelin/core/records/graphic.h"
#include "tavelin/core/records/text_style.h"

namespace tavelin::app {

class TextRenderer;

struct DiagramPiece {
    std::string text;
    core::TextStyle style;
    // Seconds after the insertion time.
    double delay = 0.0;
    // A box's or label's centre, an arrow's start, the paper's middle.
    float x = 0.5f, y = 0.5f;
};

// The kind's default words on paper; the renderer only measures the boxes.
std::vector<DiagramPiece> explode_diagram_clips(core::DiagramKind kind, const core::Aspect& aspect,
                                                const TextRenderer& renderer);

}  // namespace tavelin::app
