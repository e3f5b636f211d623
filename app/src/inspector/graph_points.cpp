/*
 * Samples a speed ramp and a clip's property at even steps and scales each value to a height from
 * 0 to 1.
 */
#include "inspector/graph_points.h"

#include <cmath>

#include "tavelin/core/motion/ramp.h"

namespace tavelin::app {

namespace {

constexpr double kLn5 = 1.6094379124341003;
constexpr double kTwoLn5 = 3.2188758248682006;
constexpr int kSpeedSteps = 40;
constexpr int kKeySteps = 64;

}  // namespace

std::vector<GraphPoint> speed_ramp_graph_points(const std::vector<double>& speeds) {
    std::vector<GraphPoint> out;
    out.reserve(kSpeedSteps + 1);
    for (int i = 0; i <= kSpeedSteps; ++i) {
        double s = core::ramp_speed_at_fraction(speeds, double(i) / kSpeedSteps);
        // Written as a negation so that NaN also becomes 0.2 before the logarithm.
        if (!(s >= 0.2)) s = 0.2;
        if (s > 5.0) s = 5.0;
        // Speed 1 gives ln 5 / (2 ln 5) = 0.5; 0.2 gives 0 and 5 gives 1.
        out.push_back({float(i) / float(kSpeedSteps), float((std::log(s) + kLn5) / kTwoLn5)});
    }
    return out;
}

std::vector<GraphPoint> key_graph_points(const core::Clip& clip, std::string_view property,
                                         double duration, std::pair<double, double> range) {
    const auto [low, high] = range;
    std::vector<GraphPoint> out;
    out.reserve(kKeySteps + 1);
    for (int i = 0; i <= kKeySteps; ++i) {
        // The factor is 1 / 64, so it must change together with kKeySteps for the last point to
        // land on 1.
        const double u = i * 0.015625;
        double n = (clip.value_at(property, duration * u) - low) / (high - low);
        // A value on the edge of an empty range (0 / 0) lies at the bottom.
        if (!(n >= 0)) n = 0;
        if (n > 1) n = 1;
        out.push_back({float(u), float(n)});
    }
    return out;
}

}  // namespace tavelin::app
