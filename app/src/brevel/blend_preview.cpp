/*
 * Draws the stage's items into one picture when a blend mode or repeated copies rule out laying
 * them over each other. blend_preview_work turns the items into layers and a key of all that
 * affects the result, compose_blend_preview paints them from the bottom up, and keep_blend_preview
 * stores the picture under that key. render_blend_preview does this in one go, while
 * stage_blend_preview composes in a view job and shows the last picture until the new one lands.
 * Both answer from the cache when the key matches, and both return the items untouched when no
 * composite is needed.
 */
#include "brevel/blend_preview.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <tuple>

#include "brevel/brevel.h"
#include "brevel/stage_state.h"
#include "brevel/view_jobs.h"
#include "tavelin/media/compositor.h"
#include "tavelin/media/film_bars.h"

namespace tavelin::app {

namespace {

// At four bytes a pixel, a layer of this size takes 256,000,000 bytes.
constexpr double kMaxLayerPixels = 64'000'000.0;

// The result depends on the order of the values as well as on the values, so two layers that swap
// places give a different key.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 29);
}

std::uint64_t mix(std::uint64_t h, double v) {
    return mix(h, std::bit_cast<std::uint64_t>(v));
}
std::uint64_t mix(std::uint64_t h, float v) {
    return mix(h, double(v));
}

// The part x0..x0 + cw, y0..y0 + ch of the picture resampled bilinearly to w × h, in straight
// BGRA, whatever order and alpha form the picture has.
media::BgraFrame resample(const ui::Picture& pic, std::uint32_t w, std::uint32_t h,
                          std::uint32_t x0, std::uint32_t y0, std::uint32_t cw, std::uint32_t ch) {
    media::BgraFrame out = media::blank_frame(cw, ch);
    const std::uint32_t sw = std::uint32_t(pic.width), sh = std::uint32_t(pic.height);
    // A picture with no size, or with fewer bytes than its size calls for, gives the blank frame.
    // The loops below rely on this to stay inside the bytes.
    if (sw == 0 || sh == 0 || pic.bytes.size() < std::size_t(sw) * sh * 4) return out;
    const bool swap = pic.format == ui::Picture::Format::Rgba;
    // Source positions in 16.16 fixed point, pixel centres lined up.
    std::vector<std::uint32_t> xi(cw), xf(cw);
    for (std::uint32_t k = 0; k < cw; ++k) {
        // The index is the left source pixel and the fraction, 0 to 255, is the weight of its
        // right neighbour. For a source 2 wide drawn 4 wide, output pixel 1 falls at 1.5 * 2 / 4 -
        // 0.5 = 0.25, so the index is 0 and the weight 64. Pixel 0 would fall at -0.25 and is
        // clamped to 0.
        const double s = std::clamp((x0 + k + 0.5) * sw / w - 0.5, 0.0, double(sw - 1));
        xi[k] = std::uint32_t(s);
        xf[k] = std::uint32_t((s - xi[k]) * 256.0);
    }
    const std::uint8_t* src = pic.bytes.data();
    const std::size_t stride = std::size_t(sw) * 4;
    for (std::uint32_t r = 0; r < ch; ++r) {
        const double s = std::clamp((y0 + r + 0.5) * sh / h - 0.5, 0.0, double(sh - 1));
        const std::uint32_t ya = std::uint32_t(s), yb = std::min(ya + 1, sh - 1);
        const std::uint32_t fy = std::uint32_t((s - ya) * 256.0);
        const std::uint8_t* r0 = src + ya * stride;
        const std::uint8_t* r1 = src + yb * stride;
        std::uint8_t* o = out.row(r);
        for (std::uint32_t x = 0; x < cw; ++x) {
            // At the last column the neighbour is the pixel itself, so the edge is repeated rather
            // than read past. The rows do the same through yb.
            const std::uint32_t a = xi[x] * 4, b = std::min(xi[x] + 1, sw - 1) * 4, fx = xf[x];
            std::uint8_t px[4];
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t top = r0[a + c] * (256 - fx) + r0[b + c] * fx;
                const std::uint32_t bot = r1[a + c] * (256 - fx) + r1[b + c] * fx;
                // Both weightings scale by 256, which the shift by 16 undoes, and the added 32768
                // rounds to nearest. The largest sum, 255 * 65536 + 32768, fits in 32 bits.
                px[c] = std::uint8_t((top * (256 - fy) + bot * fy + 32768) >> 16);
            }
            if (swap) std::swap(px[0], px[2]);
            // The colours are divided by alpha only after they were interpolated. A stored 64 at
            // alpha 128 becomes (64 * 255 + 64) / 128 = 128. Alpha 0 would divide by zero and has
            // no colour to bring back, and alpha 255 needs no change.
            if (pic.premultiplied && px[3] != 0 && px[3] != 255)
                for (int c = 0; c < 3; ++c)
                    px[c] = std::uint8_t(std::min(255u, (px[c] * 255u + px[3] / 2u) / px[3]));
            std::memcpy(o + x * 4, px, 4);
        }
    }
    return out;
}

