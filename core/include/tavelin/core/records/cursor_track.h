#pragma once
// The pointer track written beside a screen recording: samples and clicks in the recording's
// own seconds, positions as fractions of the recorded picture.
#include <array>
#include <vector>

namespace tavelin::core {

struct Click {
    double t = 0.0;
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Click&) const = default;
};

struct CursorTrack {
    // (t, x, y)
    std::vector<std::array<double, 3>> samples;
    std::vector<Click> clicks;
    bool operator==(const CursorTrack&) const = default;
};

}  // namespace tavelin::core
