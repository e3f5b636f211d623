#pragma once
// Focus zooms at playback: a clip's zooms prepared once (re-measured inside the crop, made
// one after another), then evaluated per frame without allocating.
#include <optional>
#include <vector>

#include "tavelin/core/project/clip.h"

namespace tavelin::core {

struct FocusZoomPlan {
    std::vector<FocusZoom> zooms;
    // The cropped picture fitted into the canvas at scale 1, in canvas fractions.
    double picture_width = 1.0;
    double picture_height = 1.0;
};

// Where the clip's picture sits: its centre in canvas fractions and the factor on its fitted
// size.
struct PictureView {
    double x = 0.5;
    double y = 0.5;
    double scale = 1.0;
    bool operator==(const PictureView&) const = default;
};

struct FocusPhase {
    enum class Kind { None, EasingIn, Holding, EasingOut, Between };
    Kind kind = Kind::None;
    // Indexes into the plan's zooms; `to` only for Between.
    std::size_t zoom = 0;
    std::size_t to = 0;
    double amount = 0.0;
};

// None without zooms.
std::optional<FocusZoomPlan> focus_zoom_plan(const MediaClip& clip, double picture_width,
                                             double picture_height);
FocusPhase focus_phase_at(const FocusZoomPlan& plan, double t);
PictureView zoom_box_view(const FocusZoomPlan& plan, std::size_t zoom, const PictureView& base,
                          double t);
PictureView focus_view_at(const FocusZoomPlan& plan, const PictureView& base, double t);
// 1..6: how many times the zoom magnifies its box.
double focus_zoom_factor(const FocusZoom& zoom);
double max_focus_zoom_factor(const FocusZoomPlan& plan);

struct ZoomBox {
    double x = 0.0;
    double y = 0.0;
    double w = 1.0;
    double h = 1.0;
    bool operator==(const ZoomBox&) const = default;
};
// Sides within 1/6..1, then the box inside the picture.
ZoomBox normalize_zoom_box(ZoomBox box);

void sort_focus_zooms(MediaClip& clip);

}  // namespace tavelin::core