double round_half_away(double v) {
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// The span of a layer's side that can reach the canvas: its place rounded as the layer is
// drawn, widened by how far a repeat moves it.
std::pair<std::uint32_t, std::uint32_t> visible_span(double centre, std::uint32_t side,
                                                     std::uint32_t canvas, double reach) {
    // For a centre of 100, a side of 400 and a canvas of 200, the layer starts at -100. Without
    // repeats the span is then 100 to 300, so the result is offset 100 and length 200.
    const double start = round_half_away(centre - side * 0.5);
    const double lo = std::clamp(-start - reach, 0.0, double(side));
    const double hi = std::clamp(double(canvas) - start + reach, 0.0, double(side));
    // Catches a layer wholly beside the canvas, and also a NaN place, before the casts to
    // integers. The caller skips a layer with an empty span.
    if (!(hi > lo)) return {0, 0};
    return {std::uint32_t(lo), std::uint32_t(hi - lo)};
}

// A side of the layer's picture: rounded, halves away from zero, at least 1, at most 2^32 - 1.
double target_side(float length) {
    const double r = std::round(double(length));
    // The negated test also sends NaN and negative lengths to 1, so the later cast to 32 bits
    // stays in range.
    if (!(r >= 1.0)) return 1.0;
    return std::min(r, 4294967295.0);
}

// True when the bytes can be drawn as they are, with no scaling, channel swap or alpha division.
bool same_size_straight(const ui::Picture& pic, double w, double h) {
    return double(pic.width) == w && double(pic.height) == h &&
           pic.format == ui::Picture::Format::Bgra && !pic.premultiplied &&
           pic.bytes.size() == std::size_t(pic.width) * std::size_t(pic.height) * 4;
}

}  // namespace

CompositeLayer stage_item_to_composite_layer(const StageBlendItem& item, float W, float H) {
    CompositeLayer l;
    l.picture = item.picture;
    // The centre is a fraction of the frame but the size is in px. With W = 800, cx = 0.5 and w =
    // 200, the box runs from 300 to 500.
    l.x0 = item.cx * W - item.w / 2;
    l.x1 = item.cx * W + item.w / 2;
    l.y0 = item.cy * H - item.h / 2;
    l.y1 = item.cy * H + item.h / 2;
    l.opacity = item.opacity;
    l.blend = item.blend;
    l.repeats = item.repeats;
    l.bars = item.bars;
    l.region = item.region;
    return l;
}

std::pair<std::uint32_t, std::uint32_t> blend_layer_target(const CompositeLayer& l, float sx,
                                                           float sy) {
    double bw = target_side((l.x1 - l.x0) * sx), bh = target_side((l.y1 - l.y0) * sy);
    if (bw * bh > kMaxLayerPixels) {
        // Both sides shrink by the same factor, so the proportions hold. A 16000 × 8000 layer has
        // twice the allowed pixels, so k is about 0.707 and it becomes 11313 × 5656.
        const double k = std::sqrt(kMaxLayerPixels / (bw * bh));
        bw = std::clamp(std::floor(bw * k), 1.0, 4294967295.0);
        bh = std::clamp(std::floor(bh * k), 1.0, 4294967295.0);
    }
    return {std::uint32_t(bw), std::uint32_t(bh)};
}

std::pair<std::uint32_t, std::uint32_t> blend_preview_size(float W, float H, double scale) {
    const double L = std::max({double(W), double(H), 1e-6});
    // A frame shown at 800 × 450 with scale 2 has a long side of 1600, which is held to 960,
    // giving 960 × 540. One shown at 400 × 225 with scale 1 is raised to 540 × 304. A scale of
    // zero or less counts as 1, and the 1e-6 above keeps an empty frame from dividing by zero.
    const double s = std::clamp(L * (scale > 0 ? scale : 1.0), 540.0, 960.0) / L;
    return {std::uint32_t(std::lround(std::max(2.0, W * s))),
            std::uint32_t(std::lround(std::max(2.0, H * s)))};
}

