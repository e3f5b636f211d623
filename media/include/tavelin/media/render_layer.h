#pragma once
// One clip of a project as the export draws it, and the small per-layer operations that the
// frame plan, the compositor and the preview share.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/core/motion/focus_view.h"
#include "tavelin/core/motion/keyframe_curve.h"
#include "tavelin/core/project/focus_zoom.h"
#include "tavelin/core/project/transform.h"
#include "tavelin/core/records/chroma_key.h"
#include "tavelin/core/records/clip_effect.h"
#include "tavelin/core/records/mask.h"
#include "tavelin/media/clip_color.h"
#include "tavelin/media/frame.h"
#include "tavelin/media/shape.h"
#include "tavelin/media/transition.h"

namespace tavelin::media {

enum class BlendMode : std::uint8_t {
    Normal = 0,
    Screen = 1,
    Multiply = 2,
    Overlay = 3,
    Add = 4,
    Darken = 5,
    SoftLight = 6,
};

// Exact lower-case names only; anything else is normal.
BlendMode parse_blend_mode(std::string_view name);

// Keyframes of one animated value, sorted by time; empty when the value is fixed.
using Lane = std::vector<core::KeyPoint>;

struct AdjustmentLayer {
    ClipColor color;
    std::optional<core::ClipEffect> effect;
    double start = 0.0;  // timeline seconds
    double end = 0.0;
};

struct MovingMask {
    core::Mask mask;
    Lane x;
    Lane y;
    Lane scale;
};

struct TransformLanes {
    Lane x;
    Lane y;
    Lane scale;
    Lane rotation;
    Lane opacity;
};

struct SteadyData {
    Lane x;
    Lane y;
    Lane turn;
    double zoom = 1.0;
};

// An effect over part of the timeline (an adjustment clip's "rangeEffect").
struct RangedEffect {
    std::optional<core::ClipEffect> effect;
    double start = 0.0;
    double end = 0.0;
};

// A fade tied to another clip's focus zooms: one hide flag per zoom of the plan.
struct ZoomFade {
    std::shared_ptr<const core::FocusZoomPlan> plan;
    double start = 0.0;
    double end = 0.0;
    std::vector<bool> hide;
};

struct RenderLayer {
    std::optional<BubbleShape> bubble;
    std::string path;
    std::vector<std::shared_ptr<const AdjustmentLayer>> adjustments;
    std::vector<MovingMask> more_masks;
    ClipColor color;
    std::optional<core::ChromaKey> chroma_key;
    std::optional<core::ClipEffect> effect;
    std::vector<RangedEffect> ranged_effects;
    std::optional<TransitionSide> transition;
    double start = 0.0;
    double duration = 0.0;
    double source_in = 0.0;
    double speed = 1.0;
    std::optional<std::vector<double>> speed_ramp;
    double x = 0.5;
    double y = 0.5;
    double scale = 1.0;
    double rotation = 0.0;  // degrees
    float opacity = 1.0f;
    std::optional<TransformLanes> keyframes;
    double fade_out = 0.0;  // seconds
    core::Crop crop;
    std::optional<SteadyData> steady;
    std::shared_ptr<const core::FocusZoomPlan> focus_plan;
    std::vector<ZoomFade> zoom_fades;
    // A screen recording's pointer path with the clip's cursor settings.
    std::shared_ptr<const core::CursorOverlaySource> cursor;
    double shutter_angle = 0.0;
    std::optional<MovingMask> mask;
    float blur = 0.0f;  // fraction of the output width
    bool still = false;
    bool reversed = false;
    bool flip = false;
    bool motion_blur = false;
    BlendMode blend = BlendMode::Normal;

    double end() const { return start + duration; }
    bool active_at(double t) const { return start <= t && t < start + duration; }
};

// The value of a lane at t; none for an empty lane.
std::optional<double> lane_value_at(const Lane& lane, double t);

struct SteadyOffset {
    double x = 0.0;
    double y = 0.0;
    double turn = 0.0;
    double zoom = 1.0;
};

std::optional<SteadyOffset> steady_offset_at(const RenderLayer& layer, double t);

// Moves, turns (degrees) and zooms the picture about its centre, same size, edges held.
BgraFrame steady_transform(const BgraFrame& picture, double x, double y, double turn, double zoom);

struct KeptFraction {
    double w = 1.0;
    double h = 1.0;
};

KeptFraction crop_kept_fraction(const core::Crop& crop);

// The clip's first mask at clip-local time lt, placed and scaled by its lanes (the size held
// to 0.01 ... 2); none without a mask.
std::optional<core::Mask> clip_mask_at(const RenderLayer& layer, double lt);

// The further masks drawn at clip-local time lt, evaluated like the first, in list order: only
// keyed masks, from 0.3 s before their first x key to 0.3 s after their last.
std::vector<core::Mask> clip_more_masks_at(const RenderLayer& layer, double lt);

// Whether two layers show the same source frames at the same times (one decoder serves both).
bool same_source_timing(const RenderLayer& a, const RenderLayer& b);

bool same_path(std::string_view a, std::string_view b);

void flip_horizontal(BgraFrame& picture);

// apply_colour_mask over the whole picture.
void limit_colour_to_mask(BgraFrame& picture, const BgraFrame& clean, const core::Mask& mask);

}  // namespace tavelin::media
