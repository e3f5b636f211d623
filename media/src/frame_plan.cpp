/*
 * Works out how a layer looks at a given time: its source time, placement, opacity, decode size
 * and the rectangle to draw. The layer's own values come first, then keyframes, the focus plan and
 * the fades, and transition motion goes on top. Export planning compares the current scale with
 * the layer's largest to choose between whole-pixel placement and a picture that is scaled later.
 * Nothing is kept between calls, so times may be asked in any order.
 */
#include "tavelin/media/frame_plan.h"

#include <algorithm>
#include <cmath>

#include "pixel_math.h"
#include "tavelin/core/motion/focus_view.h"
#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/motion/zoom_hide.h"
#include "tavelin/media/effect_ease.h"

namespace tavelin::media {
namespace {

double turn_in_circle(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    return a;
}

std::uint32_t at_least(std::uint32_t v, std::uint32_t lo) {
    return std::max(v, lo);
}

bool has_running_ranged_effect(const RenderLayer& layer, double t) {
    return std::any_of(
        layer.ranged_effects.begin(), layer.ranged_effects.end(),
        [&](const RangedEffect& r) { return r.effect && r.start <= t && t < r.end; });
}

// True when no turn, blur, effect or distortion is at work, so the picture could be laid down
// pixel for pixel. Opacity and flip aren't tested, as neither needs resampling, and a straight
// wipe may still be under way.
bool plainly_placed(const RenderLayer& layer, const TransitionState& st, const ClipView& view,
                    bool full, double t) {
    return turn_in_circle(view.rotation) < 0.01 && !(st.blur > 0) && !(layer.blur > 0) &&
           std::abs(st.turn) <= 0.01 && std::abs(st.zoom - 1.0) <= 0.001 && !layer.effect &&
           !has_running_ranged_effect(layer, t) && st.darken == 0 && st.leak == 0 && st.burn == 0 &&
           st.pixelate == 0 && st.split == 0 && st.glitch == 0 && st.stretch_x == 1 &&
           st.stretch_y == 1 && (st.reveal_shape == WipeShape::Straight || full);
}

}  // namespace

// Times outside the layer are held to its ends. With source_in 10, speed 2 and duration 4, one
// second in gives 12, or 10 + (4 - 1) * 2 = 16 when reversed.
double source_time_for_export(const RenderLayer& layer, double t) {
    const double d = layer.duration;
    double local = std::clamp(t - layer.start, 0.0, std::max(d, 0.0));
    if (layer.speed_ramp && layer.speed_ramp->size() >= 2 && !layer.still) {
        if (layer.reversed) local = d - local;
        return layer.source_in +
               core::ramp_source_time(*layer.speed_ramp, d * layer.speed, d, local);
    }
    return layer.source_in + (layer.reversed ? d - local : local) * layer.speed;
}

// Lanes and the focus plan take time since the layer's start, but zoom_hide_amount takes t itself.
// A lane that gives no value leaves the layer's own in place.
ClipView clip_view_at(const RenderLayer& layer, double t) {
    ClipView v{layer.x, layer.y, layer.scale, layer.rotation, layer.opacity};
    const double lt = t - layer.start;
    if (layer.keyframes) {
        const TransformLanes& k = *layer.keyframes;
        if (auto a = lane_value_at(k.x, lt)) v.x = *a;
        if (auto a = lane_value_at(k.y, lt)) v.y = *a;
        if (auto a = lane_value_at(k.scale, lt)) v.scale = *a;
        if (auto a = lane_value_at(k.rotation, lt)) v.rotation = *a;
        if (auto a = lane_value_at(k.opacity, lt)) v.opacity = float(*a);
    }
    if (layer.focus_plan) {
        const core::PictureView f = core::focus_view_at(*layer.focus_plan, {v.x, v.y, v.scale}, lt);
        v.x = f.x;
        v.y = f.y;
        v.scale = f.scale;
    }
    double hide = 0.0;
    for (const ZoomFade& z : layer.zoom_fades) {
        if (!z.plan) continue;
        const double h = core::zoom_hide_amount(*z.plan, z.start, z.end, z.hide, t);
        // The strongest fade counts; overlapping ones don't add up.
        if (!std::isnan(h)) hide = std::max(hide, h);
    }
    if (!layer.zoom_fades.empty()) v.opacity *= float(1.0 - hide);
    if (layer.fade_out > 0)
        v.opacity *=
            float(std::clamp((layer.start + layer.duration - t) / layer.fade_out, 0.0, 1.0));
    return v;
}

// Doesn't depend on the time, so one decode size can serve the whole layer. Keyframes below the
// layer's own scale don't lower it.
double layer_max_scale(const RenderLayer& layer) {
    double m = layer.scale;
    if (layer.keyframes) {
        for (const core::KeyPoint& k : layer.keyframes->scale)
            if (!std::isnan(k.value)) m = std::max(m, k.value);
    }
    if (layer.focus_plan) m *= core::max_focus_zoom_factor(*layer.focus_plan);
    return m;
}

// Asks for enough pixels that the part left by the crop still fills its drawn size: an output 1080
// wide, at scale 1 with half the width kept, needs 2160.
std::pair<std::uint32_t, std::uint32_t> layer_decode_size(std::uint32_t out_w, std::uint32_t out_h,
                                                          const RenderLayer& layer) {
    const KeptFraction kept = crop_kept_fraction(layer.crop);
    const double m = layer_max_scale(layer);
    double w = std::round(out_w * m / kept.w);
    double h = std::round(out_h * m / kept.h);
    if (w * h > kMaxDecodePixels) {
        // A deep zoom on a tall frame would otherwise ask the decoder for gigabytes a frame.
        const double f = std::sqrt(kMaxDecodePixels / (w * h));
        w = std::round(w * f);
        h = std::round(h * f);
    }
    return {at_least(detail::saturate_u32(w), 2), at_least(detail::saturate_u32(h), 2)};
}

// A blurred layer can do with fewer pixels: at 1920 wide, blur 0.005 rounds to 10 and gives 2,
// while 0.01 rounds to 19 and gives 8. The negated test sends NaN to 1.
std::uint32_t decode_divisor(const RenderLayer& layer, std::uint32_t out_w) {
    if (layer.steady || turn_in_circle(layer.rotation) >= 0.01) return 1;
    const float r = std::round(float(out_w) * layer.blur);
    if (!(r >= 6)) return 1;
    if (r < 12) return 2;
    if (r < 16) return 4;
    return 8;
}

namespace {

LayerState state_of(const RenderLayer& layer, double t) {
    LayerState s;
    if (layer.transition) s.motion = transition_state_at(*layer.transition, t);
    s.reveal = reveal_rect(s.motion);
    s.view = clip_view_at(layer, t);
    s.x = s.view.x + s.motion.dx;
    s.y = s.view.y + s.motion.dy;
    s.scale = s.view.scale * s.motion.zoom;
    s.motion_opacity = s.motion.fade;
    s.opacity = s.view.opacity * s.motion.fade;
    s.rotation = s.motion.turn + s.view.rotation;
    return s;
}

}  // namespace

std::optional<LayerState> layer_state_at(const RenderLayer& layer, double t) {
    if (!layer.active_at(t)) return std::nullopt;
    return state_of(layer, t);
}

// Returns no plan when the transition hides the layer or whole-pixel placement puts it outside the
// output. Unlike layer_state_at, it doesn't check that the layer is active at t.
std::optional<FramePlan> export_frame_plan(const RenderLayer& layer, std::uint32_t decoded_w,
                                           std::uint32_t decoded_h, std::uint32_t out_w,
                                           std::uint32_t out_h, double t, bool native) {
    FramePlan plan;
    bool full = true;
    const LayerState state = state_of(layer, t);
    if (layer.transition) {
        if (!(state.motion.fade > 0) || !(state.motion.reveal > 0)) return std::nullopt;
        full = state.motion.reveal >= 1;
    }
    plan.transition = state.motion;
    plan.view = state.view;
    const TransitionState& st = plan.transition;
    const double px = state.x;
    const double py = state.y;
    const bool plain = plainly_placed(layer, st, plan.view, full, t);
    const double m = layer_max_scale(layer);
    const double scale = plan.view.scale;
    // A plain layer below its largest scale can be decoded at its drawn size and needs no scaling
    // after: m = 2, scale 1 and 3840 decoded gives 1920.
    if (native && plain && !layer.steady && scale < m - 0.000001) {
        const double f = std::clamp(scale / m, 0.0, 1.0);
        auto side = [&](std::uint32_t v) {
            const std::uint32_t r = detail::saturate_u32(std::round(v * f));
            return r < 3 ? 2u : r;
        };
        plan.decode_w = side(decoded_w);
        plan.decode_h = side(decoded_h);
        plan.decoded_at_drawn_size = true;
    } else {
        plan.decode_w = decoded_w;
        plan.decode_h = decoded_h;
    }
    const CropRect kept =
        crop_rect(std::max(plan.decode_w, 1u), std::max(plan.decode_h, 1u), layer.crop);
    plan.crop_w = kept.w;
    plan.crop_h = kept.h;
    plan.centre_x = px * out_w;
    plan.centre_y = py * out_h;
    plan.src_x = kept.x;
    plan.src_y = kept.y;
    plan.src_w = kept.w;
    plan.src_h = kept.h;
    // One decoded pixel now covers one output pixel, so the corner is rounded and whatever lies
    // off the output is cut. A crop 200 wide centred at 50 starts at -50, loses 50 columns and
    // leaves 150 centred at 75.
    if (plain && (plan.decoded_at_drawn_size || scale >= m - 0.000001)) {
        auto corner = [](double v) { return std::isnan(v) ? 0.0 : std::round(v); };
        const double x0 = corner(plan.centre_x - kept.w / 2.0);
        const double y0 = corner(plan.centre_y - kept.h / 2.0);
        const double w = kept.w, h = kept.h;
        const double left = std::clamp(-x0, 0.0, w);
        const double right = std::clamp(double(out_w) - x0, 0.0, w);
        const double top = std::clamp(-y0, 0.0, h);
        const double bottom = std::clamp(double(out_h) - y0, 0.0, h);
        if (right <= left || bottom <= top) return std::nullopt;
        plan.centre_x = x0 + left + (right - left) / 2;
        plan.centre_y = y0 + top + (bottom - top) / 2;
        // A flipped layer is drawn mirrored, so columns cut at the output's right come off the
        // source's left.
        plan.cut_x = std::uint32_t(layer.flip ? w - right : left);
        plan.cut_y = std::uint32_t(top);
        plan.src_x = kept.x + plan.cut_x;
        plan.src_y = kept.y + plan.cut_y;
        plan.src_w = std::uint32_t(right - left);
        plan.src_h = std::uint32_t(bottom - top);
    }
    return plan;
}

// No region means the whole decoded picture. Otherwise the edges are fractions: src_x 480 and
// src_w 960 of 1920 give 0.25 and 0.75.
std::optional<SourceRegion> plan_source_region(const FramePlan& p) {
    if (!p.decoded_at_drawn_size && p.src_x == 0 && p.src_y == 0 && p.src_w == p.decode_w &&
        p.src_h == p.decode_h)
        return std::nullopt;
    const double w = std::max(p.decode_w, 1u), h = std::max(p.decode_h, 1u);
    return SourceRegion{p.src_x / w, p.src_y / h, (p.src_x + p.src_w) / w, (p.src_y + p.src_h) / h,
                        p.src_w,     p.src_h};
}

// Doesn't check that t is inside the item's range. The clock is read from the eased effect, so
// easing has to come first.
std::optional<TimedEffect> effect_at(const RangedEffect& item, double t) {
    if (!item.effect) return std::nullopt;
    const double c = t - item.start;
    core::ClipEffect e = eased_effect(*item.effect, c, item.end - item.start);
    return TimedEffect{e, effect_clock(e, c)};
}

}  // namespace tavelin::media
