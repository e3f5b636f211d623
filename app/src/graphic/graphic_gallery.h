#pragma once
// The ready-made graphics: the gallery the Infographic drawer lists, each entry's sample for
// the frame shape, the timeline's name of a graphic and the drawer's search.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/frame_shape.h"
#include "tavelin/core/records/graphic_sample.h"

namespace tavelin::app {

enum class GraphicGroup : std::uint8_t { Shapes, Lines, Callouts, Numbers, Templates };

struct GalleryEntry {
    std::string_view name;
    std::string_view label;
    std::string_view hint;
    std::string_view keywords;
    GraphicGroup group = GraphicGroup::Shapes;
    // Not offered yet: no preview, a "Soon" badge.
    bool soon = false;
};

// "Shapes" … "Templates".
std::string_view graphic_group_name(GraphicGroup group);
// The drawer's chip key: "shapes" … "templates".
std::string_view graphic_group_key(GraphicGroup group);

// The twenty entries in the drawer's order.
const std::vector<GalleryEntry>& graphic_gallery();

// A sample's shape of kind, a × b of the frame's shorter side V across a frame of Q × S, filled
// with colour.
void set_sample_graphic(core::Graphic& graphic, core::GKind kind, float a, float b, const float& V,
                        const float& Q, const float& S, std::string_view colour);

// The sample of a gallery name (exact case) for the frame shape, coloured and numbered after
// what the project holds and moved `nudge` steps right and down; none for any other name.
std::optional<core::GraphicSample> infographic_sample_clips(std::string_view name,
                                                            const core::Aspect& aspect,
                                                            const core::GraphicCounts& counts);

// "Box", "Arrow", "Number - 85%", "Paper"…; none for a clip that is not a graphic or paper.
std::optional<std::string> graphic_label(const core::Clip& clip);

// Every word of the query somewhere in label, group name and keywords, any case.
bool graphic_sample_matches(std::string_view label, GraphicGroup group, std::string_view keywords,
                            std::string_view query);
// Every white-space separated word of the query somewhere in text, any case.
bool words_occur_in(std::string_view text, std::string_view query);

}  // namespace tavelin::app
