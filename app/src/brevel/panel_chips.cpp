#include "brevel/brevel.h"

namespace tavelin::app {

void Brevel::set_key_graph_interpolation(std::uint8_t value) {
    if (!selected_clip) return;
    const std::string id = *selected_clip;
    edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it == p.clips.end()) return;
        if (!it->second.as<core::MediaClip>()) return;
        it->second.set_motion_between(value == 0   ? core::BetweenMode::Smooth
                                      : value == 1 ? core::BetweenMode::Steady
                                                   : core::BetweenMode::Hold);
    });
}

void Brevel::align_graphics(std::uint8_t) {}

}  // namespace tavelin::app
