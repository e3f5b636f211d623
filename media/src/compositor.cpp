/*
 * Builds one output frame by drawing the layers' pictures in order onto a single BGRA canvas.
 * compose_layers walks the items and calls compose_frame, which takes a picture, colours, masks,
 * transforms and blurs it, then places it. They share the canvas's painted flag: until it is set,
 * the canvas bytes mean nothing and must be blackened or replaced before use. layer_steps sums up
 * what a layer does at a given time, and the shortcuts consult it before leaving work out. Canvas
 * buffers are recycled through SpareCanvases, and scalers are kept per layer.
 */
#include "tavelin/media/compositor.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "parallel.h"
#include "pixel_math.h"
#include "plain_frame.h"
#include "tavelin/media/cursor_overlay.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/effect_ease.h"
#include "tavelin/media/film_bars.h"
#include "tavelin/media/frame_ops.h"
#include "tavelin/media/mask.h"
#include "tavelin/media/shape.h"

namespace tavelin::media {
namespace {

constexpr std::uint32_t kOpaqueBlack = 0xff000000u;

void fill_black(std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        bytes[i] = bytes[i + 1] = bytes[i + 2] = 0;
        bytes[i + 3] = std::uint8_t(kOpaqueBlack >> 24);
    }
}

// Keeps at most two buffers, and only of the current frame's length; otherwise the bytes stay with
// the caller's vector.
void give_back(SpareCanvases& spares, std::vector<std::uint8_t>&& bytes, std::size_t length) {
    if (bytes.size() == length && spares.size() < 2) spares.push_back(std::move(bytes));
}

// A recycled buffer still holds an old picture, so code that gets one must go by painted and not
// count on zeros. Spares of another length are dropped on the way.
std::vector<std::uint8_t> take_canvas(SpareCanvases& spares, std::size_t length) {
    while (!spares.empty()) {
        std::vector<std::uint8_t> b = std::move(spares.back());
        spares.pop_back();
        if (b.size() == length) return b;
    }
    return std::vector<std::uint8_t>(length, 0);
}

bool format_has_alpha(const AVFrame* f) {
    if (!f) return false;
    // An unknown format has no descriptor and counts as having no alpha.
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    return d && (d->flags & AV_PIX_FMT_FLAG_ALPHA);
}

bool all_opaque(const BgraFrame& p) {
    for (std::size_t i = 3; i < p.data.size(); i += 4)
        if (p.data[i] != 255) return false;
    return true;
}

// Gets the layer's picture as BGRA from whichever of the three forms the item holds. An owned
// picture is moved out, so such an item can be drawn only once; a still is shared and therefore
// copied or cropped. No result means the layer is left out of this frame.
std::optional<BgraFrame> take_picture(LayerFrame& item, ScalerCache& scalers) {
    const FramePlan& plan = item.plan;
    if (auto* owned = std::get_if<BgraFrame>(&item.picture)) return std::move(*owned);
    if (auto* still = std::get_if<std::shared_ptr<const BgraFrame>>(&item.picture)) {
        if (!*still) return std::nullopt;
        const BgraFrame& s = **still;
        if (plan.src_x == 0 && plan.src_y == 0 && plan.src_w == s.width && plan.src_h == s.height)
            return s;
        return crop_to_rect(s, {plan.src_x, plan.src_y, plan.src_w, plan.src_h});
    }
    auto& d = std::get<DecodedPicture>(item.picture);
    if (!d.frame) return std::nullopt;
    // One scaler set per layer index, made on first use and kept by the caller's cache for later
    // frames.
    auto it = scalers.find(item.layer);
    if (it == scalers.end()) {
        auto made = new_scaler_set();
        if (!made) return std::nullopt;
        it = scalers.emplace(item.layer, std::move(*made)).first;
    }
    auto converted = scale_frame(d.frame.get(), d.rotation, d.rect, d.width, d.height, d.time,
                                 it->second, item.divisor >= 2);
    if (!converted) return std::nullopt;
    return std::move(*converted);
}

bool adjustment_effect_running(const RenderLayer& l, double t) {
    // The end is exclusive: an adjustment from 2 to 5 covers t = 2 but not t = 5, so two that meet
    // do not overlap.
    return std::any_of(l.adjustments.begin(), l.adjustments.end(), [&](const auto& a) {
        return a && a->effect && a->start <= t && t < a->end;
    });
}

double bars_ratio(core::FilmBarRatio r) {
    switch (r) {
        case core::FilmBarRatio::Scope239:
            return 2.39;
        case core::FilmBarRatio::Univisium200:
            return 2.0;
        case core::FilmBarRatio::Flat185:
            return 1.85;
        case core::FilmBarRatio::Academy43:
            return 4.0 / 3.0;
        case core::FilmBarRatio::Classic:
            break;
    }
    // Classic has no fixed ratio here; callers must rule out the 0 before dividing by it.
    return 0.0;
}

// The steps compose_frame takes for a layer at time t beyond placing its picture. The
// shortcuts that leave work out (a backdrop under an opaque picture, a decoded frame passed
// through as it is, a picture that replaces the canvas) each read this one account, so a step
// added to compose_frame is added here once and no shortcut can miss it.
struct LayerSteps {
    // The layer's own steps.
    bool still = false;
    bool steadied = false;
    bool keyed = false;
    bool masked = false;       // any mask, of any effect
    bool hiding_mask = false;  // the clip's mask hides what it covers
    bool effect = false;
    bool ranged_effect = false;      // a ranged effect runs at t
    bool adjustment = false;         // an adjustment layer covers t
    bool adjustment_effect = false;  // one with an effect covers t
    bool cursor = false;
    bool bubble = false;
    bool flipped = false;
    bool blended = false;  // a blend mode other than normal
    bool motion_blurred = false;
    bool recoloured = false;  // a look, bars, curves, a LUT or a grade
    bool bars_moved = false;
    // The transition and the placement at t.
    bool see_through = false;   // opacity and fade leave it less than opaque
    bool partly_drawn = false;  // a reveal or a stretch short of whole
    bool flashed = false;
    bool transition_effect = false;  // darken, leak, burn, pixelate, split or glitch
    bool blurred = false;            // the layer's blur or the transition's
    bool zoomed = false;
    bool turned = false;
    bool shrunk = false;  // drawn smaller than decoded
    // The drawing's centre is the canvas's, within a millionth of a pixel.
    bool centred = false;
};

double turn_of(const FramePlan& plan) {
    // Brings the sum of both rotations into 0 to 360: -90 becomes 270. A tiny negative turn of
    // -0.005 becomes 359.995 and so still counts as a turn.
    double a = std::fmod(plan.transition.turn + plan.view.rotation, 360.0);
    if (a < 0) a += 360.0;
    return a;
}

// offsets: the layer's motion-blur offsets at t when the caller has them already.
LayerSteps layer_steps(const RenderLayer& L, const FramePlan& plan, double t, std::uint32_t W,
                       std::uint32_t H, const std::vector<Offset>* offsets = nullptr) {
    const TransitionState& st = plan.transition;
    // Tests below written as a negation, such as !(x >= 1), come out true for NaN, so a broken
    // number switches a shortcut off and not on.
    LayerSteps s;
    s.still = L.still;
    s.steadied = bool(L.steady);
    s.keyed = bool(L.chroma_key);
    s.masked = L.mask || !L.more_masks.empty();
    s.hiding_mask = L.mask && L.mask->mask.effect == core::MaskEffect::Hide;
    s.effect = bool(L.effect);
    s.ranged_effect =
        std::any_of(L.ranged_effects.begin(), L.ranged_effects.end(),
                    [&](const RangedEffect& r) { return r.effect && r.start <= t && t < r.end; });
    s.adjustment = std::any_of(L.adjustments.begin(), L.adjustments.end(),
                               [&](const auto& a) { return a && a->start <= t && t < a->end; });
    s.adjustment_effect = adjustment_effect_running(L, t);
    s.cursor = bool(L.cursor);
    s.bubble = L.bubble && *L.bubble != BubbleShape::Off;
    s.flipped = L.flip;
    s.blended = L.blend != BlendMode::Normal;
    // New clips carry motion blur switched on; it only draws anything while the clip moves.
    s.motion_blurred =
        L.motion_blur && !(offsets ? *offsets : motion_blur_offsets(L, t, W, H)).empty();
    // Bars count as recolouring even when the rest of the look changes nothing, since they cover
    // pixels.
    const ClipColor& c = L.color;
    s.recoloured =
        !look_changes_nothing(c.look) || c.look.bars != 0 || c.curves || c.lut || c.grade;
    s.bars_moved = c.look.bars > 0 && c.look.bars_y_offset != 0;
    s.see_through = !(plan.view.opacity * st.fade >= 1);
    s.partly_drawn = !(st.reveal >= 1) || !(st.stretch_x >= 1) || !(st.stretch_y >= 1);
    s.flashed = st.flash > 0;
    s.transition_effect = st.darken > 0 || st.leak > 0 || st.burn > 0 || st.pixelate > 0 ||
                          st.split > 0 || st.glitch > 0;
    s.blurred = L.blur > 0 || st.blur > 0 || !(st.blur + L.blur <= 0);
    s.zoomed = !(std::abs(st.zoom - 1.0) <= 0.001);
    s.turned = !(turn_of(plan) < 0.01);
    // The same test, with the same tolerance, decides the shrink in compose_frame and the
    // measuring in opaque_cover; the three must stay in step.
    s.shrunk = !plan.decoded_at_drawn_size && layer_max_scale(L) - 0.000001 > plan.view.scale;
    s.centred = std::abs(plan.centre_x - W / 2.0) < 0.000001 &&
                std::abs(plan.centre_y - H / 2.0) < 0.000001;
    return s;
}

// Drawn as it is, over nothing that shows through: the picture's pixels are the frame's.
bool draws_plainly(const LayerSteps& s) {
    return !s.see_through && !s.partly_drawn && !s.keyed && !s.effect && !s.adjustment_effect &&
           !s.bubble && !s.hiding_mask;
}

// Rounds a side to whole pixels, with lo as the smallest allowed result.
std::uint32_t side_of(double v, std::uint32_t lo) {
    return std::max(detail::saturate_u32(std::round(v)), lo);
}

bool same_transition(const std::optional<TransitionSide>& a,
                     const std::optional<TransitionSide>& b) {
    // Two absent transitions match; one absent and one present do not.
    if (!a || !b) return !a && !b;
    return a->start == b->start && a->duration == b->duration && a->kind == b->kind &&
           a->direction == b->direction && a->outgoing == b->outgoing;
}

// Where `top`, drawn right after a backdrop, will put opaque pixels for certain: its picture
// rectangle less a margin for rounding. None unless every step of its drawing keeps it an
// upright, opaque, wholly drawn rectangle.
std::optional<PixelWindow> opaque_cover(const std::vector<RenderLayer>& layers,
                                        const LayerFrame& top, double t, std::uint32_t W,
                                        std::uint32_t H) {
    // A reduced decode (divisor above 1) or possible alpha rules the cover out before the costlier
    // checks.
    if (top.layer >= layers.size() || top.source_alpha || top.divisor != 1) return std::nullopt;
    const auto* d = std::get_if<DecodedPicture>(&top.picture);
    if (!d || !d->frame || format_has_alpha(d->frame.get())) return std::nullopt;
    const RenderLayer& L = layers[top.layer];
    const FramePlan& plan = top.plan;
    const LayerSteps s = layer_steps(L, plan, t, W, H);
    // Only steps that keep it an upright, opaque, wholly drawn rectangle; a smaller drawing is
    // measured below.
    if (s.still || s.steadied || s.keyed || s.masked || s.effect || s.cursor || s.bubble ||
        s.blended || s.blurred || s.adjustment_effect || s.ranged_effect || s.motion_blurred ||
        s.bars_moved || s.see_through || s.partly_drawn || s.transition_effect || s.zoomed ||
        s.turned)
        return std::nullopt;
    double w = plan.src_w, h = plan.src_h;
    const double m = layer_max_scale(L);
    // Shrinks the measured size just as compose_frame will shrink the picture.
    if (!plan.decoded_at_drawn_size && m - 0.000001 > plan.view.scale) {
        w = w * plan.view.scale / m;
        h = h * plan.view.scale / m;
    }
    // A source 1920 wide with largest scale 1, drawn at 0.5 and centred at x = 960, spans 480 to
    // 1440; the margin makes that 482 to 1438.
    constexpr long kMargin = 2;
    const long x0 = std::max(std::lround(plan.centre_x - w / 2) + kMargin, 0L);
    const long y0 = std::max(std::lround(plan.centre_y - h / 2) + kMargin, 0L);
    const long x1 = std::min(std::lround(plan.centre_x + w / 2) - kMargin, long(W));
    const long y1 = std::min(std::lround(plan.centre_y + h / 2) - kMargin, long(H));
    // A picture off the canvas, or too small to outlast the margin, covers nothing.
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return PixelWindow{std::uint32_t(x0), std::uint32_t(x1), std::uint32_t(y0), std::uint32_t(y1)};
}

// Fills the canvas pixels the cover left transparent from the backdrop drawn whole: the frame
// is then what drawing the backdrop whole would have given.
void fill_uncovered(const std::vector<RenderLayer>& layers, LayerFrame& backdrop,
                    const PixelWindow& hole, std::uint32_t W, std::uint32_t H, double t,
                    Canvas& canvas, SpareCanvases& spares, ScalerCache& scalers) {
    auto& px = canvas.picture.data;
    // Alpha 0 marks a pixel that neither the backdrop nor the cover has filled.
    auto open = [&](std::uint32_t x, std::uint32_t y) {
        return px[(std::size_t(y) * W + x) * 4 + 3] == 0;
    };
    // Usually nothing is open: each row is read whole, without a test per pixel to leave early,
    // so the compiler reads it many pixels at a time.
    bool any = false;
    for (std::uint32_t y = hole.y0; y < hole.y1 && !any; ++y) {
        const std::uint8_t* row = &px[(std::size_t(y) * W + hole.x0) * 4 + 3];
        bool row_open = false;
        for (std::uint32_t i = 0; i < hole.x1 - hole.x0; ++i)
            row_open |= row[std::size_t(i) * 4] == 0;
        any = row_open;
    }
    if (!any) return;
    Canvas whole;
    whole.picture.width = W;
    whole.picture.height = H;
    whole.picture.data = take_canvas(spares, px.size());
    // Called without a covered window, so this time the backdrop leaves nothing out.
    compose_frame(layers, backdrop, W, H, t, whole, spares, scalers);
    // If the backdrop could not be drawn, the open pixels are copied from opaque black.
    if (!whole.painted) fill_black(whole.picture.data);
    for (std::uint32_t y = hole.y0; y < hole.y1; ++y)
        for (std::uint32_t x = hole.x0; x < hole.x1; ++x)
            if (open(x, y))
                std::memcpy(&px[(std::size_t(y) * W + x) * 4],
                            &whole.picture.data[(std::size_t(y) * W + x) * 4], 4);
    give_back(spares, std::move(whole.picture.data), px.size());
}

}  // namespace

