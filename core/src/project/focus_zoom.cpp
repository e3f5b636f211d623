/*
 * Describes the JSON form of focus zooms and shapes the progress of their easing. Each curve takes
 * a fraction of the ease and returns the eased fraction.
 */
#include "tavelin/core/project/focus_zoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavelin::core {

const json::EnumSpec<ZoomEase>& describe(json::Tag<ZoomEase>) {
    static const json::EnumSpec<ZoomEase> spec("ZoomEase", {"gentle", "normal", "snappy"});
    return spec;
}

// NaN counts as 0 and needs its own test, because std::max and std::min with this argument order
// would pass it through.
double zoom_ease(ZoomEase ease, double u) {
    // Callers pass raw fractions of an ease; outside 0..1 the curves would overshoot.
    const double p = std::isnan(u) ? 0.0 : std::min(std::max(u, 0.0), 1.0);
    // All three curves give 0, 0.5 and 1 at p = 0, 0.5 and 1, and differ in how gently they leave
    // the ends: at p = 0.25 gentle gives about 0.146, normal 0.0625 and snappy about 0.016.
    switch (ease) {
        case ZoomEase::Gentle:
            return 0.5 - 0.5 * std::cos(std::numbers::pi * p);
        case ZoomEase::Normal:
            return p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2;
        case ZoomEase::Snappy:
            return p < 0.5 ? 16 * std::pow(p, 5) : 1 - std::pow(2 - 2 * p, 5) / 2;
    }
    return p;
}

const json::RecordSpec<FocusZoom>& describe(json::Tag<FocusZoom>) {
    // "follow", "auto" and "path" are left out of the file at their defaults and read back as
    // those same defaults.
    static const auto spec =
        json::RecordSpec<FocusZoom>("FocusZoom")
            .required("id", &FocusZoom::id)
            .required("start", &FocusZoom::start)
            .required("end", &FocusZoom::end)
            .required("x", &FocusZoom::x)
            .required("y", &FocusZoom::y)
            .required("w", &FocusZoom::w)
            .required("h", &FocusZoom::h)
            .required("zoomIn", &FocusZoom::zoom_in)
            .required("zoomOut", &FocusZoom::zoom_out)
            .defaulted("ease", &FocusZoom::ease, ZoomEase::Normal)
            .defaulted("follow", &FocusZoom::follow, false)
            .omit_if([](const FocusZoom& z) { return !z.follow; })
            .defaulted("auto", &FocusZoom::automatic, false)
            .omit_if([](const FocusZoom& z) { return !z.automatic; })
            .defaulted("path", &FocusZoom::path, std::vector<std::array<double, 3>>{})
            .omit_if([](const FocusZoom& z) { return z.path.empty(); })
            .open(&FocusZoom::extra);
    return spec;
}

}  // namespace tavelin::core
