/*
 * Works out how thick the black bars must be to give a picture a film ratio, then paints them over
 * its edges. film_bar_sizes turns the canvas size, ratio and strength into four thicknesses, and
 * draw_film_bars paints those rows and columns opaque black, leaving the pixels between them
 * untouched. A strength of 0 or less gives no bars and one above 1 counts as 1. No bar passes half
 * of its side, so opposite bars cannot overlap.
 */
#include <algorithm>
#include <cmath>

#include "tavelin/media/film_bars.h"

namespace tavelin::media {
namespace {

std::uint64_t round_size(double v) {
    // The negated test sends a value that is not a number to 0 as well; the cap below it avoids a
    // conversion that would not fit in 64 bits.
    if (!(v > 0.0)) return 0;
    if (v >= 1.8e19) return UINT64_MAX;
    return static_cast<std::uint64_t>(std::round(v));
}

std::uint64_t minus(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : 0;
}

float ratio_of(core::FilmBarRatio ratio) {
    switch (ratio) {
        case core::FilmBarRatio::Scope239:
            return 2.39f;
        case core::FilmBarRatio::Univisium200:
            return 2.0f;
        case core::FilmBarRatio::Flat185:
            return 1.85f;
        case core::FilmBarRatio::Academy43:
            return 1.3333334f;
        case core::FilmBarRatio::Classic:
            break;
    }
    return 0.0f;
}

}  // namespace

FilmBarSizes film_bar_sizes(std::uint32_t width, std::uint32_t height, core::FilmBarRatio ratio,
                            float strength) {
    FilmBarSizes out;
    if (width == 0 || height == 0 || !(strength > 0.0f)) return out;
    const double s = std::min(strength, 1.0f);
    const double w = width, h = height;
    const std::uint64_t half_h = height / 2, half_w = width / 2;
    if (ratio == core::FilmBarRatio::Classic) {
        out.top = out.bottom = std::min(round_size(s * 0.12 * h), half_h);
        return out;
    }
    const double r = ratio_of(ratio);
    if (width < height) {
        // On an upright canvas the bars take the larger of two shares of the height. For 2.39
        // these are 0.12 and (1 - 0.744) / 2 = 0.128, so a height of 1920 gets two bars of 246.
        const double f = std::max(0.12 * r / 2.39, std::max(1.0 - 1.7777778 / r, 0.0) / 2.0);
        out.top = out.bottom = std::min(round_size(s * f * h), half_h);
    } else if (r >= w / h) {
        // 1920 x 1080 at 2.39 leaves a picture 803 high and 277 rows to cover: 138 on top and the
        // odd one below, 139.
        const std::uint64_t picture = round_size(w / r);
        const std::uint64_t total = round_size(s * double(minus(height, picture)));
        out.top = std::min(total / 2, half_h);
        out.bottom = std::min(minus(total, out.top), half_h);
    } else {
        const std::uint64_t picture = round_size(r * h);
        const std::uint64_t total = round_size(s * double(minus(width, picture)));
        out.left = std::min(total / 2, half_w);
        out.right = std::min(minus(total, out.left), half_w);
    }
    return out;
}

void draw_film_bars(std::span<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                    core::FilmBarRatio ratio, float strength) {
    const std::size_t row_bytes = std::size_t(width) * 4;
    if (pixels.size() < row_bytes * height) return;
    const FilmBarSizes bars = film_bar_sizes(width, height, ratio, strength);
    auto paint = [&](std::uint8_t* p, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            p[i * 4] = p[i * 4 + 1] = p[i * 4 + 2] = 0;
            p[i * 4 + 3] = 255;
        }
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + y * row_bytes;
        // The bottom bar is capped at the height so that the unsigned subtraction cannot wrap.
        if (y < bars.top || y >= height - std::min<std::uint64_t>(bars.bottom, height)) {
            paint(row, width);
            continue;
        }
        paint(row, std::min<std::uint64_t>(bars.left, width));
        const std::uint64_t right = std::min<std::uint64_t>(bars.right, width);
        paint(row + (width - right) * 4, right);
    }
}

}  // namespace tavelin::media