std::shared_ptr<const ui::Picture> compose_blend_preview(const std::vector<CompositeLayer>& layers,
                                                         std::uint32_t width, std::uint32_t height,
                                                         float W, float H) {
    auto out = std::make_shared<ui::Picture>();
    out->id = ui::next_picture_id();
    out->width = int(width);
    out->height = int(height);
    out->format = ui::Picture::Format::Bgra;
    out->bytes.assign(std::size_t(width) * height * 4, 0);
    // Sets every alpha byte, turning the zeroed canvas into opaque black.
    for (std::size_t i = 3; i < out->bytes.size(); i += 4) out->bytes[i] = 255;
    // Scales and centres in 32-bit floats, as the boxes are given.
    const float kx = float(width) / std::max(W, 1e-6f), ky = float(height) / std::max(H, 1e-6f);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const CompositeLayer& l = layers[i];
        if (!l.picture || l.picture->bytes.empty()) continue;
        const auto [tw, th] = blend_layer_target(l, kx, ky);
        double cx = double((l.x0 + l.x1) * 0.5f * kx);
        double cy = double((l.y0 + l.y1) * 0.5f * ky);
        // Only what can land on the canvas is resampled: a layer zoomed far past the frame
        // costs its share of the canvas, not its whole size.
        double reach_x = 0, reach_y = 0;
        for (auto [dx, dy] : l.repeats) {
            // Offsets are fractions of the canvas, made into whole pixels with one to spare for
            // rounding: 0.01 of 960 is 9.6, which gives 11. Without this margin a copy moved
            // inwards could show the cut edge of the resampled part.
            reach_x = std::max(reach_x, std::ceil(std::fabs(dx) * width) + 1);
            reach_y = std::max(reach_y, std::ceil(std::fabs(dy) * height) + 1);
        }
        const auto [sx0, scw] = visible_span(cx, tw, width, reach_x);
        const auto [sy0, sch] = visible_span(cy, th, height, reach_y);
        if (scw == 0 || sch == 0) continue;
        const bool whole = scw == tw && sch == th;
        if (!whole) {
            // Moves the centre to that of the part that was kept. It starts from the whole layer's
            // rounded corner, so the part lands on the same pixels as it would within the whole
            // layer.
            cx = round_half_away(cx - tw * 0.5) + sx0 + scw * 0.5;
            cy = round_half_away(cy - th * 0.5) + sy0 + sch * 0.5;
        }
        // When nothing is cut off and the picture already has the right size and form, its bytes
        // are copied as they are, which spares the resampling and any rounding.
        const media::BgraFrame pic = whole && same_size_straight(*l.picture, tw, th)
                                         ? media::BgraFrame{l.picture->bytes, tw, th, 0.0}
                                         : resample(*l.picture, tw, th, sx0, sy0, scw, sch);
        // Nothing lies under the bottom layer but black, so its own blend has nothing to mix.
        const media::BlendMode mode = i == 0 ? media::BlendMode::Normal : l.blend;
        const float alpha = std::clamp(l.opacity, 0.0f, 1.0f);
        if (!l.repeats.empty()) {
            std::vector<media::Offset> offsets;
            for (auto [dx, dy] : l.repeats) offsets.push_back({dx, dy});
            media::draw_layer_motion_blurred(out->bytes, width, height, pic, l.region, cx, cy,
                                             alpha, mode, offsets);
        } else {
            media::draw_layer(out->bytes, width, height, pic, l.region, cx, cy, alpha, mode);
        }
        // The bars go over all that has been drawn so far, so the layers after this one lie on top
        // of them.
        if (l.bars && l.bars->strength > 0)
            media::draw_film_bars(out->bytes, width, height, l.bars->ratio, l.bars->strength);
    }
    return out;
}

