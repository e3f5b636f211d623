/*
 * Gives the weight with which the hide flags apply at time t, following the easing of the zoom
 * plan.
 */
#include "tavelin/core/motion/zoom_hide.h"

namespace tavelin::core {

double zoom_hide_amount(const FocusZoomPlan& plan, double start, double end,
                        const std::vector<bool>& hide, double t) {
    // Written with negations so that a NaN t also returns 0.
    if (!(t >= start) || !(t < end)) return 0.0;
    auto c = [&](std::size_t i) { return i < hide.size() && hide[i] ? 1.0 : 0.0; };
    const FocusPhase phase = focus_phase_at(plan, t - start);
    switch (phase.kind) {
        case FocusPhase::Kind::None:
            return 0.0;
        case FocusPhase::Kind::EasingIn:
            return phase.amount * c(phase.zoom);
        case FocusPhase::Kind::Holding:
            return c(phase.zoom);
        case FocusPhase::Kind::EasingOut:
            return (1 - phase.amount) * c(phase.zoom);
        case FocusPhase::Kind::Between:
            // Moves from one zoom's flag to the next: 1 to 0 at amount 0.25 gives 0.75.
            return c(phase.zoom) + phase.amount * (c(phase.to) - c(phase.zoom));
    }
    return 0.0;
}

}  // namespace tavelin::core
