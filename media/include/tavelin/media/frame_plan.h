#pragma once
// What can be decided about one layer of one output frame before its picture is decoded:
// source time, placement, the part of the picture that shows and the size to decode it at.
#include <cstdint>
#include <optional>
#include <utility>

#include "tavelin/media/render_layer.h"
#include "tavelin/media/transition.h"

namespace tavelin::media {

struct ClipView {
    double x = 0.5;
    double y = 0.5;
    double scale = 1.0;
    double rotation = 0.0;  // degrees
    float opacity = 1.0f;
};

struct FramePlan {
    TransitionState transition;
    ClipView view;
    // The drawn rectangle of the decoded picture.
    std::uint32_t src_x = 0;
    std::uint32_t src_y = 0;
    std::uint32_t src_w = 0;
    std::uint32_t src_h = 0;
    // Columns and rows of the kept rectangle beyond the frame's left (right when flipped) and
    // top edges.
    std::uint32_t cut_x = 0;
    std::uint32_t cut_y = 0;
    std::uint32_t crop_w = 0;  // the whole kept rectangle
    std::uint32_t crop_h = 0;
    double centre_x = 0.0;  // output pixels
    double centre_y = 0.0;
    std::uint32_t decode_w = 0;
    std::uint32_t decode_h = 0;
    bool decoded_at_drawn_size = false;
};

struct SourceRegion {
    double left = 0.0;
    double top = 0.0;
    double right = 1.0;
    double bottom = 1.0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

double source_time_for_export(const RenderLayer& layer, double t);
ClipView clip_view_at(const RenderLayer& layer, double t);

// A plan layer's state at timeline time t: the clip's view moved, scaled and faded by the
// transition it is in (neutral outside one). The stage and the export draw from this one state.
struct LayerState {
    TransitionState motion;
    RevealRect reveal;
    ClipView view;
    double x = 0.5;  // fractions of the frame
    double y = 0.5;
    double scale = 1.0;
    double rotation = 0.0;  // degrees: the transition's turn and the view's
    float opacity = 1.0f;
    float motion_opacity = 1.0f;  // the transition's share of the opacity
};
// None outside the layer's span (start <= t < start + duration).
std::optional<LayerState> layer_state_at(const RenderLayer& layer, double t);

double layer_max_scale(const RenderLayer& layer);
// Decoded pictures are larger than this only by a rounding; the cap keeps the aspect.
inline constexpr double kMaxDecodePixels = 32.0 * 1000 * 1000;
std::pair<std::uint32_t, std::uint32_t> layer_decode_size(std::uint32_t out_w, std::uint32_t out_h,
                                                          const RenderLayer& layer);
std::uint32_t decode_divisor(const RenderLayer& layer, std::uint32_t out_w);

// None when the layer is not drawn at t. decoded_w and decoded_h are the delivered picture's
// size times the layer's divisor; native is true for decoders that hand over FFmpeg frames.
std::optional<FramePlan> export_frame_plan(const RenderLayer& layer, std::uint32_t decoded_w,
                                           std::uint32_t decoded_h, std::uint32_t out_w,
                                           std::uint32_t out_h, double t, bool native);
std::optional<SourceRegion> plan_source_region(const FramePlan& plan);

// The effect of a ranged item at t, eased like a clip's own effect.
std::optional<TimedEffect> effect_at(const RangedEffect& item, double t);

}  // namespace tavelin::media