std::optional<BlendPreviewWork> blend_preview_work(const std::vector<StageBlendItem>& items,
                                                   float W, float H, double scale) {
    // Bars, opacity or a region alone don't call for a composite.
    const bool needed = std::any_of(items.begin(), items.end(), [](const StageBlendItem& i) {
        return i.blend != media::BlendMode::Normal || !i.repeats.empty();
    });
    if (!needed) return std::nullopt;
    BlendPreviewWork work;
    std::tie(work.width, work.height) = blend_preview_size(W, H, scale);
    work.W = W;
    work.H = H;
    work.layers.reserve(items.size());
    std::uint64_t key = mix(mix(0, std::uint64_t(work.width)), std::uint64_t(work.height));
    for (const StageBlendItem& item : items) {
        CompositeLayer l = stage_item_to_composite_layer(item, W, H);
        // The id stands for the picture's pixels, so the key needs no pass over the bytes. It
        // holds as long as ids aren't reused, which is why the cache keeps the source pictures
        // alive.
        key = mix(key, l.picture ? l.picture->id : 0);
        for (float v : {l.x0, l.y0, l.x1, l.y1, l.opacity}) key = mix(key, v);
        for (float v : {l.region.x0, l.region.y0, l.region.x1, l.region.y1}) key = mix(key, v);
        key = mix(key, std::uint64_t(l.blend));
        // The added 1 keeps a ratio whose enum value is 0 apart from having no bars.
        key = mix(key, l.bars ? std::uint64_t(l.bars->ratio) + 1 : 0);
        key = mix(key, l.bars ? l.bars->strength : 0.0f);
        // The count goes in before the offsets, so the key tells where one layer's list ends and
        // the next layer's values begin.
        key = mix(key, std::uint64_t(l.repeats.size()));
        for (auto [dx, dy] : l.repeats) key = mix(mix(key, dx), dy);
        work.layers.push_back(std::move(l));
    }
    work.key = key;
    return work;
}

void keep_blend_preview(BlendPreviewCache& cache, const BlendPreviewWork& work,
                        std::shared_ptr<const ui::Picture> picture,
                        std::vector<std::shared_ptr<const ui::Picture>>& retired) {
    // The old picture is handed on rather than dropped, since the window may still hold resources
    // for it that must be released.
    if (cache.picture) retired.push_back(std::move(cache.picture));
    cache.key = work.key;
    cache.picture = std::move(picture);
    cache.sources.clear();
    for (const CompositeLayer& l : work.layers)
        if (l.picture) cache.sources.push_back(l.picture);
}

namespace {

std::vector<StageBlendItem> whole_frame_item(const BlendPreviewCache& cache, float W, float H) {
    // The other fields keep their defaults: full opacity, normal blend and no repeats. The stage
    // can therefore draw this item like a plain picture.
    StageBlendItem whole;
    whole.picture = cache.picture;
    whole.cx = whole.cy = 0.5f;
    whole.w = W;
    whole.h = H;
    return {std::move(whole)};
}

}  // namespace

std::vector<StageBlendItem> render_blend_preview(
    std::vector<StageBlendItem> items, float W, float H, double scale, BlendPreviewCache& cache,
    std::vector<std::shared_ptr<const ui::Picture>>& retired) {
    auto work = blend_preview_work(items, W, H, scale);
    if (!work) return items;
    // The picture is tested as well as the key, because an empty cache has a key too, namely 0.
    if (!cache.picture || cache.key != work->key)
        keep_blend_preview(
            cache, *work,
            compose_blend_preview(work->layers, work->width, work->height, work->W, work->H),
            retired);
    return whole_frame_item(cache, W, H);
}

std::vector<StageBlendItem> stage_blend_preview(Brevel& view, std::vector<StageBlendItem> items,
                                                float W, float H) {
    auto work = blend_preview_work(items, W, H, view.window_scale);
    if (!work) return items;
    BlendPreviewCache& cache = view.stage->blend_preview;
    // Checked before the composing flag, so a picture that fits is used even while a job for other
    // items is running.
    if (cache.picture && cache.key == work->key) return whole_frame_item(cache, W, H);
    // One composite at a time: the render after it lands asks for the items as they are then,
    // so a playing stage skips the pictures it could not keep up with.
    if (!cache.composing) {
        cache.composing = true;
        // Both closures need the work: the job reads the layers, and the landing step needs the
        // key and the sources. Sharing one const copy also keeps the layers' pictures alive while
        // the job runs.
        auto shared = std::make_shared<const BlendPreviewWork>(std::move(*work));
        cache.job = start_view_job<std::shared_ptr<const ui::Picture>>(
            view, "blend preview",
            [shared] {
                return compose_blend_preview(shared->layers, shared->width, shared->height,
                                             shared->W, shared->H);
            },
            [shared](Brevel& b, std::shared_ptr<const ui::Picture> picture) {
                BlendPreviewCache& c = b.stage->blend_preview;
                // Cleared as the result lands; until then no further composite is started.
                c.composing = false;
                // Stored under the key of the work it was made from, not of the items shown now.
                // If they changed in the meantime, the next render finds another key and starts a
                // new job.
                keep_blend_preview(c, *shared, std::move(picture), b.stage->images_to_release);
            });
    }
    // Until the first composite comes, the items stand as they are.
    if (!cache.picture) return items;
    // This may be a picture of slightly older items, stretched over the frame's present size.
    return whole_frame_item(cache, W, H);
}

}  // namespace tavelin::app
