#include "tavelin/core/motion/zoom_hide.h"

namespace tavelin::core {

double zoom_hide_amount(const FocusZoomPlan&, double, double, const std::vector<bool>&, double) {
    return 0.0;
}

}  // namespace tavelin::core
