/*
 * Keeps the path of the first NaN or infinite number it meets; later ones leave it unchanged.
 */
#include "tavelin/core/json/finite_check.h"

#include <cmath>

namespace tavelin::core::json {

void FiniteCheck::f64_field(double value) {
    if (!found_ && !std::isfinite(value)) {
        found_ = true;
        first_bad_ = path();
        if (first_bad_.empty()) first_bad_ = "the top level";
    }
    done_value();
}

}  // namespace tavelin::core::json
