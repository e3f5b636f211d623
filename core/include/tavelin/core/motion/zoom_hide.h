#pragma once
// How far a zoom-linked fade hides a layer at a time.
#include <vector>

#include "tavelin/core/motion/focus_view.h"

namespace tavelin::core {

// Not worked out yet: 0, nothing hidden.
double zoom_hide_amount(const FocusZoomPlan& plan, double start, double end,
                        const std::vector<bool>& hide, double t);

}  // namespace tavelin::core
