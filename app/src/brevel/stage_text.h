#pragma once
// The stage's titles as the export draws them: which layers stand at the playhead with the
// stage's own preview and rest rules, and the toolkit size of a title drawn as live text.
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"
#include "text/title_layer.h"

namespace tavelin::app {

class Brevel;

// The layers of the project at t for the stage: a hovered animation chip plays on the selected
// texts, and while paused the selected texts stand whole and still.
std::vector<TitleLayer> stage_title_layers_of(const Brevel& b, const core::Project& project,
                                              double t);

// A live title set as the text engine sets it for a frame of W × H: the toolkit's font size
// (an em; the engine's sizes span descender to ascender), the distance between baselines, and
// the lines broken where the engine breaks them.
struct LiveTextLines {
    float px = 0;  // the engine's drawing size
    float font_size = 0;
    float line_height = 0;
    std::vector<std::string> lines;
};
LiveTextLines live_text_lines(const TitleLayer& layer, float W, float H);

}  // namespace tavelin::app
