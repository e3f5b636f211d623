#pragma once
// The pieces of a diagram clip that show at a time: its paper, arrows, labels and boxes as
// ordinary title layers, coming in one after another and fading out together at the end.
#include <optional>
#include <string>
#include <vector>

#include "graphic/diagram_layout.h"
#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/project.h"
#include "text/title_layer.h"

namespace tavelin::app {

// None for a style without a readable diagram.
std::vector<TitleLayer> diagram_layers_at(const core::TextClip& clip, const core::Aspect& aspect,
                                          double local);

// The base of every diagram layer: the default style with the outline off.
TitleLayer diagram_base_layer(const std::string& clip_id);
// A box fully in: its words on its palette colour.
TitleLayer diagram_box_layer(const core::Diagram& diagram, const DiagramBox& box,
                             const std::string& clip_id);
// Whether any of a diagram's words or labels holds more than white space.
bool has_nonblank_text(const std::vector<std::string>& texts,
                       const std::vector<std::string>& labels);
// The label of an arrow when the diagram has one with more than white space.
std::optional<std::string> diagram_arrow_label(const core::Diagram& diagram,
                                               const DiagramArrow& arrow);
// Above a level arrow, else to its right.
DiagramPoint diagram_label_place(const ConnectorEnds& ends);

}  // namespace tavelin::app
