#include "tavelin/core/motion/ramp.h"

#include <algorithm>
#include <cmath>

namespace tavelin::core {

double hold_within(double value, double lo, double hi) {
    const double upper = hi < value ? hi : value;  // NaN stays NaN here...
    return lo < upper ? upper : lo;                // ...and becomes lo here
}

namespace {

// floor(x) as an index, a value that is not a number counting as 0.
long floor_index(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<long>(std::floor(x));
}

}  // namespace

RampTable ramp_time_table(const std::vector<double>& p, double span) {
    RampTable table{};
    const double step = span / ramp_steps;
    const std::size_t n = p.size();
    for (int i = 1; i <= ramp_steps; ++i) {
        double s = 1.0;
        if (n >= 2) {
            const double x = hold_within((i - 0.5) / ramp_steps, 0.0, 1.0) * (n - 1);
            const long k = std::min<long>(floor_index(x), static_cast<long>(n) - 2);
            s = hold_within(p[k] + (p[k + 1] - p[k]) * (x - k), 0.2, 5.0);
        } else if (n == 1) {
            s = p[0];
        }
        table[i] = table[i - 1] + step / s;
    }
    return table;
}

double ramp_timeline_time(const std::vector<double>& speeds, double span, double duration,
                          double s) {
    const RampTable t = ramp_time_table(speeds, span);
    const double j = hold_within(s / std::max(span, 1e-9), 0.0, 1.0) * ramp_steps;
    const long l = std::min<long>(floor_index(j), ramp_steps - 1);
    return duration * (t[l] + (t[l + 1] - t[l]) * (j - l)) / std::max(t[ramp_steps], 1e-12);
}

double ramp_source_time(const std::vector<double>& speeds, double span, double duration,
                        double time) {
    const RampTable t = ramp_time_table(speeds, span);
    const double target =
        hold_within(time, 0.0, duration) / std::max(duration, 1e-9) * t[ramp_steps];
    long k = 0;
    for (double v : t)
        if (v <= target) ++k;
    k = std::clamp<long>(k, 1, ramp_steps);
    const double f = hold_within((target - t[k - 1]) / std::max(t[k] - t[k - 1], 1e-12), 0.0, 1.0);
    return span * (k - 1 + f) / ramp_steps;
}

}  // namespace tavelin::core
