#include <algorithm>
#include <cmath>
#include <compare>
#include <string>

#include "brevel/brevel.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::app {

void Brevel::add_marker() {
    const double t = playhead;
    for (const auto& m : project.markers)
        if (std::abs(m.time - t) < 0.001) return;
    edit([t](core::Project& p) {
        core::Marker m;
        m.id = core::new_id();
        m.time = t;
        m.label = "Marker " + std::to_string(p.markers.size() + 1);
        p.markers.push_back(std::move(m));
        std::stable_sort(p.markers.begin(), p.markers.end(), [](const auto& a, const auto& b) {
            return std::strong_order(a.time, b.time) < 0;
        });
    });
}

void Brevel::step_frames(int frames) {
    seek_to(playhead + frames / project.settings.effective_fps());
}

}  // namespace tavelin::app
