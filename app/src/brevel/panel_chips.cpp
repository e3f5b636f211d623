#include "brevel/brevel.h"

namespace tavelin::app {

void Brevel::set_key_graph_interpolation(std::uint8_t value) {
    if (!selected_clip) return;
    const std::string id = *selected_clip;
    edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it == p.clips.end()) return;
        auto* m = it->second.as<core::MediaClip>();
        if (!m) return;
        m->extra.erase("motionSteady");
        if (value == 0)
            m->extra.erase("motionBetween");
        else
            m->extra.put("motionBetween", core::Json(value == 1 ? "steady" : "hold"));
    });
}

void Brevel::align_graphics(std::uint8_t) {}

}  // namespace tavelin::app
