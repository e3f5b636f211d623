/*
 * Builds brightness and colour histograms of a BGRA frame for display. video_scopes samples pixels
 * at the stride chosen by scope_step, counts each visible one into six float grids, and finally
 * passes every grid through normalise, which turns counts into heights from 0 to 1.
 */
#include "tavelin/media/scopes.h"

#include <algorithm>
#include <cmath>

#include "pixel_math.h"

namespace tavelin::media {
namespace {

// Square roots lift sparse bins: with a peak of 100, a bin of 25 becomes 5 / 10 = 0.5. Taking the
// peak as at least 1 keeps an all-zero grid at zero without dividing by zero.
void normalise(std::vector<float>& v) {
    float top = 0.0f;
    for (float x : v) top = std::max(top, x);
    const float s = std::sqrt(std::max(top, 1.0f));
    for (float& x : v) x = std::sqrt(x) / s;
}

}  // namespace

// A 1920x1080 frame has 2073600 pixels, giving a step of 34; fewer than 120000 pixels are all
// visited.
std::size_t scope_step(std::size_t pixels) {
    return std::max<std::size_t>(pixels / 60000, 1);
}

VideoScopes video_scopes(const BgraFrame& frame) {
    VideoScopes s;
    s.waveform.assign(64 * 128, 0.0f);
    s.vectorscope.assign(64 * 64, 0.0f);
    s.red.assign(64, 0.0f);
    s.green.assign(64, 0.0f);
    s.blue.assign(64, 0.0f);
    s.luma.assign(64, 0.0f);
    // Bounding by the buffer keeps a short frame from being read past its end.
    const std::size_t n = std::min(std::size_t(frame.width) * frame.height, frame.data.size() / 4);
    if (frame.width == 0 || frame.height == 0) return s;
    const std::size_t step = scope_step(n);
    for (std::size_t i = 0; i < n; i += step) {
        const std::uint8_t* p = frame.data.data() + i * 4;
        if (p[3] == 0) continue;
        const float b = p[0], g = p[1], r = p[2];
        const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        const std::size_t x = i % frame.width;
        const std::size_t col = x * 128 / frame.width;
        const std::size_t level = std::min<std::size_t>(std::lround(y / 255.0f * 63.0f), 63);
        s.waveform[level * 128 + col] += 1.0f;
        const auto cell = [](float v) {
            return std::min<std::size_t>(detail::saturate_u32(std::max(v * 64.0f, 0.0f)), 63);
        };
        // The negative divisor flips this axis, so strong red lands in low rows; neutral grey
        // falls in cell 32, 32.
        const std::size_t vr = cell((r - y) / -1.5748f / 255.0f + 0.5f);
        const std::size_t vc = cell((b - y) / 1.8556f / 255.0f + 0.5f);
        s.vectorscope[vr * 64 + vc] += 1.0f;
        s.red[p[2] / 4] += 1.0f;
        s.green[p[1] / 4] += 1.0f;
        s.blue[p[0] / 4] += 1.0f;
        s.luma[std::min<std::size_t>(detail::saturate_u32(y * 0.00390625f * 64.0f), 63)] += 1.0f;
    }
    for (auto* v : {&s.waveform, &s.vectorscope, &s.red, &s.green, &s.blue, &s.luma}) normalise(*v);
    return s;
}

}  // namespace tavelin::media