// Draws one layer onto the canvas. The item's picture may be moved out, so it should not be drawn
// again. When there is no picture, or a scaled-up blurred one misses the canvas, it returns with
// the canvas and its painted flag untouched. The order of the steps is part of the result: each
// one sees the pixels the previous one left. covered, when given, is a canvas window that a later
// layer will hide.
void compose_frame(const std::vector<RenderLayer>& layers, LayerFrame& item, std::uint32_t W,
                   std::uint32_t H, double t, Canvas& canvas, SpareCanvases& spares,
                   ScalerCache& scalers, const PixelWindow* covered) {
    if (item.layer >= layers.size()) return;
    const RenderLayer& L = layers[item.layer];
    const FramePlan& plan = item.plan;
    const TransitionState& st = plan.transition;
    const double lt = t - L.start;
    // The picture may have been decoded at 1/d of its size, so the clip's rectangle is divided as
    // well: a cut at 100 with d = 2 starts at pixel 50.
    const std::uint32_t d = std::max(item.divisor, 1u);
    const std::uint32_t rx = plan.cut_x / d, ry = plan.cut_y / d;
    const std::uint32_t rw = plan.crop_w / d, rh = plan.crop_h / d;
    // Stills are always treated as possibly transparent, whatever their pixels hold.
    const bool source_alpha =
        item.source_alpha || L.still ||
        (std::holds_alternative<DecodedPicture>(item.picture) &&
         format_has_alpha(std::get<DecodedPicture>(item.picture).frame.get()));

    auto taken = take_picture(item, scalers);
    if (!taken) return;
    BgraFrame pic = std::move(*taken);

    if (auto s = steady_offset_at(L, t)) {
        pic = steady_transform(pic, s->x, s->y, s->turn, s->zoom);
        if (!(plan.src_x == 0 && plan.src_y == 0 && plan.src_w == pic.width &&
              plan.src_h == pic.height))
            pic = crop_to_rect(pic, {plan.src_x, plan.src_y, plan.src_w, plan.src_h});
    }
    // Keying comes before the colour steps, so the key is compared with the source's own colours
    // and not with graded ones.
    if (L.chroma_key) chroma_key(pic, *L.chroma_key);

    const std::optional<core::Mask> mask = clip_mask_at(L, lt);
    const bool colour_mask = mask && mask->effect == core::MaskEffect::Colour;
    std::optional<BgraFrame> clean;
    // Kept from before the colour and effects, because the colour mask needs both versions of the
    // picture. Only this kind of mask pays for the copy.
    if (colour_mask) clean = pic;

    apply_clip_color(L.color, pic, rx, ry, rw, rh, t);
    if (L.effect) {
        // The clip's own effect runs on time since the clip's start, lt; ranged effects below are
        // given the timeline time t.
        const core::ClipEffect e = eased_effect(*L.effect, lt, L.duration);
        apply_clip_effect(e, pic, effect_clock(e, lt));
    }
    for (const RangedEffect& r : L.ranged_effects) {
        if (!(r.start <= t && t < r.end)) continue;
        if (auto e = effect_at(r, t)) apply_clip_effect(e->effect, pic, e->time);
    }
    // Done before the adjustment layers, so their colour is not confined by the clip's colour
    // mask.
    if (colour_mask) apply_colour_mask(pic, *clean, *mask, rx, ry, rw, rh);

    for (const auto& adj : L.adjustments) {
        if (!adj || !(adj->start <= t && t < adj->end)) continue;
        std::optional<TimedEffect> e;
        if (adj->effect) {
            // An adjustment's effect is eased over the adjustment's own span: at t = 7 in one that
            // runs from 5 to 10 it is 2 seconds in, of 5.
            const double at = t - adj->start;
            const core::ClipEffect eased = eased_effect(*adj->effect, at, adj->end - adj->start);
            e = TimedEffect{eased, effect_clock(eased, at)};
        }
        apply_clip_color(adj->color, pic, rx, ry, rw, rh, t, e);
    }

    if (L.cursor) {
        // A still has no running source time, so the cursor is taken at its in point.
        const double source = L.still ? L.source_in : source_time_for_export(L, t);
        overlay_cursor(pic, rx, ry, rw, rh, L.crop, source, *L.cursor);
    }
    // The cursor is already in the picture here, so masks and the bubble shape cut it too.
    if (mask) apply_mask(pic, *mask, rx, ry, rw, rh);
    for (const core::Mask& m : clip_more_masks_at(L, lt)) apply_mask(pic, m, rx, ry, rw, rh);
    if (L.bubble) cut_bubble_shape(pic, rx, ry, rw, rh, L.bubble);
    // Flipping after the masks mirrors them along with the picture: a mask on the left ends up on
    // the right.
    if (L.flip) flip_horizontal(pic);

    if (st.flash > 0) flash_white(pic, st.flash);
    render_transition(pic, st);

    if (const double a = turn_of(plan); a >= 0.01) pic = rotate_frame(pic, a);

    if (!plan.decoded_at_drawn_size) {
        const double m = layer_max_scale(L);
        const double s = plan.view.scale;
        // The picture is sized for the layer's largest scale, so it shrinks by s / m: 1000 pixels
        // with m = 2 and s = 1 become 500. A side never drops below one pixel.
        if (m - 0.000001 > s)
            pic = resize_frame(pic, side_of(pic.width * s / m, 1), side_of(pic.height * s / m, 1));
    }

    double cx = plan.centre_x, cy = plan.centre_y;
    const core::Look& look = L.color.look;
    // Moves the picture to follow shifted film bars. Classic is excluded because its ratio of 0
    // would be a divisor.
    if (look.bars > 0 && H > 0 && look.bars_y_offset != 0 &&
        look.bars_ratio != core::FilmBarRatio::Classic) {
        const double r = bars_ratio(look.bars_ratio);
        const double h = H;
        // An offset of 1 moves the centre by the height of one bar: at 1920x1080 and 2.39 the open
        // strip is about 803 high, which leaves 277 for two bars, so about 138. A canvas already
        // wider than the ratio gives 0.
        cy += look.bars_y_offset * std::max(0.0, h - std::min(W / r, h)) / h * 0.5 * h;
    }

    const float alpha = plan.view.opacity * st.fade;
    // Worked out once and handed to layer_steps, which would otherwise compute the same offsets
    // again.
    const std::vector<Offset> offsets =
        L.motion_blur ? motion_blur_offsets(L, t, W, H) : std::vector<Offset>{};
    const bool plain_over = draws_plainly(layer_steps(L, plan, t, W, H, &offsets));

    const float b = st.blur + L.blur;
    if (b > 0) {
        // Blur is a fraction of the canvas width: 0.02 at 1920 is a radius of 38.
        const std::uint32_t radius = detail::saturate_u32(std::round(b * float(W)));
        if (d == 1) {
            pic = fast_blur(pic, radius);
        } else {
            // The picture is 1/d in size, so the radius shrinks with it: 38 becomes 19 at d = 2.
            // It stays at least 1, so a small blur does not vanish.
            pic = blur_frame(pic, std::max(radius / d, 1u));
            const std::uint32_t fw = pic.width * d, fh = pic.height * d;
            if (std::abs(st.zoom - 1.0) > 0.001) {
                // A zoom still to come changes which part lands on the canvas, so the whole
                // picture is scaled back up first.
                pic = resize_frame(pic, fw, fh);
            } else {
                // Only the part that lands on the canvas is scaled back up.
                const long left = std::lround(cx - fw / 2.0);
                const long top = std::lround(cy - fh / 2.0);
                const long x0 = std::clamp(-left, 0L, long(fw));
                const long x1 = std::clamp(long(W) - left, 0L, long(fw));
                const long y0 = std::clamp(-top, 0L, long(fh));
                const long y1 = std::clamp(long(H) - top, 0L, long(fh));
                // Nothing of the picture lies on the canvas.
                if (x1 <= x0 || y1 <= y0) return;
                // A backdrop filling the empty canvas leaves out what the layer over it hides.
                std::optional<PixelWindow> skip;
                // Leaving pixels out is allowed only if this picture will replace the whole empty
                // canvas; otherwise the gap would be blended as if it were part of the picture.
                if (covered && !canvas.painted && plain_over && !source_alpha && offsets.empty() &&
                    left + x0 == 0 && top + y0 == 0 && x1 - x0 == long(W) && y1 - y0 == long(H))
                    skip = PixelWindow{
                        std::uint32_t(covered->x0 - left), std::uint32_t(covered->x1 - left),
                        std::uint32_t(covered->y0 - top), std::uint32_t(covered->y1 - top)};
                pic = scale_frame_region(pic, fw, fh, std::uint32_t(x0), std::uint32_t(x1),
                                         std::uint32_t(y0), std::uint32_t(y1),
                                         skip ? &*skip : nullptr);
                // The picture is now only the cut-out part, so the centre moves to that part's
                // middle; in the example above, -140 + (140 + 2060) / 2 = 960 again.
                cx = double(left) + (x0 + x1) / 2.0;
                cy = double(top) + (y0 + y1) / 2.0;
            }
        }
    }
    // Zoom allows a side of 0, unlike the shrink above, which keeps at least one pixel.
    if (std::abs(st.zoom - 1.0) > 0.001)
        pic = resize_frame(pic, side_of(pic.width * st.zoom, 0), side_of(pic.height * st.zoom, 0));

    // True when the picture can simply become the canvas: same size, centred and opaque. The scan
    // in all_opaque stands last, so it runs only when the cheaper tests have passed.
    const bool full_frame =
        pic.width == W && pic.height == H && std::abs(cx - W / 2.0) < 0.000001 &&
        std::abs(cy - H / 2.0) < 0.000001 && plain_over && (!source_alpha || all_opaque(pic));

    const std::size_t length = std::size_t(W) * H * 4;
    // Only a straight wipe is cut by a rectangle at this point; other shapes draw with the default
    // one.
    const RevealRect reveal =
        st.reveal_shape != WipeShape::Straight ? RevealRect{} : reveal_rect(st);
    if (!offsets.empty()) {
        // A recycled buffer may hold an old frame, so it is blackened before something is blended
        // into it.
        if (!canvas.painted) fill_black(canvas.picture.data);
        draw_layer_motion_blurred(canvas.picture.data, W, H, pic, reveal, cx, cy, alpha,
                                  canvas.painted ? L.blend : BlendMode::Normal, offsets);
    } else if (!canvas.painted && full_frame) {
        // The old buffer goes to the spares before the picture's bytes take its place, so no
        // pixels are copied.
        give_back(spares, std::move(canvas.picture.data), length);
        canvas.picture.data = std::move(pic.data);
    } else {
        // The first layer has only black beneath it, so its blend mode is ignored.
        const BlendMode mode = canvas.painted ? L.blend : BlendMode::Normal;
        if (!canvas.painted) fill_black(canvas.picture.data);
        draw_layer(canvas.picture.data, W, H, pic, reveal, cx, cy, alpha, mode);
    }
    // Bars go on the canvas and not into the picture, so they also cover the layers below, and
    // they fade with the transition.
    draw_film_bars(canvas.picture.data, W, H, look.bars_ratio, look.bars * st.fade);
    canvas.painted = true;
}

