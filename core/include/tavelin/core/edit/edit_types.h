#pragma once
// The small values the edit operations pass around, and the time rules they all share.
#include <cmath>
#include <compare>
#include <set>
#include <string>

#include "tavelin/core/project/model_helpers.h"

namespace tavelin::core {

// Two times closer than this are the same time; overlap and room tests use the same margin.
inline constexpr double time_epsilon = 1e-6;

// Clip ids and link ids, ascending in byte order.
using IdSet = std::set<std::string>;

// One clip's place on the timeline.
struct ClipSpan {
    std::string id;
    double start = 0.0;
    double end = 0.0;

    bool operator==(const ClipSpan&) const = default;
};

// A new start waiting to be applied.
struct PendingStart {
    std::string clip_id;
    double start = 0.0;

    bool operator==(const PendingStart&) const = default;
};

// One requested move: the clip, the track it should sit on, its new start.
struct ClipMove {
    std::string clip_id;
    std::string track_id;
    double start = 0.0;
};

enum class TrimEdge { Start, End };
enum class NudgeDirection { Forward, Backward };

struct TrackFlags {
    bool muted = false;
    bool hidden = false;
    bool locked = false;

    bool operator==(const TrackFlags&) const = default;
};

// (asset id, source start, source end) of a transcript word whose caption was deleted.
struct HiddenWordEntry {
    std::string asset_id;
    double start = 0.0;
    double end = 0.0;

    bool operator==(const HiddenWordEntry&) const = default;
};

// The frame nearest t; std::round takes halves away from zero.
inline double snap_to_frame(double t, double fps) {
    return std::round(t * fps) / fps;
}

// IEEE total order: -0 before +0, NaNs at the ends by sign. Sorting with it never needs
// the inputs to be clean.
inline bool total_less(double a, double b) {
    return std::strong_order(a, b) < 0;
}

}  // namespace tavelin::core
