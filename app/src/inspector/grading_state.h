#pragma once
// What the view keeps for the Colour tab's grading controls: the filter row's unfolding, the
// wheels' and the curve box's bounds as last laid out, their drags between the press and the
// release, the curve channel and the scope shown. Held in the view's inspector state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "brevel/snapshot.h"
#include "tavelin/core/records/curves.h"
#include "ui/ui.h"

namespace tavelin::app {

// A wheel held down: the clip graded, the project as it was at the press, wheel 0..2.
struct WheelDrag {
    std::string clip_id;
    ProjectSnapshot snapshot;
    std::uint8_t wheel = 0;
};

// A curve point held down: the clip, its working curves, the project before the press's own
// change, the channel 0..3 and the point's index in that channel's list.
struct CurveDrag {
    std::string clip_id;
    core::Curves curves;
    ProjectSnapshot snapshot;
    std::uint8_t channel = 0;
    std::size_t point = 0;
};

struct GradingState {
    // Every look preset in the filter row, not only the quick set.
    bool more_filters = false;
    // Zero before the first layout.
    std::array<ui::Rect, 3> wheel_bounds{};
    ui::Rect curve_box_bounds{};
    std::optional<WheelDrag> wheel_drag;
    std::optional<CurveDrag> curve_drag;
    // 0 all, 1 red, 2 green, 3 blue.
    std::uint8_t curve_channel = 0;
    // 0 waveform, 1 vectorscope, 2 histogram, 255 no scope.
    std::uint8_t scope_kind = 255;
};

class Brevel;

GradingState& grading_state(Brevel& view);
const GradingState& grading_state(const Brevel& view);

}  // namespace tavelin::app
