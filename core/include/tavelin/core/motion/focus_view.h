#pragma once
// Focus zooms at playback: a clip's zooms prepared once, then evaluated per frame.
#include <vector>

#include "tavelin/core/project/clip.h"

namespace tavelin::core {

struct FocusZoomPlan {
    std::vector<FocusZoom> zooms;
    // The cropped picture fitted into the canvas at scale 1, in canvas fractions.
    double picture_width = 1.0;
    double picture_height = 1.0;
};

// Where the clip's picture sits: its centre in canvas fractions and the factor on its fitted
// size.
struct PictureView {
    double x = 0.5;
    double y = 0.5;
    double scale = 1.0;
    bool operator==(const PictureView&) const = default;
};

// Not worked out yet: the zooms leave the view as it is.
PictureView focus_view_at(const FocusZoomPlan& plan, const PictureView& base, double t);
// Not worked out yet: 1.
double max_focus_zoom_factor(const FocusZoomPlan& plan);

}  // namespace tavelin::core
