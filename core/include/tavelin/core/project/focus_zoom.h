#pragma once
// A stretch of a media clip during which the view closes in on one box of its picture.
#include <array>
#include <string>
#include <vector>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

enum class ZoomEase : unsigned char { Gentle, Normal, Snappy };
const json::EnumSpec<ZoomEase>& describe(json::Tag<ZoomEase>);

// The share of the way done after the fraction u of the easing time, u held within 0..1.
double zoom_ease(ZoomEase ease, double u);

struct FocusZoom {
    std::string id;
    // Seconds from the clip's start.
    double start = 0.0;
    double end = 0.0;
    // The box, as fractions of the picture.
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
    double zoom_in = 0.0;
    double zoom_out = 0.0;
    ZoomEase ease = ZoomEase::Normal;
    bool follow = false;
    bool automatic = false;
    // Points (t, x, y) the box's centre follows when follow is true; in stored order.
    std::vector<std::array<double, 3>> path;
    json::OpenKeys extra;

    bool operator==(const FocusZoom&) const = default;
};
const json::RecordSpec<FocusZoom>& describe(json::Tag<FocusZoom>);

}  // namespace tavelin::core
