#include <algorithm>
#include <cmath>
#include <compare>
#include <string>

#include "brevel/brevel.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/transcript/timeline_words.h"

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
        m.color = "#ffb020";
        p.markers.push_back(std::move(m));
        std::stable_sort(p.markers.begin(), p.markers.end(), [](const auto& a, const auto& b) {
            return std::strong_order(a.time, b.time) < 0;
        });
    });
}

std::optional<std::string> Brevel::add_bleep_at(std::optional<core::Span> range, double t) {
    std::optional<std::string> id;
    edit([&](core::Project& p) { id = p.bleep_range(range, std::nullopt, t); });
    if (!id || !project.clips.contains(*id)) return std::nullopt;
    select_clip(*id);
    return id;
}

void Brevel::step_frames(int frames) {
    seek_to(playhead + frames / project.settings.effective_fps());
}

}  // namespace tavelin::app
