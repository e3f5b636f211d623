#pragma once
// The camera bubble placed on the frame, and the fade of a bubble while a focus zoom of the
// screen under it looks at the part it covers.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tavelin/core/motion/focus_view.h"
#include "tavelin/core/project/clip.h"
#include "tavelin/core/records/bubble.h"

namespace tavelin::core {

class Aspect;
struct Project;

// The diameter as a fraction of the frame's shorter side.
double bubble_size_fraction(Bubble::Size size);
Result<Bubble::Corner> corner_from_name(std::string_view name);

// Placement on a frame of the aspect, in frame fractions.
std::array<double, 2> bubble_center(const Bubble& bubble, const Aspect& aspect);
// (left, top, right, bottom) of the bubble's square.
std::array<double, 4> bubble_canvas_rect(const Bubble& bubble, const Aspect& aspect);
// Dragged to a point: "at" set so the whole bubble stays on the frame; a point that is not a
// number leaves the bubble where it was.
Bubble bubble_moved_to(const Bubble& bubble, const Aspect& aspect, std::array<double, 2> point);

// Replaces an earlier "bubble" in its place, else appends it.
void write_bubble(const Bubble& bubble, Clip& clip);
// Whether the key "bubble" is there, readable or not.
bool clip_has_bubble(const Clip& clip);

// Stores the bubble and places the clip by it (crop, position, scale); false, with nothing
// changed, for a missing clip, one that is not a media clip or one on a locked track.
bool apply_bubble(Project& project, std::string_view clip_id, const Bubble& bubble);
// The same on any track: the bubble's own commands change a clip whatever its track's lock.
bool apply_bubble_on_any_track(Project& project, std::string_view clip_id, const Bubble& bubble);
// Places every clip with a readable bubble again, after the frame shape or media changed.
void reapply_bubbles(Project& project);

// The pan that centres a point (picture fractions) of a w × h picture in the bubble's square.
std::array<double, 2> bubble_pan_for_point(std::uint32_t width, std::uint32_t height, double zoom,
                                           std::array<double, 2> point);

// A screen clip's zooms seen from a bubble over it: which of them cover the bubble.
struct ZoomCover {
    std::shared_ptr<const FocusZoomPlan> plan;
    std::vector<bool> covers;
    // The screen clip's span on the timeline.
    double start = 0.0;
    double end = 0.0;

    // 0..1: how far the covering zooms hide the bubble at timeline time t.
    double amount_at(double t) const;
};

// rect: (x0, y0, x1, y1) in the screen clip's picture fractions. A zoom covers it when their
// overlap is at least a tenth of the rect.
ZoomCover zoom_cover_for_rect(std::shared_ptr<const FocusZoomPlan> plan, std::array<double, 4> rect,
                              double start, double end);

}  // namespace tavelin::core
