#pragma once
// What the speed, sound and beat controls keep for an editor view.
#include <optional>

#include "inspector/ramp_drag.h"
#include "ui/executor.h"
#include "ui/geometry.h"

namespace tavelin::app {

class Brevel;

struct SoundViewState {
    // The ramp graph's bounds as last laid out, and the point held down on it.
    ui::Rect ramp_graph_bounds{};
    std::optional<RampDrag> ramp_drag;
    // True from the start of a loudness measurement to its result.
    bool measuring_loudness = false;
    ui::TaskHandle loudness_task;
};
SoundViewState& sound_state(Brevel& view);
const SoundViewState& sound_state(const Brevel& view);

}  // namespace tavelin::app
