#include "tavelin/media/mask.h"

#include <algorithm>
#include <cmath>

#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/frame_ops.h"
#include "tavelin/media/segment.h"

namespace tavelin::media {
namespace {

float fall(float d, float f) {
    float t = (d - (1.0f - f)) / f;
    if (!(t > 0.0f)) t = 0.0f;
    t = std::min(t, 1.0f);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

std::uint8_t blend_to_byte(float v) {
    return detail::to_byte(std::clamp(v, 0.0f, 255.0f));
}

// Coverage of one pixel, from the person map when there is one.
struct Coverage {
    const core::Mask& mask;
    const std::vector<std::uint8_t>* map;
    std::uint32_t ox, oy;
    float wr, hr, aspect;
    std::uint32_t width;

    float at(std::uint32_t x, std::uint32_t y) const {
        if (map) {
            const float c = float((*map)[std::size_t(y) * width + x]) / 255.0f;
            return mask.invert ? 1.0f - c : c;
        }
        return mask_coverage(mask, (float(x + ox) + 0.5f) / wr, (float(y + oy) + 0.5f) / hr,
                             aspect);
    }
};

}  // namespace

float mask_coverage(const core::Mask& mask, float u, float v, float aspect) {
    const float hx = std::max(mask.w * 0.5f, 0.0001f);
    const float hy = std::max(mask.h * 0.5f, 0.0001f);
    const float dx = (u - mask.x) / hx;
    const float dy = (v - mask.y) / hy;
    const float f = std::max(std::clamp(mask.feather, 0.0f, 1.0f) * 0.8f, 0.001f);
    float c = 1.0f;
    switch (mask.shape) {
        case core::MaskShape::Ellipse:
            c = fall(std::sqrt(dx * dx + dy * dy), f);
            break;
        case core::MaskShape::Rect: {
            // The same band width in pixels on all four sides.
            const float fy = std::min(f * std::clamp(aspect * hx / hy, 0.2f, 5.0f), 1.0f);
            c = fall(std::abs(dx), f) * fall(std::abs(dy), fy);
            break;
        }
        case core::MaskShape::Person:
            c = 1.0f;
            break;
    }
    return mask.invert ? 1.0f - c : c;
}

std::optional<std::vector<std::uint8_t>> person_mask(const BgraFrame& frame, core::MaskShape shape,
                                                     float feather, float width_px) {
    if (shape != core::MaskShape::Person) return std::nullopt;
    const std::size_t n = std::size_t(frame.width) * frame.height;
    std::vector<std::uint8_t> map;
    if (auto found = person_coverage(frame); found && found->size() == n)
        map = std::move(*found);
    else
        map.assign(n, 255);
    const std::uint32_t r = detail::saturate_u32(
        std::round(double(width_px * std::clamp(feather, 0.0f, 1.0f) * 0.012f)));
    if (r > 0 && n > 0) {
        BgraFrame grey = blank_frame(frame.width, frame.height, frame.time);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint8_t* p = grey.data.data() + i * 4;
            p[0] = p[1] = p[2] = map[i];
            p[3] = 255;
        }
        const BgraFrame soft = fast_blur(grey, r);
        for (std::size_t i = 0; i < n; ++i) map[i] = soft.data[i * 4];
    }
    return map;
}

std::vector<std::uint8_t> cached_person_map(PersonMaskCache& cache, const BgraFrame& frame,
                                            float feather, float width_px, const MaskClock& clock) {
    const auto now = [&] { return clock ? clock() : std::chrono::steady_clock::now(); };
    if (cache.map && cache.width == frame.width && cache.height == frame.height &&
        now() - cache.stamp < std::chrono::milliseconds(130))
        return *cache.map;
    cache.width = frame.width;
    cache.height = frame.height;
    cache.map.reset();
    cache.map = person_mask(frame, core::MaskShape::Person, feather, width_px);
    cache.stamp = now();
    return *cache.map;
}

BgraFrame pixelate_blocks(const BgraFrame& frame, std::uint64_t g, std::uint32_t ox,
                          std::uint32_t oy) {
    BgraFrame out = frame;
    if (frame.width == 0 || frame.height == 0 || g == 0) return out;
    const std::uint64_t W = frame.width, H = frame.height;
    // Block edges at multiples of g in picture coordinates, cut to the frame.
    for (std::uint64_t y0 = 0; y0 < H;) {
        const std::uint64_t y1 = std::min(H, ((y0 + oy) / g + 1) * g - oy);
        for (std::uint64_t x0 = 0; x0 < W;) {
            const std::uint64_t x1 = std::min(W, ((x0 + ox) / g + 1) * g - ox);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (std::uint64_t y = y0; y < y1; ++y) {
                const std::uint8_t* p = frame.row(std::uint32_t(y)) + x0 * 4;
                for (std::uint64_t x = x0; x < x1; ++x, p += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
            }
            const std::uint32_t count = std::uint32_t((y1 - y0) * (x1 - x0));
            std::uint8_t mean[4];
            for (int c = 0; c < 4; ++c) mean[c] = std::uint8_t(sum[c] / count);
            for (std::uint64_t y = y0; y < y1; ++y) {
                std::uint8_t* p = out.row(std::uint32_t(y)) + x0 * 4;
                for (std::uint64_t x = x0; x < x1; ++x, p += 4) std::copy(mean, mean + 4, p);
            }
            x0 = x1;
        }
        y0 = y1;
    }
    return out;
}

void apply_colour_mask(BgraFrame& picture, const BgraFrame& clean, const core::Mask& mask,
                       std::uint32_t ox, std::uint32_t oy, std::uint32_t cw, std::uint32_t ch) {
    if (picture.width == 0 || picture.height == 0 || clean.data.size() != picture.data.size())
        return;
    const float wr = float(std::max(cw, 1u));
    const float hr = float(std::max(ch, 1u));
    const auto map = person_mask(clean, mask.shape, mask.feather, wr);
    const Coverage cover{mask, map ? &*map : nullptr, ox, oy, wr, hr, wr / hr, picture.width};
    detail::for_each_index(picture.height, [&](std::size_t j) {
        std::uint8_t* p = picture.row(std::uint32_t(j));
        const std::uint8_t* o = clean.row(std::uint32_t(j));
        for (std::uint32_t i = 0; i < picture.width; ++i, p += 4, o += 4) {
            const float g = cover.at(i, std::uint32_t(j));
            if (g >= 1.0f) continue;
            for (int c = 0; c < 3; ++c) p[c] = blend_to_byte(p[c] * g + o[c] * (1.0f - g) + 0.5f);
        }
    });
}

void apply_mask(BgraFrame& frame, const core::Mask& mask, std::uint32_t ox, std::uint32_t oy,
                std::uint32_t cw, std::uint32_t ch, PersonMaskCache* cache) {
    if (frame.width == 0 || frame.height == 0 || mask.effect == core::MaskEffect::Colour) return;
    if (frame.data.size() < std::size_t(frame.width) * frame.height * 4) return;
    const float wr = float(std::max(cw, 1u));
    const float hr = float(std::max(ch, 1u));
    std::optional<std::vector<std::uint8_t>> map;
    if (cache && mask.shape == core::MaskShape::Person)
        map = cached_person_map(*cache, frame, mask.feather, wr);
    else
        map = person_mask(frame, mask.shape, mask.feather, wr);
    const float amount = std::clamp(mask.amount, 0.0f, 1.0f);
    std::optional<BgraFrame> effect;
    if (mask.effect == core::MaskEffect::Blur) {
        const std::uint32_t r =
            std::max(detail::saturate_u32(std::round(double(amount * wr * 0.04f))), 1u);
        effect = fast_blur(frame, r);
    } else if (mask.effect == core::MaskEffect::Pixelate) {
        const std::uint64_t g = std::max<std::uint64_t>(
            detail::saturate_u64(std::round(double(amount * wr * 0.06f))), 2);
        effect = pixelate_blocks(frame, g, ox, oy);
    }
    const Coverage cover{mask, map ? &*map : nullptr, ox, oy, wr, hr, wr / hr, frame.width};
    detail::each_row(frame, [&](std::uint8_t* p, std::uint32_t y) {
        const std::uint8_t* e = effect ? effect->row(y) : nullptr;
        for (std::uint32_t x = 0; x < frame.width; ++x, p += 4) {
            const float c = cover.at(x, y);
            if (!e) {
                p[3] = blend_to_byte(c * p[3] + 0.5f);
            } else if (c > 0.0f) {
                const std::uint8_t* q = e + x * 4;
                for (int k = 0; k < 3; ++k)
                    p[k] = blend_to_byte(q[k] * c + p[k] * (1.0f - c) + 0.5f);
            }
        }
    });
}

}  // namespace tavelin::media
