// The render layers of a project file, one JSON object a line in painting order, for the
// end-to-end tests of what the preview and the export draw.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "brevel/layers.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/project/project.h"

using tavelin::core::Json;

namespace {

int usage() {
    std::cerr << "usage: tavelin_layer_probe layers PROJECT\n";
    return 1;
}

// Turns one layer into a flat JSON object. Cursor, chromaKey and focusPlan only say whether the
// part is there, and moreMasks and adjustments only give counts, so a change inside one of those
// parts doesn't show in the output.
Json layer_line(const tavelin::app::LayerItem& item) {
    const tavelin::media::RenderLayer& l = item.layer;
    Json o = Json::object();
    o["clipId"] = item.clip_id;
    o["backdrop"] = item.is_fill_backdrop;
    o["outgoing"] = item.is_outgoing;
    o["start"] = l.start;
    o["duration"] = l.duration;
    o["sourceIn"] = l.source_in;
    o["speed"] = l.speed;
    o["x"] = l.x;
    o["y"] = l.y;
    o["scale"] = l.scale;
    o["fadeOut"] = l.fade_out;
    o["blur"] = l.blur;
    o["still"] = l.still;
    if (l.transition) {
        Json t = Json::object();
        t["kind"] = tavelin::core::json::to_value(l.transition->kind);
        t["direction"] = tavelin::core::json::to_value(l.transition->direction);
        // The side is a number, 1 for the outgoing side and 0 for the other. It comes from the
        // transition, while "outgoing" above comes from the item.
        t["side"] = l.transition->outgoing ? 1 : 0;
        t["start"] = l.transition->start;
        t["duration"] = l.transition->duration;
        o["transition"] = std::move(t);
    } else {
        o["transition"] = nullptr;
    }
    // The zoom stands for the whole record. Null means there is none, which keeps it apart from a
    // zoom of 0.
    o["steady"] = l.steady ? Json(l.steady->zoom) : Json(nullptr);
    o["cursor"] = l.cursor != nullptr;
    o["chromaKey"] = l.chroma_key.has_value();
    o["moreMasks"] = l.more_masks.size();
    o["focusPlan"] = l.focus_plan != nullptr;
    o["adjustments"] = l.adjustments.size();
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "layers") return usage();
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[2] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto project = tavelin::core::parse_project_json(text.str());
    if (!project) {
        std::cerr << "not a project: " << argv[2] << "\n";
        return 1;
    }
    // Lines keep the order of the returned list. An empty list prints nothing and still exits 0.
    for (const auto& item : tavelin::app::build_render_layers(*project))
        std::cout << layer_line(item).dump() << "\n";
    return 0;
}
