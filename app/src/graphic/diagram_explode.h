#pragma once
// A diagram layout as separate clips: the paper, each arrow as a line graphic, each label and
// each box as a graphic of its own, coming in at the times the whole diagram shows them.
#include <functional>
#include <string>
#include <vector>

#include "tavelin/core/project/frame_shape.h"
#include "tavelin/core/project/project.h"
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

// Inserts a clip at start for length seconds and gives its id.
using PartInserter = std::function<std::string(core::Project&, double start, double length)>;
// Each part (its delay in seconds) shows from t0 + delay and ends 8 s after t0 on the frame
// grid, at least 0.1 s long; the new ids are appended to out.
void time_exploded_parts(const std::vector<double>& delays, double t0, core::Project& project,
                         const PartInserter& insert, std::vector<std::string>& out);

}  // namespace tavelin::app
