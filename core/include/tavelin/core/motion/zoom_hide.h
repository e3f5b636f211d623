#pragma once
// How far a zoom-linked fade hides a layer at a time.
#include <vector>

#include "tavelin/core/motion/focus_view.h"

namespace tavelin::core {

// 0..1 at timeline time t for a layer over a clip spanning start..end whose zooms hide it
// where the flag is set: eased in and out with the zoom, blended between two zooms.
double zoom_hide_amount(const FocusZoomPlan& plan, double start, double end,
                        const std::vector<bool>& hide, double t);

}  // namespace tavelin::core
