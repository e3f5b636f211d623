#pragma once
// Where each box of a diagram stands for a tall or a wide frame, which boxes its arrows join,
// the order the parts come in, and where an arrow's line starts and ends.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tavelin/core/project/frame_shape.h"
#include "tavelin/core/records/graphic.h"
#include "tavelin/core/records/text_style.h"

namespace tavelin::app {

struct DiagramBox {
    // An index into the diagram's texts, or the layout's own words (step numbers).
    std::variant<std::size_t, std::string> text;
    std::size_t colour = 0;
    float x = 0.5f, y = 0.5f;
    float text_size = 0.04f;
    float min_width = 0.2f;
    core::BoxShape shape = core::BoxShape::Rounded;
};

struct DiagramPoint {
    float x = 0, y = 0;
};

// A box index or a fixed point.
using DiagramEnd = std::variant<std::size_t, DiagramPoint>;

struct DiagramArrow {
    std::optional<std::size_t> label;
    DiagramEnd from, to;
    float bend = 0;
    bool dashed = false;
    bool head = true;
};

struct DiagramPartRef {
    bool box = true;
    std::size_t index = 0;
};

struct DiagramLayout {
    std::vector<DiagramBox> boxes;
    std::vector<DiagramArrow> arrows;
    // Every box and arrow once, in the order they come in.
    std::vector<DiagramPartRef> order;
};

struct ConnectorEnds {
    float sx, sy, ex, ey;
};

DiagramLayout layout_diagram(core::DiagramKind kind, bool tall);

// Just outside the two ends' boxes; none when the boxes are too close.
std::optional<ConnectorEnds> diagram_connector_ends(const std::vector<DiagramBox>& boxes,
                                                    const DiagramArrow& arrow, bool tall, float W,
                                                    float H);

// 0.3 s after the start, then 0.45 s apart, by the part's place in the order.
double diagram_appear_time(const DiagramLayout& layout, bool box, std::size_t index);

}  // namespace tavelin::app
