#include "tavelin/media/mask.h"

#include <algorithm>
#include <cmath>

#include "parallel.h"
#include "pixel_math.h"

namespace tavelin::media {
namespace {

float fall(float d, float f) {
    float t = (d - (1.0f - f)) / f;
    if (!(t > 0.0f)) t = 0.0f;
    t = std::min(t, 1.0f);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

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

std::optional<std::vector<std::uint8_t>> person_mask(const BgraFrame&, core::MaskShape, float,
                                                     float) {
    // No segmentation model is wired in yet.
    return std::nullopt;
}

void apply_colour_mask(BgraFrame& picture, const BgraFrame& clean, const core::Mask& mask,
                       std::uint32_t ox, std::uint32_t oy, std::uint32_t cw, std::uint32_t ch) {
    if (picture.width == 0 || picture.height == 0 || clean.data.size() != picture.data.size())
        return;
    const float wr = float(std::max(cw, 1u));
    const float hr = float(std::max(ch, 1u));
    const float aspect = wr / hr;
    const auto map = person_mask(clean, mask.shape, mask.feather, wr);
    const std::uint32_t w = picture.width;
    detail::for_each_index(picture.height, [&](std::size_t j) {
        std::uint8_t* p = picture.row(std::uint32_t(j));
        const std::uint8_t* o = clean.row(std::uint32_t(j));
        for (std::uint32_t i = 0; i < w; ++i, p += 4, o += 4) {
            float g;
            if (map) {
                g = float((*map)[j * w + i]) / 255.0f;
                if (mask.invert) g = 1.0f - g;
            } else {
                g = mask_coverage(mask, (float(i + ox) + 0.5f) / wr, (float(j + oy) + 0.5f) / hr,
                                  aspect);
            }
            if (g >= 1.0f) continue;
            for (int c = 0; c < 3; ++c) p[c] = detail::to_byte(p[c] * g + o[c] * (1.0f - g) + 0.5f);
        }
    });
}

void apply_mask(BgraFrame&, const core::Mask&, std::uint32_t, std::uint32_t, std::uint32_t,
                std::uint32_t) {
    // Hide, blur and pixelate are not drawn yet; the picture passes unmasked.
}

}  // namespace tavelin::media