// The decoded frame itself when drawing it would change none of its pixels.
const AVFrame* unchanged_decoded_frame(const std::vector<RenderLayer>& layers,
                                       const std::vector<LayerFrame>& items, double t,
                                       std::uint32_t W, std::uint32_t H) {
    // With a second item there would be something to draw over or under the frame.
    if (items.size() != 1) return nullptr;
    const LayerFrame& item = items.front();
    if (item.layer >= layers.size() || item.source_alpha || item.divisor != 1) return nullptr;
    const auto* d = std::get_if<DecodedPicture>(&item.picture);
    if (!d || !d->frame) return nullptr;
    const AVFrame* f = d->frame.get();
    // Rotation, crop, size and colour conversion must each be a no-op, as they happen outside
    // layer_steps.
    if (d->rotation != 0 || !(d->rect == CropRectF{}) || d->width != W || d->height != H ||
        f->width != int(W) || f->height != int(H) || !converts_as_bt709_video(f))
        return nullptr;

    const LayerSteps s = layer_steps(layers[item.layer], item.plan, t, W, H);
    // Nothing under it to blend with; every other step would touch a pixel.
    if (s.still || s.steadied || s.keyed || s.masked || s.effect || s.cursor || s.flipped ||
        s.bubble || s.motion_blurred || s.recoloured || s.ranged_effect || s.adjustment ||
        s.flashed || s.transition_effect || s.partly_drawn || s.blurred || s.zoomed || s.turned ||
        s.shrunk || !s.centred || s.see_through)
        return nullptr;
    // Borrowed: the frame still belongs to the item, so items must outlive its use.
    return f;
}

