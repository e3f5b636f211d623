#pragma once
// The value of a keyframe curve at a time: points taken in list order (not sorted), linear
// stretches straight, the others eased with the smooth step (3 - 2u)u².
#include <vector>

#include "tavelin/core/project/keyframe.h"

namespace tavelin::core {

// Expects at least one point.
double evaluate_curve(const std::vector<KeyPoint>& points, double t);

}  // namespace tavelin::core
