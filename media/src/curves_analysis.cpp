/*
 * Derives colour curves from pixel statistics. Histograms of each channel give percentiles, which
 * auto_colour_curves turns into black, middle and white points per channel. match_curve_points
 * instead pairs three current levels with three reference levels.
 */
#include "tavelin/media/curves_analysis.h"

#include <algorithm>

#include "pixel_math.h"

namespace tavelin::media {

// Returns the first level whose running count exceeds the target: with 1000 pixels and 0.5, the
// level holding the 501st. An empty histogram never exceeds it and gives 1.0.
float histogram_percentile(const Histogram& histogram, std::uint32_t total, float fraction) {
    const std::uint32_t target = detail::saturate_u32(double(float(total) * fraction));
    std::uint64_t running = 0;
    for (int k = 0; k < 256; ++k) {
        running += histogram[k];
        if (running > target) return float(k) / 255.0f;
    }
    return 1.0f;
}

ChannelPercentiles channel_percentiles(std::span<const std::uint8_t> pixels,
                                       std::span<const float> fractions) {
    Histogram blue{}, green{}, red{};
    std::uint32_t n = 0;
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        // Fully transparent pixels would skew the percentiles with colour nobody sees.
        if (pixels[i + 3] == 0) continue;
        ++blue[pixels[i]];
        ++green[pixels[i + 1]];
        ++red[pixels[i + 2]];
        ++n;
    }
    ChannelPercentiles out;
    for (float f : fractions) {
        out.blue.push_back(histogram_percentile(blue, n, f));
        out.green.push_back(histogram_percentile(green, n, f));
        out.red.push_back(histogram_percentile(red, n, f));
    }
    return out;
}

std::vector<core::CurvePoint> auto_curve_points(float a, float b, float median, float m,
                                                float average) {
    // A range that is too narrow, or NaN, yields no points, which curves.cpp treats as identity.
    // An image with no visible pixels ends here, since its percentiles are all 1.0.
    if (!(b - a >= 0.05f)) return {};
    // a + 0.01 <= b - 0.01 holds here, so the clamp has a valid range.
    return {{a, 0.0f}, {std::clamp(median, a + 0.01f, b - 0.01f), (m + average) * 0.5f}, {b, 1.0f}};
}

core::Curves auto_colour_curves(std::span<const std::uint8_t> pixels) {
    const float fractions[] = {0.005f, 0.5f, 0.995f};
    const ChannelPercentiles p = channel_percentiles(pixels, fractions);
    const std::vector<float>* channels[] = {&p.blue, &p.green, &p.red};
    float black = 1.0f, white = 0.0f;
    for (const auto* c : channels) {
        black = std::min(black, (*c)[0]);
        white = std::max(white, (*c)[2]);
    }
    float a[3], b[3], m[3];
    for (int i = 0; i < 3; ++i) {
        const auto& c = *channels[i];
        // Ends sit halfway between the channel's own and the shared extreme, so 0.10 against 0.04
        // gives 0.07. This corrects a colour cast only partly.
        a[i] = (c[0] + black) * 0.5f;
        b[i] = (c[2] + white) * 0.5f;
        // Where the median falls within the channel's range; averaging these positions later pulls
        // the channels' midtones together.
        m[i] = std::clamp((c[1] - a[i]) / std::max(b[i] - a[i], 0.05f), 0.02f, 0.98f);
    }
    const float average = (m[0] + m[1] + m[2]) / 3.0f;
    core::Curves out;
    out.blue = auto_curve_points(a[0], b[0], p.blue[1], m[0], average);
    out.green = auto_curve_points(a[1], b[1], p.green[1], m[1], average);
    out.red = auto_curve_points(a[2], b[2], p.red[1], m[2], average);
    return out;
}

std::vector<core::CurvePoint> match_curve_points(const std::array<float, 3>& current,
                                                 const std::array<float, 3>& reference) {
    std::vector<core::CurvePoint> points{{current[0], reference[0]}};
    // Points must advance by more than 0.02 from the last one kept, avoiding near-vertical steps:
    // current levels 0.10, 0.11, 0.60 lose the second.
    for (int i = 1; i < 3; ++i)
        if (current[i] > points.back()[0] + 0.02f) points.push_back({current[i], reference[i]});
    return points;
}

}  // namespace tavelin::media