// Draws the items from first to last, the first lying at the bottom, and returns the finished
// canvas. It uses the items up: pictures may be moved out and fades overwritten. Two shortcuts
// handle a blurred backdrop together with the item right after it, and then skip that item.
BgraFrame compose_layers(const std::vector<RenderLayer>& layers, std::vector<LayerFrame>& items,
                         double t, std::uint32_t W, std::uint32_t H, const DrawCallback& draw,
                         SpareCanvases& spares, ScalerCache& scalers) {
    const std::size_t length = std::size_t(W) * H * 4;
    Canvas canvas;
    canvas.picture.width = W;
    canvas.picture.height = H;
    canvas.picture.time = t;
    canvas.picture.data = take_canvas(spares, length);

    for (std::size_t i = 0; i < items.size(); ++i) {
        LayerFrame& a = items[i];
        const float fade = a.plan.transition.fade;
        if (fade < 1 && i + 1 < items.size() && a.layer < layers.size() &&
            items[i + 1].layer < layers.size()) {
            LayerFrame& b = items[i + 1];
            const RenderLayer& la = layers[a.layer];
            const RenderLayer& lb = layers[b.layer];
            // A backdrop is recognised by being the blurred one of two neighbours that share path,
            // start, duration and transition.
            const bool pair = la.blur > 0 && !(lb.blur > 0) && same_path(la.path, lb.path) &&
                              la.start == lb.start && la.duration == lb.duration &&
                              same_transition(la.transition, lb.transition);
            if (pair) {
                // The backdrop and its clip fade together, not each through the other.
                Canvas scratch;
                scratch.picture.width = W;
                scratch.picture.height = H;
                scratch.picture.data = take_canvas(spares, length);
                // Both are drawn in full here, because the shared fade is applied once when the
                // scratch canvas is mixed in. Fading each at 0.5 would show the backdrop through
                // its own clip.
                a.plan.transition.fade = 1;
                b.plan.transition.fade = 1;
                compose_frame(layers, a, W, H, t, scratch, spares, scalers);
                compose_frame(layers, b, W, H, t, scratch, spares, scalers);
                // If neither could be drawn, the main canvas stays unpainted and is not blackened
                // for nothing.
                if (scratch.painted) {
                    if (!canvas.painted) fill_black(canvas.picture.data);
                    // The fade as a whole number from 0 to 256: 0.5 gives 128.
                    const std::uint32_t w =
                        std::uint32_t(std::lround(std::clamp(fade, 0.0f, 1.0f) * 256.0f));
                    mix_frames(canvas.picture.data, scratch.picture.data, w);
                    canvas.painted = true;
                }
                give_back(spares, std::move(scratch.picture.data), length);
                // The next item has been drawn as part of the pair.
                ++i;
                continue;
            }
        }
        // Needs an empty canvas and a full fade: with something underneath, or a see-through
        // backdrop, the hidden part could not simply be left out.
        if (!canvas.painted && fade >= 1 && i + 1 < items.size() && a.layer < layers.size() &&
            items[i + 1].layer < layers.size() && layers[a.layer].blur > 0 &&
            std::holds_alternative<DecodedPicture>(a.picture)) {
            // A blurred backdrop under an opaque picture: only its visible part is drawn.
            LayerFrame& b = items[i + 1];
            if (auto hole = opaque_cover(layers, b, t, W, H)) {
                // Copied before the first draw, so that fill_uncovered can draw the same backdrop
                // again.
                LayerFrame backdrop = a;
                compose_frame(layers, a, W, H, t, canvas, spares, scalers, &*hole);
                // This must follow at once: until the cover is drawn, the canvas may have a
                // transparent gap.
                compose_frame(layers, b, W, H, t, canvas, spares, scalers);
                // Catches pixels the cover was expected to fill but did not; when there are none
                // it costs one scan of the window.
                fill_uncovered(layers, backdrop, *hole, W, H, t, canvas, spares, scalers);
                ++i;
                continue;
            }
        }
        compose_frame(layers, a, W, H, t, canvas, spares, scalers);
    }
    // With no layer drawn, the frame is opaque black and not the recycled buffer's old picture.
    if (!canvas.painted) fill_black(canvas.picture.data);
    // Runs last, so what the callback draws lies over the finished layers.
    if (draw) draw(canvas.picture.data, W, H, t);
    return std::move(canvas.picture);
}

}  // namespace tavelin::media
