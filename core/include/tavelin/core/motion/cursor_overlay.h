#pragma once
// Cursor effects of a screen clip: the clip's settings under "cursorFx", a track prepared
// once for drawing, and what to draw at one recording time.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/edit/motion_helpers.h"
#include "tavelin/core/project/clip.h"
#include "tavelin/core/records/cursor_fx.h"
#include "tavelin/core/records/cursor_track.h"

namespace tavelin::core {

// None without the key or for a value the reader refuses.
std::optional<CursorFx> read_cursor_fx(const Clip& clip);
// Stores the settings only while an effect is on (smooth, highlight or a click effect);
// otherwise removes the key, so size and hideStill alone are not kept.
void write_cursor_fx(const CursorFx& fx, Clip& clip);

struct StillSpan {
    double start = 0.0;
    double end = 0.0;
    bool operator==(const StillSpan&) const = default;
};

// The samples sorted and lightly smoothed, and the rests longer than 2 s.
std::pair<std::vector<CursorSample>, std::vector<StillSpan>> cursor_still_spans(
    const std::vector<std::array<double, 3>>& samples);

struct CursorOverlaySource {
    std::vector<CursorSample> samples;
    std::vector<StillSpan> stills;
    std::vector<Click> clicks;
    std::uint64_t fingerprint = 0;
    CursorFx fx;
};

CursorOverlaySource cursor_overlay_source(const CursorTrack& track, const CursorFx& fx,
                                          std::string_view name);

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
    double radius = 0.0;
    double opacity = 0.0;
};

struct CursorOverlay {
    std::optional<CursorDot> cursor;
    std::optional<Spotlight> spotlight;
    std::vector<Ripple> ripples;
};

// Full ripple radius of a cursor size, relative to the picture.
double ripple_radius(CursorSize size);

// Allocates only for ripples.
CursorOverlay cursor_overlay_at(const CursorOverlaySource& source, double t);

}  // namespace tavelin::core
