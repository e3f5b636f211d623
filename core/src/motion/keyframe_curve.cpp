#include "tavelin/core/motion/keyframe_curve.h"

namespace tavelin::core {

double evaluate_curve(const std::vector<KeyPoint>& p, double t) {
    if (t <= p.front().time) return p.front().value;
    std::size_t k = 1;
    while (k < p.size() && !(p[k].time >= t)) ++k;
    if (k == p.size()) return p.back().value;
    const KeyPoint& a = p[k - 1];
    const KeyPoint& b = p[k];
    double u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0;
    if (!a.linear) u = (3 - 2 * u) * u * u;
    return a.value + (b.value - a.value) * u;
}

}  // namespace tavelin::core
