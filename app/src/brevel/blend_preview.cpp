#include "brevel/blend_preview.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "tavelin/media/compositor.h"
#include "tavelin/media/film_bars.h"

namespace tavelin::app {

namespace {

constexpr double kMaxLayerPixels = 64'000'000.0;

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

// Bilinear resample into straight BGRA, whatever order and alpha form the picture has.
media::BgraFrame resample(const ui::Picture& pic, std::uint32_t w, std::uint32_t h) {
    media::BgraFrame out = media::blank_frame(w, h);
    const std::uint32_t sw = std::uint32_t(pic.width), sh = std::uint32_t(pic.height);
    if (sw == 0 || sh == 0 || pic.bytes.size() < std::size_t(sw) * sh * 4) return out;
    const bool swap = pic.format == ui::Picture::Format::Rgba;
    // Source positions in 16.16 fixed point, pixel centres lined up.
    std::vector<std::uint32_t> xi(w), xf(w);
    for (std::uint32_t x = 0; x < w; ++x) {
        const double s = std::clamp((x + 0.5) * sw / w - 0.5, 0.0, double(sw - 1));
        xi[x] = std::uint32_t(s);
        xf[x] = std::uint32_t((s - xi[x]) * 256.0);
    }
    const std::uint8_t* src = pic.bytes.data();
    const std::size_t stride = std::size_t(sw) * 4;
    for (std::uint32_t y = 0; y < h; ++y) {
        const double s = std::clamp((y + 0.5) * sh / h - 0.5, 0.0, double(sh - 1));
        const std::uint32_t y0 = std::uint32_t(s), y1 = std::min(y0 + 1, sh - 1);
        const std::uint32_t fy = std::uint32_t((s - y0) * 256.0);
        const std::uint8_t* r0 = src + y0 * stride;
        const std::uint8_t* r1 = src + y1 * stride;
        std::uint8_t* o = out.row(y);
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t a = xi[x] * 4, b = std::min(xi[x] + 1, sw - 1) * 4, fx = xf[x];
            std::uint8_t px[4];
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t top = r0[a + c] * (256 - fx) + r0[b + c] * fx;
                const std::uint32_t bot = r1[a + c] * (256 - fx) + r1[b + c] * fx;
                px[c] = std::uint8_t((top * (256 - fy) + bot * fy + 32768) >> 16);
            }
            if (swap) std::swap(px[0], px[2]);
            if (pic.premultiplied && px[3] != 0 && px[3] != 255)
                for (int c = 0; c < 3; ++c)
                    px[c] = std::uint8_t(std::min(255u, (px[c] * 255u + px[3] / 2u) / px[3]));
            std::memcpy(o + x * 4, px, 4);
        }
    }
    return out;
}

// A side of the layer's picture: rounded, halves away from zero, at least 1, at most 2^32 - 1.
double target_side(float length) {
    const double r = std::round(double(length));
    if (!(r >= 1.0)) return 1.0;
    return std::min(r, 4294967295.0);
}

bool same_size_straight(const ui::Picture& pic, double w, double h) {
    return double(pic.width) == w && double(pic.height) == h &&
           pic.format == ui::Picture::Format::Bgra && !pic.premultiplied &&
           pic.bytes.size() == std::size_t(pic.width) * std::size_t(pic.height) * 4;
}

}  // namespace

CompositeLayer stage_item_to_composite_layer(const StageBlendItem& item, float W, float H) {
    CompositeLayer l;
    l.picture = item.picture;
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
        const double k = std::sqrt(kMaxLayerPixels / (bw * bh));
        bw = std::clamp(std::floor(bw * k), 1.0, 4294967295.0);
        bh = std::clamp(std::floor(bh * k), 1.0, 4294967295.0);
    }
    return {std::uint32_t(bw), std::uint32_t(bh)};
}

std::pair<std::uint32_t, std::uint32_t> blend_preview_size(float W, float H, double scale) {
    const double L = std::max({double(W), double(H), 1e-6});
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
    for (std::size_t i = 3; i < out->bytes.size(); i += 4) out->bytes[i] = 255;
    // Scales and centres in 32-bit floats, as the boxes are given.
    const float kx = float(width) / std::max(W, 1e-6f), ky = float(height) / std::max(H, 1e-6f);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const CompositeLayer& l = layers[i];
        if (!l.picture || l.picture->bytes.empty()) continue;
        const auto [tw, th] = blend_layer_target(l, kx, ky);
        const double bw = tw, bh = th;
        const media::BgraFrame pic =
            same_size_straight(*l.picture, bw, bh)
                ? media::BgraFrame{l.picture->bytes, std::uint32_t(bw), std::uint32_t(bh), 0.0}
                : resample(*l.picture, std::uint32_t(bw), std::uint32_t(bh));
        const double cx = double((l.x0 + l.x1) * 0.5f * kx);
        const double cy = double((l.y0 + l.y1) * 0.5f * ky);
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
        if (l.bars && l.bars->strength > 0)
            media::draw_film_bars(out->bytes, width, height, l.bars->ratio, l.bars->strength);
    }
    return out;
}

std::vector<StageBlendItem> render_blend_preview(
    std::vector<StageBlendItem> items, float W, float H, double scale, BlendPreviewCache& cache,
    std::vector<std::shared_ptr<const ui::Picture>>& retired) {
    const bool needed = std::any_of(items.begin(), items.end(), [](const StageBlendItem& i) {
        return i.blend != media::BlendMode::Normal || !i.repeats.empty();
    });
    if (!needed) return items;
    const auto [w, h] = blend_preview_size(W, H, scale);
    std::vector<CompositeLayer> layers;
    layers.reserve(items.size());
    std::uint64_t key = mix(mix(0, std::uint64_t(w)), std::uint64_t(h));
    for (const StageBlendItem& item : items) {
        CompositeLayer l = stage_item_to_composite_layer(item, W, H);
        key = mix(key, l.picture ? l.picture->id : 0);
        for (float v : {l.x0, l.y0, l.x1, l.y1, l.opacity}) key = mix(key, v);
        for (float v : {l.region.x0, l.region.y0, l.region.x1, l.region.y1}) key = mix(key, v);
        key = mix(key, std::uint64_t(l.blend));
        key = mix(key, l.bars ? std::uint64_t(l.bars->ratio) + 1 : 0);
        key = mix(key, l.bars ? l.bars->strength : 0.0f);
        key = mix(key, std::uint64_t(l.repeats.size()));
        for (auto [dx, dy] : l.repeats) key = mix(mix(key, dx), dy);
        layers.push_back(std::move(l));
    }
    if (!cache.picture || cache.key != key) {
        auto picture = compose_blend_preview(layers, w, h, W, H);
        if (cache.picture) retired.push_back(std::move(cache.picture));
        cache.key = key;
        cache.picture = std::move(picture);
        cache.sources.clear();
        for (const CompositeLayer& l : layers)
            if (l.picture) cache.sources.push_back(l.picture);
    }
    StageBlendItem whole;
    whole.picture = cache.picture;
    whole.cx = whole.cy = 0.5f;
    whole.w = W;
    whole.h = H;
    return {std::move(whole)};
}

}  // namespace tavelin::app
