#include "tavelin/core/motion/focus_view.h"

namespace tavelin::core {

PictureView focus_view_at(const FocusZoomPlan&, const PictureView& base, double) {
    return base;
}

double max_focus_zoom_factor(const FocusZoomPlan&) {
    return 1.0;
}

}  // namespace tavelin::core
