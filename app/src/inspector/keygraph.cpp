// The key graph's value ranges: a media clip that must be enlarged to fill the frame gets room
// to zoom and move past the usual ends. And how a clip moves between its keyframes.
#include "inspector/keygraph.h"

#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "tavelin/core/project/clip_fit.h"

namespace tavelin::app {

const std::array<KeyGraphRow, 5>& key_graph_rows() {
    static const std::array<KeyGraphRow, 5> kRows = {{
        {"scale", "Zoom", 0.0, 3.0},
        {"x", "Left\u2013right", -0.5, 1.5},
        {"y", "Up\u2013down", -0.5, 1.5},
        {"rotation", "Turn", -180.0, 180.0},
        {"opacity", "See-through", 0.0, 1.0},
    }};
    return kRows;
}

std::pair<double, double> key_graph_range(const Brevel& view, std::size_t index) {
    const KeyGraphRow& row = key_graph_rows()[std::min<std::size_t>(index, 4)];
    std::pair<double, double> range{row.minimum, row.maximum};
    if (!view.selected_clip) return range;
    auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end()) return range;
    const auto* m = it->second.as<core::MediaClip>();
    if (!m) return range;
    const double s = core::clip_fill_scale(view.project, *m);
    // s x 1.25, rounded up to a half.
    double d = std::ceil(s * 1.25 * 2.0) * 0.5;
    if (!std::isfinite(d)) d = 3.0;
    if (index == 0) range.second = std::max(3.0, d);
    if (index == 1 || index == 2) {
        const double h = std::max(std::max(d, 3.0) * 0.5 + 0.1, 1.0);
        range = {std::min(-0.5, 1.0 - h), std::max(1.5, h)};
    }
    return range;
}

void set_motion_between(Brevel& view, std::uint8_t mode) {
    if (!view.selected_clip) return;
    const std::string id = *view.selected_clip;
    view.edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it == p.clips.end()) return;
        if (!it->second.as<core::MediaClip>()) return;
        it->second.set_motion_between(mode == 0   ? core::BetweenMode::Smooth
                                      : mode == 1 ? core::BetweenMode::Steady
                                                  : core::BetweenMode::Hold);
    });
}

}  // namespace tavelin::app
