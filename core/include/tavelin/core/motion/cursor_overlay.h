#pragma once
// Cursor effects of a screen clip: a track prepared once for drawing, and what to draw at one
// recording time.
#include <cstdint>
#include <optional>
#include <vector>

#include "tavelin/core/edit/motion_helpers.h"
#include "tavelin/core/records/cursor_fx.h"
#include "tavelin/core/records/cursor_track.h"

namespace tavelin::core {

struct StillSpan {
    double start = 0.0;
    double end = 0.0;
    bool operator==(const StillSpan&) const = default;
};

struct CursorOverlaySource {
    std::vector<CursorSample> samples;
    std::vector<StillSpan> stills;
    std::vector<Click> clicks;
    std::uint64_t fingerprint = 0;
    CursorFx fx;
};

struct CursorDot {
    double x = 0.0;
    double y = 0.0;
    double opacity = 0.0;
};
struct Spotlight {
    double x = 0.0;
    double y = 0.0;
    double strength = 0.0;
};
struct Ripple {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;  // a fraction of the recorded picture's width
    double opacity = 0.0;
};

struct CursorOverlay {
    std::optional<CursorDot> cursor;
    std::optional<Spotlight> spotlight;
    std::vector<Ripple> ripples;
};

// Not worked out yet: nothing is drawn.
CursorOverlay cursor_overlay_at(const CursorOverlaySource& source, double t);

}  // namespace tavelin::core
